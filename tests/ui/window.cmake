tokeiro_add_test(tokeiro_window_tests
  SOURCES main_window_test.cpp window_parts_test.cpp late_clock_set_window_test.cpp frame_placement_test.cpp
          tray_activation_test.cpp status_sequence_test.cpp
  LIBS tokeiro_ui tokeiro_test_support tokeiro_widget_test_main Qt6::DBus)
target_include_directories(tokeiro_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(tokeiro_window_tests PRIVATE TOKEIRO_UI_TEST_SCRIPTS="${CMAKE_CURRENT_SOURCE_DIR}"
                           TOKEIRO_DESKTOP_SCRIPTS="${PROJECT_SOURCE_DIR}/tests/desktop")
tokeiro_add_test(tokeiro_settings_directory_fault_test
  SOURCES settings_directory_fault_test.cpp
  LIBS tokeiro_ui tokeiro_test_support tokeiro_widget_test_main
  LABELS fault)
target_include_directories(tokeiro_settings_directory_fault_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# Hiding into the notification area needs a real display, a window manager and
# a tray host; each run starts its own.
add_executable(tokeiro_notification_area_tests notification_area_test.cpp)
tokeiro_defaults(tokeiro_notification_area_tests)
target_include_directories(tokeiro_notification_area_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tokeiro_notification_area_tests PRIVATE tokeiro_ui tokeiro_test_support GTest::gtest Qt6::DBus)
foreach(mode tray sni plain)
  add_test(NAME NotificationArea.${mode}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_display.sh ${mode}
                   $<TARGET_FILE:tokeiro_notification_area_tests>)
  set_tests_properties(NotificationArea.${mode} PROPERTIES TIMEOUT 120 ENVIRONMENT "LC_ALL=C.UTF-8")
endforeach()

# Signals that end the program from outside, alone and through the main window.
tokeiro_add_test(tokeiro_termination_signals_tests
  SOURCES termination_signals_test.cpp
  LIBS tokeiro_ui tokeiro_test_support tokeiro_widget_test_main)
target_include_directories(tokeiro_termination_signals_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# The program itself, ended by signals on a display with a window manager; one
# display for each case.
if(TARGET tokeiro)
  add_executable(tokeiro_program_shutdown_tests program_shutdown_test.cpp)
  tokeiro_defaults(tokeiro_program_shutdown_tests)
  target_link_libraries(tokeiro_program_shutdown_tests PRIVATE tokeiro_settings GTest::gtest GTest::gtest_main)
  add_dependencies(tokeiro_program_shutdown_tests tokeiro)
  foreach(case SIGTERM SIGINT SIGHUP SIGTERMThenSIGINT SIGHUPThenSIGTERM SIGKILL)
    add_test(NAME ProgramShutdown.${case}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_display.sh plain
                     $<TARGET_FILE:tokeiro_program_shutdown_tests> --gtest_filter=*/${case})
    set_tests_properties(ProgramShutdown.${case} PROPERTIES TIMEOUT 180
                         ENVIRONMENT "LC_ALL=C.UTF-8;TOKEIRO_PROGRAM=$<TARGET_FILE:tokeiro>")
  endforeach()
endif()

# What the window manager makes of the two windows: frame placement, the
# functions it offers. A display of its own with openbox.
add_executable(tokeiro_window_manager_tests window_manager_test.cpp)
tokeiro_defaults(tokeiro_window_manager_tests)
target_include_directories(tokeiro_window_manager_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tokeiro_window_manager_tests PRIVATE tokeiro_ui tokeiro_test_support GTest::gtest)
add_test(NAME WindowManager
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_display.sh plain $<TARGET_FILE:tokeiro_window_manager_tests>)
set_tests_properties(WindowManager PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")

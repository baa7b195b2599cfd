# The settings dialog's confirmation boxes as openbox shows them on a real
# display: the program itself, watched from outside with the X tools.
if(TARGET tokeiro)
  add_executable(tokeiro_information_box_display_tests information_box_display_test.cpp)
  target_link_libraries(tokeiro_information_box_display_tests PRIVATE tokeiro_build_flags)
  target_link_libraries(tokeiro_information_box_display_tests PRIVATE Qt6::Gui GTest::gtest)
  add_test(NAME InformationBoxes.plain
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_display.sh plain
                   $<TARGET_FILE:tokeiro_information_box_display_tests> $<TARGET_FILE:tokeiro>)
  set_tests_properties(InformationBoxes.plain PROPERTIES TIMEOUT 120 ENVIRONMENT "LC_ALL=C.UTF-8")
endif()

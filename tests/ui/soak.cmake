# The resident-mode soak: 20,000 exchanges on fakes through the real main
# window. About a minute optimised and a minute and a half under ASan; the
# timeout (s) leaves room for a loaded machine.
add_executable(tokeiro_soak_tests resident_soak_test.cpp)
target_link_libraries(tokeiro_soak_tests PRIVATE tokeiro_build_flags)
target_include_directories(tokeiro_soak_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tokeiro_soak_tests PRIVATE tokeiro_ui tokeiro_test_support tokeiro_widget_test_main)
gtest_discover_tests(tokeiro_soak_tests
  PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 1200
  DISCOVERY_TIMEOUT 60)

tokeiro_add_test(tokeiro_window_tests
  SOURCES main_window_test.cpp window_parts_test.cpp
  LIBS tokeiro_ui tokeiro_test_support)
target_include_directories(tokeiro_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)

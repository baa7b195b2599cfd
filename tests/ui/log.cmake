tokeiro_add_test(tokeiro_log_tests
  SOURCES activity_log_model_test.cpp log_view_test.cpp
  LIBS tokeiro_ui Qt6::Widgets)

tokeiro_add_test(tokeiro_schedule_tests
  SOURCES adjust_interval_test.cpp due_time_test.cpp schedule_step_test.cpp resident_mode_test.cpp
  LIBS tokeiro_ui tokeiro_test_support Qt6::Core)

tokeiro_add_test(sync_engine_parts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_parts_test.cpp ${CMAKE_CURRENT_LIST_DIR}/sync_status_test.cpp
  LIBS tokeiro_sync tokeiro_test_support)

tokeiro_add_test(sync_engine_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/connect_action_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/late_clock_set_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reply_evaluation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/time_request_test.cpp
  LIBS tokeiro_sync tokeiro_test_support)

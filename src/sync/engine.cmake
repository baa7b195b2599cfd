# Connect action, time request and reply evaluation.
list(APPEND SYNC_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/connect_action.cpp
  ${CMAKE_CURRENT_LIST_DIR}/correction_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/correction_figures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guarded_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/late_set_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reply_evaluation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reply_validation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reply_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sync_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sync_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_request.cpp)

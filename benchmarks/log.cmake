# WriteLog on an empty and on a full log, model alone and with its view.
if(TARGET tokeiro_ui)
  add_executable(tokeiro_log_benchmark ${CMAKE_CURRENT_LIST_DIR}/log_benchmark.cpp)
  tokeiro_defaults(tokeiro_log_benchmark)
  target_link_libraries(tokeiro_log_benchmark PRIVATE tokeiro_ui Qt6::Widgets benchmark::benchmark)
endif()

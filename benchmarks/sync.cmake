# What benchmarks/run measures besides the log: the engine against a loopback
# time server, the main window's arrival-to-set latency and memory, and the
# preload library that records clock sets instead of making them. Linux only,
# as benchmarks/run is.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(TARGET tokeiro_ui AND TARGET tokeiro_platform_qt)
    set(TOKEIRO_BENCH_FAKES ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/tests/sync)

    add_executable(tokeiro_engine_accuracy ${CMAKE_CURRENT_LIST_DIR}/engine_accuracy.cpp)
    tokeiro_defaults(tokeiro_engine_accuracy)
    target_include_directories(tokeiro_engine_accuracy PRIVATE ${TOKEIRO_BENCH_FAKES})
    target_link_libraries(tokeiro_engine_accuracy PRIVATE tokeiro_platform_qt tokeiro_sync Qt6::Core)

    add_executable(tokeiro_window_benchmark ${CMAKE_CURRENT_LIST_DIR}/window_benchmark.cpp)
    tokeiro_defaults(tokeiro_window_benchmark)
    target_include_directories(tokeiro_window_benchmark PRIVATE ${TOKEIRO_BENCH_FAKES})
    target_link_libraries(tokeiro_window_benchmark PRIVATE tokeiro_ui Qt6::Widgets)
  endif()

  # Preloaded into the clients run as an unprivileged user: their clock sets
  # are recorded, never made.
  add_library(tokeiro_clock_recorder MODULE ${CMAKE_CURRENT_LIST_DIR}/clock_recorder.cpp)
  tokeiro_defaults(tokeiro_clock_recorder)
  target_link_libraries(tokeiro_clock_recorder PRIVATE ${CMAKE_DL_LIBS})

  # The benchmarks' own build of the test server's preload, so that they need
  # no test target.
  add_library(tokeiro_bench_no_kernel_timestamps MODULE
              ${PROJECT_SOURCE_DIR}/tests/sync/chrony/no_kernel_timestamps.cpp)
  tokeiro_defaults(tokeiro_bench_no_kernel_timestamps)
  target_link_libraries(tokeiro_bench_no_kernel_timestamps PRIVATE ${CMAKE_DL_LIBS})
endif()

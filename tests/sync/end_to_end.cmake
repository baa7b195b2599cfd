# Tests of the Qt socket and timers, and of a whole exchange with a real time
# server: Debian's chronyd on loopback, started by the tests themselves.

# Preloaded into the test's chronyd so that it reads its shifted clock.
add_library(tokeiro_no_kernel_timestamps MODULE chrony/no_kernel_timestamps.cpp)
target_link_libraries(tokeiro_no_kernel_timestamps PRIVATE tokeiro_build_flags)
target_link_libraries(tokeiro_no_kernel_timestamps PRIVATE ${CMAKE_DL_LIBS})

# ChronyServer and the ChronyServerTest fixture, for any test that needs a server.
add_library(tokeiro_chrony_server STATIC chrony/chrony_server.cpp)
target_link_libraries(tokeiro_chrony_server PRIVATE tokeiro_build_flags)
target_include_directories(tokeiro_chrony_server PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(tokeiro_chrony_server PUBLIC GTest::gtest)
target_compile_definitions(tokeiro_chrony_server PRIVATE
  TOKEIRO_CHRONY_SCRIPTS="${CMAKE_CURRENT_SOURCE_DIR}/chrony"
  TOKEIRO_NO_KERNEL_TIMESTAMPS="$<TARGET_FILE:tokeiro_no_kernel_timestamps>")
add_dependencies(tokeiro_chrony_server tokeiro_no_kernel_timestamps)

tokeiro_add_test(qt_udp_transport_test
  SOURCES qt_udp_transport_test.cpp
  LIBS tokeiro_platform_qt tokeiro_sync tokeiro_chrony_server Qt6::Network)
tokeiro_add_test(qt_timer_test
  SOURCES qt_timer_test.cpp
  LIBS tokeiro_platform_qt tokeiro_sync)
tokeiro_add_test(end_to_end_test
  SOURCES end_to_end_test.cpp
  LIBS tokeiro_platform_qt tokeiro_sync tokeiro_chrony_server tokeiro_test_support)
tokeiro_add_test(host_resolver_test
  SOURCES host_resolver_test.cpp
  LIBS tokeiro_platform)

# The same engine with its clock a few seconds before the 2036 wrap: the test
# runs this client under libfaketime against a chronyd shifted past the wrap.
add_executable(tokeiro_era_wrap_client era_wrap_client.cpp)
target_link_libraries(tokeiro_era_wrap_client PRIVATE tokeiro_build_flags)
target_link_libraries(tokeiro_era_wrap_client PRIVATE tokeiro_platform_qt tokeiro_sync tokeiro_test_support)
tokeiro_add_test(era_wrap_end_to_end_test
  SOURCES era_wrap_end_to_end_test.cpp
  LIBS tokeiro_chrony_server tokeiro_test_support)
target_compile_definitions(era_wrap_end_to_end_test PRIVATE
  TOKEIRO_ERA_WRAP_CLIENT="$<TARGET_FILE:tokeiro_era_wrap_client>")
add_dependencies(era_wrap_end_to_end_test tokeiro_era_wrap_client)

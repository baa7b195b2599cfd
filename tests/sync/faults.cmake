# Servers that misbehave, against the engine on its real socket: scripted
# UDP servers on loopback addresses, and chronyd for the normal path.
tokeiro_add_test(server_fault_test
  SOURCES server_fault_test.cpp scripted_time_server.cpp
  LIBS tokeiro_platform_qt tokeiro_sync tokeiro_chrony_server tokeiro_test_support
  LABELS fault)

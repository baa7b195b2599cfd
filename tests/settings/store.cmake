# The settings store.
if(NOT WIN32)
  tokeiro_add_test(tokeiro_settings_store_test
    SOURCES settings_store_test.cpp
    LIBS tokeiro_settings)
  target_include_directories(tokeiro_settings_store_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform)
  # Saves that fail or end at every file call; they fork.
  tokeiro_add_test(tokeiro_settings_fault_test
    SOURCES settings_fault_test.cpp
    LIBS tokeiro_settings
    LABELS fault)
  target_include_directories(tokeiro_settings_fault_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform)
  # A FIFO, a device, a directory, a socket or a huge file in place of either
  # file; each load and save runs in a child under a watchdog.
  tokeiro_add_test(tokeiro_settings_special_file_test
    SOURCES settings_special_file_test.cpp
    LIBS tokeiro_settings
    LABELS fault)
  target_include_directories(tokeiro_settings_special_file_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform)
endif()

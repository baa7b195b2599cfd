tokeiro_add_test(sync_ntp_test SOURCES ntp_timestamp_test.cpp log_number_format_test.cpp
                 LIBS tokeiro_sync tokeiro_test_support)

# Timestamp arithmetic and the number forms of the log.
list(APPEND SYNC_SOURCES ntp_timestamp.cpp log_number_format.cpp)

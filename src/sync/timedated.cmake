# The notice about another time service, in plain C++.
list(APPEND SYNC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/time_service_notice.cpp)

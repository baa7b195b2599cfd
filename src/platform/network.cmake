# Host name resolution (IPv4 only).
if(UNIX)
  list(APPEND PLATFORM_SOURCES host_resolver_posix.cpp)
endif()

# Host name resolution (IPv4 only).
if(UNIX)
  list(APPEND PLATFORM_SOURCES host_resolver_posix.cpp)
elseif(WIN32)
  list(APPEND PLATFORM_SOURCES host_resolver_windows.cpp)
  list(APPEND PLATFORM_LIBS ws2_32)
endif()

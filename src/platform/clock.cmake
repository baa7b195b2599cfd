# Calendar conversions and the UTC clock. The setter that changes the system
# clock is a library of its own so that only the program links it.
if(WIN32)
  set(TOKEIRO_CLOCK_OS windows)
else()
  set(TOKEIRO_CLOCK_OS linux)
endif()
list(APPEND PLATFORM_SOURCES calendar_civil.cpp utc_clock_${TOKEIRO_CLOCK_OS}.cpp)

add_library(tokeiro_clock_setter STATIC clock_setter_${TOKEIRO_CLOCK_OS}.cpp)
tokeiro_defaults(tokeiro_clock_setter)
target_link_libraries(tokeiro_clock_setter PUBLIC tokeiro_platform)

if(WIN32)
  # windows.h, which system_time.h includes, without its min and max macros
  # and without the old winsock.h.
  add_library(tokeiro_windows_api INTERFACE)
  target_compile_definitions(tokeiro_windows_api INTERFACE NOMINMAX WIN32_LEAN_AND_MEAN)
  # The privilege SetSystemTime needs and the system's error texts.
  list(APPEND PLATFORM_SOURCES system_message_windows.cpp system_time_privilege_windows.cpp)
  list(APPEND PLATFORM_LIBS tokeiro_windows_api advapi32)
endif()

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

# The clock setter that turns to a second one when the first lacks privilege.
list(APPEND PLATFORM_SOURCES fallback_clock_setter.cpp)

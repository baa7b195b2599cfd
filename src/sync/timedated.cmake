# The notice about another time service, in plain C++.
list(APPEND SYNC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/time_service_notice.cpp)

# systemd-timedated over D-Bus: the clock setter for ordinary users and the
# running-service check. A library of its own, without clock_settime, so that
# tests may drive it against a mock on a private bus.
if(TOKEIRO_QT)
  add_library(tokeiro_timedated STATIC
    ${CMAKE_CURRENT_LIST_DIR}/timedated_clock_setter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timedated_errors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timedated_time_service.cpp)
  set_target_properties(tokeiro_timedated PROPERTIES AUTOMOC ON)
  tokeiro_defaults(tokeiro_timedated)
  target_link_libraries(tokeiro_timedated PUBLIC tokeiro_platform Qt6::Core Qt6::DBus)
endif()

# The program's own choice of clock services, the real setter included: linked
# into the executable alone.
if(TOKEIRO_QT)
  if(WIN32)
    add_library(tokeiro_system_clock STATIC ${CMAKE_CURRENT_LIST_DIR}/system_clock_services_windows.cpp)
    target_link_libraries(tokeiro_system_clock PUBLIC tokeiro_clock_setter tokeiro_platform)
  else()
    add_library(tokeiro_system_clock STATIC ${CMAKE_CURRENT_LIST_DIR}/system_clock_services_linux.cpp)
    target_link_libraries(tokeiro_system_clock PUBLIC tokeiro_clock_setter tokeiro_timedated tokeiro_platform)
  endif()
  tokeiro_defaults(tokeiro_system_clock)
endif()

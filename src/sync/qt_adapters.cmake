# The socket and timers of the program, on Qt's event loop.
add_library(tokeiro_sync_qt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt_udp_transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_timer.cpp)
set_target_properties(tokeiro_sync_qt PROPERTIES AUTOMOC ON)
tokeiro_defaults(tokeiro_sync_qt)
target_link_libraries(tokeiro_sync_qt PUBLIC tokeiro_sync Qt6::Core Qt6::Network)

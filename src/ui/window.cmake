configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/ui/version.h @ONLY)
list(APPEND UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_url_opener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_watcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notification_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_activation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_host_detection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_title.cpp)
list(APPEND UI_INCLUDES ${PROJECT_BINARY_DIR}/generated)
list(APPEND UI_LIBS Qt6::DBus)  # which kind of notification area the desktop has

# Requests to end the program from outside its windows.
if(WIN32)
  list(APPEND UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/termination_signals_windows.cpp)
else()
  list(APPEND UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/termination_signals_posix.cpp)
endif()

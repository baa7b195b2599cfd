configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/ui/version.h @ONLY)
list(APPEND UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_watcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notification_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_activation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_title.cpp)
list(APPEND UI_INCLUDES ${PROJECT_BINARY_DIR}/generated)
list(APPEND UI_LIBS Qt6::DBus)  # which kind of notification area the desktop has

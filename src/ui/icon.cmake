# The program's icon, compiled in: the window and the notification area show
# it. The desktop's menus show the copy installed into the icon theme.
qt_add_resources(tokeiro_ui tokeiro_icon
  PREFIX /tokeiro
  BASE ${PROJECT_SOURCE_DIR}/data
  FILES ${PROJECT_SOURCE_DIR}/data/org.example.tokeiro.Tokeiro.svg)

# The activity log: its text model, the view that shows it, the clipboard.
list(APPEND UI_SOURCES
  activity_log_model.h activity_log_model.cpp
  log_view.h log_view.cpp)

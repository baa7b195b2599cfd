# The settings dialog, its server list editor, and the label-button both windows use.
list(APPEND DIALOG_SOURCES
  label_button.cpp
  message_box_qt.cpp
  window_centring.cpp
  server_list_editor.cpp
  settings_dialog_colors.cpp
  settings_dialog_form.cpp
  settings_dialog_interval.cpp
  settings_dialog_up_down.cpp
  frm_set.cpp)

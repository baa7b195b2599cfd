# The settings dialog: its plain rules, the server list editor, and the window offscreen.
tokeiro_add_test(settings_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_form_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/server_list_editor_test.cpp
  LIBS tokeiro_settings_dialog)
tokeiro_add_test(settings_frm_set_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frm_set_test.cpp
  LIBS tokeiro_settings_dialog Qt6::Widgets)
# Under a Japanese locale fontconfig lists the fonts by their Japanese names.
add_test(NAME FrmSetNumberBoxes.JapaneseLocale
         COMMAND settings_frm_set_test --gtest_filter=FrmSetTest.FiveDigits*)
set_tests_properties(FrmSetNumberBoxes.JapaneseLocale
                     PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=ja_JP.UTF-8")
# The dialog's own confirmation boxes, offscreen, and where a box goes on the screen.
tokeiro_add_test(settings_information_box_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/information_box_test.cpp ${CMAKE_CURRENT_LIST_DIR}/window_centring_test.cpp
  LIBS tokeiro_settings_dialog Qt6::Widgets)

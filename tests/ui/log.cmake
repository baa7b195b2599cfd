tokeiro_add_test(tokeiro_log_tests
  SOURCES activity_log_model_test.cpp log_view_test.cpp
  LIBS tokeiro_ui Qt6::Widgets)
# Under a Japanese locale fontconfig lists the fonts by their Japanese names.
add_test(NAME LogViewFont.JapaneseLocale
         COMMAND tokeiro_log_tests --gtest_filter=LogViewFont.*)
set_tests_properties(LogViewFont.JapaneseLocale
                     PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=ja_JP.UTF-8")

# Schedule step, due time, interval rule, resident timers and check boxes.
list(APPEND UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/adjust_interval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resident_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schedule_step.cpp)

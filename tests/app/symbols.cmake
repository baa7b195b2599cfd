# No test may be able to set this machine's clock. After everything is built,
# every executable in the build tree except the program is scanned for the
# clock-setting calls. The canary references one on purpose, so that a scan
# that has gone blind fails instead of passing.
if(WIN32)
  add_executable(tokeiro_symbol_canary symbol_canary_windows.cpp)
else()
  add_executable(tokeiro_symbol_canary symbol_canary_posix.cpp)
endif()
target_link_libraries(tokeiro_symbol_canary PRIVATE tokeiro_build_flags)

set(TOKEIRO_PROGRAM_FILE "")
if(TARGET tokeiro)
  set(TOKEIRO_PROGRAM_FILE $<TARGET_FILE:tokeiro>)
endif()
find_program(TOKEIRO_BASH bash REQUIRED)
add_test(NAME NoTestCanSetTheClock
         COMMAND ${CMAKE_COMMAND} -E env NM=${CMAKE_NM} OBJDUMP=${CMAKE_OBJDUMP}
                 ${TOKEIRO_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/check_clock_setter_symbols.sh
                 ${CMAKE_BINARY_DIR} $<TARGET_FILE:tokeiro_symbol_canary> ${TOKEIRO_PROGRAM_FILE})

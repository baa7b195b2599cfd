# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The language and warning flags of our own code, for every target of ours:
# each links this PRIVATE, so the flags stay ours and other libraries built
# here (GoogleTest) keep their own. Warnings are errors only with
# TOKEIRO_WERROR (the test builds), since another compiler or build type may
# bring new ones.
add_library(tokeiro_build_flags INTERFACE)
target_compile_features(tokeiro_build_flags INTERFACE cxx_std_20)
if(MSVC)
  target_compile_options(tokeiro_build_flags INTERFACE /W4 /utf-8 $<$<BOOL:${TOKEIRO_WERROR}>:/WX>)
else()
  target_compile_options(tokeiro_build_flags INTERFACE -Wall -Wextra $<$<BOOL:${TOKEIRO_WERROR}>:-Werror>)
endif()

# One small GoogleTest executable per test file group, registered with CTest,
# or a script as one test:
#
#   tokeiro_add_test(<target> SOURCES <file>... [LIBS <library>...]
#                    [MAIN gtest|widgets|own] [TIMEOUT <s>] [LABELS <label>...]
#                    [TEST_FILTER <filter>] [JAPANESE_LOCALE <name> <filter>]
#                    [DISPLAY <mode>... NAME <name> [CASES <case>...] [ARGS <arg>...]
#                     [ENVIRONMENT <VAR=value>...]]
#                    [SANDBOX <script> NAME <name>] [RUN_BY <test>])
#   tokeiro_add_test(<name> SCRIPT <script> [ARGS <arg>...] [LABELS <label>...]
#                    [TIMEOUT <s>] [ENVIRONMENT <VAR=value>...]
#                    [SKIP_RETURN_CODE <code>] [RESOURCE_LOCK <lock>])
#
# MAIN: gtest (the default) links GoogleTest's main(); widgets the one in
# tests/support that makes a QApplication first; own means the sources have one.
# Without DISPLAY every GoogleTest test becomes a CTest test of the same name,
# offscreen for widgets (TEST_FILTER leaves out those that do not apply to a
# build; LABELS and TIMEOUT apply to each). JAPANESE_LOCALE adds the test
# <name>.JapaneseLocale: the tests of <filter> again under LC_ALL=ja_JP.UTF-8.
# With DISPLAY the whole program runs on a display of its own with a window
# manager, under tests/ui/with_display.sh <mode>, as the test NAME; with several
# modes as one test NAME.<mode> each; with CASES as one test NAME.<case> for
# each, which runs the GoogleTest tests */<case> only. ARGS go to the program.
# With SANDBOX the whole program runs offscreen under the script (which runs
# its arguments) as the one test NAME, so that its cases share what the
# script makes for them. With RUN_BY the program is built but registered as no
# test of its own: the script test <test> runs it.
#
# The second form builds nothing: the test <name> runs <script> with ARGS, a
# shell script with bash, anything else (a program of the host) as it is. Only
# the ENVIRONMENT given is set. SKIP_RETURN_CODE is the exit code that means
# "skipped"; RESOURCE_LOCK keeps it apart from the other tests of the lock.
function(tokeiro_add_test target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG ""
                        "MAIN;TIMEOUT;TEST_FILTER;NAME;SANDBOX;RUN_BY;SCRIPT;SKIP_RETURN_CODE;RESOURCE_LOCK"
                        "SOURCES;LIBS;LABELS;JAPANESE_LOCALE;DISPLAY;CASES;ARGS;ENVIRONMENT")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tokeiro_add_test(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  if(ARG_SCRIPT)
    if(ARG_SOURCES OR ARG_LIBS OR ARG_MAIN OR ARG_TEST_FILTER OR ARG_NAME OR ARG_SANDBOX OR ARG_RUN_BY
       OR ARG_JAPANESE_LOCALE OR ARG_DISPLAY OR ARG_CASES)
      message(FATAL_ERROR "tokeiro_add_test(${target}): SCRIPT takes ARGS, LABELS, TIMEOUT, ENVIRONMENT, "
                          "SKIP_RETURN_CODE and RESOURCE_LOCK only")
    endif()
    set(command ${ARG_SCRIPT})
    if(ARG_SCRIPT MATCHES "\\.sh$")
      find_program(TOKEIRO_BASH bash REQUIRED)
      set(command ${TOKEIRO_BASH} ${ARG_SCRIPT})
    endif()
    add_test(NAME ${target} COMMAND ${command} ${ARG_ARGS})
    # One property a call: a list value would be split into property names.
    foreach(property LABELS TIMEOUT ENVIRONMENT SKIP_RETURN_CODE RESOURCE_LOCK)
      if(DEFINED ARG_${property})
        set_tests_properties(${target} PROPERTIES ${property} "${ARG_${property}}")
      endif()
    endforeach()
    return()
  endif()
  if(DEFINED ARG_SKIP_RETURN_CODE OR ARG_RESOURCE_LOCK)
    message(FATAL_ERROR "tokeiro_add_test(${target}): SKIP_RETURN_CODE and RESOURCE_LOCK need SCRIPT")
  endif()

  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE tokeiro_build_flags tokeiro_test_support ${ARG_LIBS} GTest::gtest
                                          GTest::gmock)
  if(NOT ARG_MAIN OR ARG_MAIN STREQUAL "gtest")
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  elseif(ARG_MAIN STREQUAL "widgets")
    target_link_libraries(${target} PRIVATE tokeiro_widget_test_main)
  elseif(NOT ARG_MAIN STREQUAL "own")
    message(FATAL_ERROR "tokeiro_add_test(${target}): MAIN is gtest, widgets or own, not ${ARG_MAIN}")
  endif()

  set(properties)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()

  if(ARG_RUN_BY)
    if(ARG_DISPLAY OR ARG_SANDBOX OR ARG_NAME OR ARG_JAPANESE_LOCALE OR ARG_LABELS OR ARG_TIMEOUT)
      message(FATAL_ERROR "tokeiro_add_test(${target}): RUN_BY registers no test; ${ARG_RUN_BY} has the rest")
    endif()
    return()
  endif()

  if(ARG_DISPLAY)
    if(NOT ARG_NAME)
      message(FATAL_ERROR "tokeiro_add_test(${target}): DISPLAY needs a NAME")
    endif()
    list(LENGTH ARG_DISPLAY mode_count)
    if(ARG_CASES AND mode_count GREATER 1)
      message(FATAL_ERROR "tokeiro_add_test(${target}): CASES take one DISPLAY mode")
    endif()
    # Never offscreen: the window manager must see the windows.
    set(environment LC_ALL=C.UTF-8 ${ARG_ENVIRONMENT})
    set(run ${PROJECT_SOURCE_DIR}/tests/ui/with_display.sh)
    if(ARG_CASES)
      foreach(case IN LISTS ARG_CASES)
        add_test(NAME ${ARG_NAME}.${case}
                 COMMAND ${run} ${ARG_DISPLAY} $<TARGET_FILE:${target}> --gtest_filter=*/${case} ${ARG_ARGS})
        set_tests_properties(${ARG_NAME}.${case} PROPERTIES ${properties} ENVIRONMENT "${environment}")
      endforeach()
    elseif(mode_count GREATER 1)
      foreach(mode IN LISTS ARG_DISPLAY)
        add_test(NAME ${ARG_NAME}.${mode} COMMAND ${run} ${mode} $<TARGET_FILE:${target}> ${ARG_ARGS})
        set_tests_properties(${ARG_NAME}.${mode} PROPERTIES ${properties} ENVIRONMENT "${environment}")
      endforeach()
    else()
      add_test(NAME ${ARG_NAME} COMMAND ${run} ${ARG_DISPLAY} $<TARGET_FILE:${target}> ${ARG_ARGS})
      set_tests_properties(${ARG_NAME} PROPERTIES ${properties} ENVIRONMENT "${environment}")
    endif()
    return()
  endif()
  if(ARG_SANDBOX)
    if(NOT ARG_NAME OR ARG_CASES OR ARG_ARGS OR ARG_ENVIRONMENT)
      message(FATAL_ERROR "tokeiro_add_test(${target}): SANDBOX needs a NAME and takes no CASES, ARGS or ENVIRONMENT")
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_SANDBOX} $<TARGET_FILE:${target}>)
    set_tests_properties(${ARG_NAME} PROPERTIES ${properties}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
    return()
  endif()
  if(ARG_NAME OR ARG_CASES OR ARG_ARGS OR ARG_ENVIRONMENT)
    message(FATAL_ERROR "tokeiro_add_test(${target}): NAME, CASES, ARGS and ENVIRONMENT need DISPLAY")
  endif()

  set(filter)
  if(ARG_TEST_FILTER)
    set(filter TEST_FILTER ${ARG_TEST_FILTER})
  endif()
  gtest_discover_tests(${target} ${filter}
    # One variable a property: a list value would be split into property names.
    PROPERTIES ${properties} ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION LC_ALL=set:C.UTF-8
    DISCOVERY_TIMEOUT 60)

  # Under Wine every test runs in the Japanese locale already (cmake/wine-run.sh).
  if(ARG_JAPANESE_LOCALE AND NOT WIN32)
    list(GET ARG_JAPANESE_LOCALE 0 name)
    list(GET ARG_JAPANESE_LOCALE 1 filter)
    # Under a Japanese locale fontconfig lists the fonts by their Japanese names.
    add_test(NAME ${name}.JapaneseLocale COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${name}.JapaneseLocale PROPERTIES ${properties}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=ja_JP.UTF-8")
  endif()
endfunction()

# Our own code is built with warnings on; they are errors only with
# TOKEIRO_WERROR (the test builds), since another compiler or build type may
# bring new ones. Other libraries built here (GoogleTest) keep their own.
function(tokeiro_defaults target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  endif()
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${TOKEIRO_WERROR})
endfunction()

# One small GoogleTest executable per test file group, offscreen for widgets.
# TEST_FILTER (a GoogleTest filter) leaves out tests that do not apply to a build;
# LABELS become the CTest labels of every test found.
function(tokeiro_add_test name)
  cmake_parse_arguments(ARG "" "TEST_FILTER" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tokeiro_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(filter)
  if(ARG_TEST_FILTER)
    set(filter TEST_FILTER ${ARG_TEST_FILTER})
  endif()
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} ${filter}
    # One variable a property: a list value would be split into property names.
    PROPERTIES ${labels} ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION LC_ALL=set:C.UTF-8
    DISCOVERY_TIMEOUT 60)
endfunction()

# Code page 932, profile files, crash-safe file replacement, program directory,
# what counts as a regular file.
if(NOT WIN32)
  tokeiro_add_test(tokeiro_profile_file_test
    SOURCES profile_file_test.cpp code_page_test.cpp program_directory_test.cpp regular_file_test.cpp
    LIBS tokeiro_platform)
  tokeiro_add_test(tokeiro_file_replace_test
    SOURCES file_replace_test.cpp
    LIBS tokeiro_platform)
endif()

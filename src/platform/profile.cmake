# Profile files (INI) and the server list: code page 932, the program
# directory, crash-safe file replacement. On Linux iconv comes with glibc.
if(NOT WIN32)
  list(APPEND PLATFORM_SOURCES
    code_page_linux.cpp
    file_replace_posix.cpp
    profile_file_linux.cpp
    profile_text.cpp
    program_directory_linux.cpp)
endif()

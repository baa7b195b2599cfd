# Profile files (INI) and the server list: code page 932, the program
# directory, crash-safe file replacement. On Linux iconv comes with glibc.
list(APPEND PLATFORM_SOURCES file_replace_steps.cpp)
if(NOT WIN32)
  list(APPEND PLATFORM_SOURCES
    code_page_linux.cpp
    file_replace_posix.cpp
    profile_file_linux.cpp
    profile_text.cpp
    program_directory_linux.cpp
    regular_file_posix.cpp)
else()
  # The system's own profile functions and ANSI code page.
  list(APPEND PLATFORM_SOURCES
    code_page_windows.cpp
    file_replace_windows.cpp
    profile_file_windows.cpp
    program_directory_windows.cpp
    regular_file_windows.cpp)
  list(APPEND PLATFORM_LIBS shell32 ole32)
endif()

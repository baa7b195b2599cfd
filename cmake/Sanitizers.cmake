# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# TOKEIRO_SANITIZE: AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# over our libraries, the program and the test executables (GCC or Clang). Qt
# and the other system libraries stay as Debian built them. Any UBSan finding
# ends the process, so a test cannot pass over one.
option(TOKEIRO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NOT TOKEIRO_SANITIZE)
  return()
endif()
if(MSVC OR MINGW)
  message(FATAL_ERROR "TOKEIRO_SANITIZE needs GCC or Clang on Linux (MinGW has no sanitizer runtimes)")
endif()

# The Sanitize build type: -O1 keeps the suite fast and the stacks of the
# reports whole. project() has already made its cache entry, empty.
if(NOT CMAKE_CXX_FLAGS_SANITIZE)
  set(CMAKE_CXX_FLAGS_SANITIZE "-O1 -g -fno-omit-frame-pointer" CACHE STRING
      "Flags used by the CXX compiler during SANITIZE builds." FORCE)
endif()

# A MODULE is preloaded into a program that is not ours (chronyd, a client
# under measurement). The ASan runtime must be the first library of a process,
# so a preload that needs it stops that program at start-up.
set(tokeiro_instrumented "$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>")
add_compile_options("$<${tokeiro_instrumented}:-fsanitize=address;-fsanitize=undefined;-fno-sanitize-recover=all>")
add_link_options("$<${tokeiro_instrumented}:-fsanitize=address;-fsanitize=undefined>")
unset(tokeiro_instrumented)

# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Debian's MinGW-w64 for 64-bit Windows. The -posix compilers: the default
# -win32 ones have no std::thread or std::mutex.
#   cmake -S . -B build-mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-posix.cmake -DTOKEIRO_QT=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime is linked in, but the threads library stays a DLL: its static
# form would bring its clock_settime, which calls SetSystemTime, into every
# executable, and no test may carry a way to set this machine's clock.
set(TOKEIRO_MINGW_DLLS /usr/x86_64-w64-mingw32/lib)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Tests run under Wine, through the runner beside this file, which finds that DLL.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env TOKEIRO_WINE_DLL_DIRS=${TOKEIRO_MINGW_DLLS} /bin/bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
# The test lists are asked for when ctest runs, inside the Wine session the
# test command starts, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# No GoogleTest for MinGW comes packaged: it is built from Debian's sources.
set(TOKEIRO_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources to build with the program")

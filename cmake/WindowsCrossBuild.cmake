# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The cross build for Windows with Qt (scripts/test-windows): Qt's toolchain
# file chains to cmake/mingw-w64-posix-qt.cmake, which Qt's own build hashes
# and so carries nothing about our tests. What the tests need is set here.
#
# The C++ runtime and the threads library are DLLs in this build, as Qt's are:
# a static winpthread would bring its clock_settime, which calls
# SetSystemTime, into every executable.
file(GLOB tokeiro_mingw_runtime LIST_DIRECTORIES TRUE /usr/lib/gcc/x86_64-w64-mingw32/*-posix)
list(APPEND tokeiro_mingw_runtime /usr/x86_64-w64-mingw32/lib)
set(TOKEIRO_WINDOWS_DLL_DIRS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS};${tokeiro_mingw_runtime}")
list(JOIN TOKEIRO_WINDOWS_DLL_DIRS ":" tokeiro_wine_dll_dirs)

# Tests run under Wine through the runner, which finds those DLLs; Qt finds
# its plugins from where Qt6Core.dll lies (bin/../plugins).
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env TOKEIRO_WINE_DLL_DIRS=${tokeiro_wine_dll_dirs} /bin/bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
# The test lists are asked for when ctest runs, inside the Wine session the
# test command starts, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# No GoogleTest for MinGW comes packaged: it is built from Debian's sources.
set(TOKEIRO_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources to build with the program")

# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Debian's MinGW-w64 for 64-bit Windows, for Qt for Windows and the programs
# built against it (scripts/build-qt-windows). Unlike mingw-w64-posix.cmake the
# C++ runtime stays a DLL (libstdc++-6.dll, libgcc_s_seh-1.dll): Qt's DLLs and
# the program must share one runtime, so that exceptions and the heap cross
# their boundaries. The -posix compilers: the -win32 ones have no std::thread.
# Qt's build hashes this file: a change here builds Qt again.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# The hardening of the Release and RelWithDebInfo builds, as a distribution
# builds a program: FORTIFY, the stack protector, stack clash protection,
# control-flow protection, PIE, and a read-only relocation table bound at
# start-up. On our targets only (tokeiro_build_flags), and never in the
# sanitizer or fuzz builds, whose runtimes bring their own checks.
#
# A packager's own flags win: a kind of flag that CXXFLAGS or LDFLAGS (which
# CMake takes into CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS) already name,
# in either sense, is left to them. The program has no C code.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(TOKEIRO_HARDENING "Harden the Release and RelWithDebInfo builds" ON)
if(NOT TOKEIRO_HARDENING OR TOKEIRO_SANITIZE OR TOKEIRO_FUZZ OR MSVC
   OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  return()
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" tokeiro_config)
set(tokeiro_packager_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${tokeiro_config}}")
set(tokeiro_packager_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${tokeiro_config}}")

# tokeiro_harden(COMPILE|LINK <regex> <flag>...): the flags, unless the
# packager's compile (or link) flags match the regex.
function(tokeiro_harden kind pattern)
  if(kind STREQUAL COMPILE AND tokeiro_packager_flags MATCHES "${pattern}")
    message(STATUS "Hardening: ${ARGN} left to CXXFLAGS")
  elseif(kind STREQUAL LINK AND tokeiro_packager_link_flags MATCHES "${pattern}")
    message(STATUS "Hardening: ${ARGN} left to LDFLAGS")
  elseif(kind STREQUAL COMPILE)
    target_compile_options(tokeiro_build_flags INTERFACE ${ARGN})
  else()
    target_link_options(tokeiro_build_flags INTERFACE ${ARGN})
  endif()
endfunction()

# Ubuntu's compiler defines _FORTIFY_SOURCE itself; defining it again warns.
tokeiro_harden(COMPILE "_FORTIFY_SOURCE" -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
# On Windows the stack protector's runtime is libssp-0.dll, which goes into
# the program's folder; the checks below have no MinGW-w64 counterpart:
# Windows probes the stack itself, and the PE header keeps ASLR and DEP.
tokeiro_harden(COMPILE "-f(no-)?stack-protector" -fstack-protector-strong)
if(WIN32)
  # The driver links libssp only when told at the link, too.
  tokeiro_harden(LINK "-f(no-)?stack-protector" -fstack-protector-strong)
  return()
endif()

check_cxx_compiler_flag(-fstack-clash-protection TOKEIRO_HAS_STACK_CLASH_PROTECTION)
if(TOKEIRO_HAS_STACK_CLASH_PROTECTION)
  tokeiro_harden(COMPILE "-f(no-)?stack-clash-protection" -fstack-clash-protection)
endif()
check_cxx_compiler_flag(-fcf-protection TOKEIRO_HAS_CF_PROTECTION)
if(TOKEIRO_HAS_CF_PROTECTION)
  tokeiro_harden(COMPILE "-fcf-protection" -fcf-protection)
endif()

# PIE through CMake's own property, so that shared and loadable modules stay -fPIC.
if(NOT "${tokeiro_packager_flags} ${tokeiro_packager_link_flags}" MATCHES "-f(no-)?(pie|PIE)|-(no-)?pie( |$)")
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
tokeiro_harden(LINK "-z,?(no)?relro" LINKER:-z,relro)
tokeiro_harden(LINK "-z,?(now|lazy)" LINKER:-z,now)

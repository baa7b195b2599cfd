# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# What a Linux install carries besides the program and its desktop files:
# the manual page in English and Japanese, and in share/doc/tokeiro the
# machine-readable copyright file (DEP-5) and the changelog in Debian's
# format. Pages and changelog are compressed with gzip -9n, without name or
# time stamp, as Debian's policy asks; where there is no gzip they are
# installed as they are.
find_program(TOKEIRO_GZIP gzip)
if(NOT TOKEIRO_GZIP)
  message(STATUS "No gzip: the manual pages and the changelog are installed uncompressed")
endif()
set(tokeiro_doc_dir ${PROJECT_BINARY_DIR}/doc)
set(tokeiro_doc_files)

# tokeiro_compressed(<source> <name in the build tree> <output variable>)
function(tokeiro_compressed source name result)
  set(plain ${tokeiro_doc_dir}/${name})
  if(TOKEIRO_GZIP)
    add_custom_command(
      OUTPUT ${plain}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
      COMMAND ${TOKEIRO_GZIP} -9nf ${plain}
      DEPENDS ${source}
      VERBATIM)
    set(${result} ${plain}.gz PARENT_SCOPE)
  else()
    add_custom_command(OUTPUT ${plain} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain} DEPENDS ${source} VERBATIM)
    set(${result} ${plain} PARENT_SCOPE)
  endif()
endfunction()

tokeiro_compressed(${PROJECT_SOURCE_DIR}/man/man1/tokeiro.1 man/man1/tokeiro.1 man_en)
tokeiro_compressed(${PROJECT_SOURCE_DIR}/man/ja/man1/tokeiro.1 man/ja/man1/tokeiro.1 man_ja)
install(FILES ${man_en} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${man_ja} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)

set(tokeiro_maintainer "Tokeiro developers <tokeiro@example.org>")
add_custom_command(
  OUTPUT ${tokeiro_doc_dir}/changelog.debian
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DOUTPUT=${tokeiro_doc_dir}/changelog.debian -DPACKAGE=tokeiro "-DMAINTAINER=${tokeiro_maintainer}"
          -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  VERBATIM)
tokeiro_compressed(${tokeiro_doc_dir}/changelog.debian changelog changelog)

# The licence as the copyright file's License paragraph: each line indented
# by one space, an empty line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSES/MIT.txt tokeiro_mit)
string(REGEX REPLACE "^MIT License\n\nCopyright [^\n]*\n\n" "" tokeiro_mit "${tokeiro_mit}")
string(REGEX REPLACE "\n+$" "" tokeiro_mit "${tokeiro_mit}")
string(REPLACE "\n\n" "\n.\n" tokeiro_mit "${tokeiro_mit}")
string(REPLACE "\n" "\n " tokeiro_mit " ${tokeiro_mit}")
file(WRITE ${tokeiro_doc_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tokeiro
Upstream-Contact: ${tokeiro_maintainer}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: 2026 The Tokeiro developers
License: MIT

License: MIT
${tokeiro_mit}
")

install(FILES ${tokeiro_doc_dir}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tokeiro)
add_custom_target(tokeiro_documentation ALL DEPENDS ${man_en} ${man_ja} ${changelog})

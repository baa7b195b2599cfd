# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# CHANGELOG.md as a Debian changelog, the format lintian reads a native
# package's changelog.gz in:
#   cmake -DCHANGELOG=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=tokeiro
#         -DMAINTAINER="Name <address>" -P debian_changelog.cmake
# A release is "## VERSION (YYYY-MM-DD)", its items "- text" with
# continuation lines indented by two spaces.
foreach(variable CHANGELOG OUTPUT PACKAGE MAINTAINER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "debian_changelog.cmake: -D${variable}=... is missing")
  endif()
endforeach()

# The day of the week of a Gregorian date (Zeller's congruence), 0 = Sunday.
function(weekday year month day result)
  if(month LESS 3)
    math(EXPR month "${month} + 12")
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR century "${year} / 100")
  math(EXPR in_century "${year} % 100")
  math(EXPR h "(${day} + (13 * (${month} + 1)) / 5 + ${in_century} + ${in_century} / 4 + ${century} / 4 + 5 * ${century}) % 7")
  # Zeller counts from Saturday.
  math(EXPR h "(${h} + 6) % 7")
  set(${result} ${h} PARENT_SCOPE)
endfunction()

set(day_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(trailer "")
set(text "")
set(releases 0)
file(STRINGS "${CHANGELOG}" lines ENCODING UTF-8)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    weekday(${year} ${month} ${day} weekday_index)
    list(GET day_names ${weekday_index} day_name)
    math(EXPR month_index "${month} - 1")
    list(GET month_names ${month_index} month_name)
    string(APPEND text "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${day_name}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
    math(EXPR releases "${releases} + 1")
  elseif(releases GREATER 0 AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(releases GREATER 0 AND line MATCHES "^  ([^ ].*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  elseif(releases GREATER 0 AND NOT line STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: neither a release, an item nor its continuation: '${line}'")
  endif()
endforeach()
if(releases EQUAL 0)
  message(FATAL_ERROR "${CHANGELOG} names no release (\"## VERSION (YYYY-MM-DD)\")")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
file(WRITE "${OUTPUT}" "${text}${trailer}")

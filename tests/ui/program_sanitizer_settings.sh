# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# Sourced by the tests that run the program itself as another user (bash):
# a sanitizer build's settings go to the program, its reports written into
# DIR (which that user may write, as the copy of the leak suppressions it
# reads) and then joined to the build's others.
#
#   program_sanitizer_settings DIR   sets the array sanitizer_env (VAR=value words for env)
#   program_sanitizer_reports DIR    prints and keeps every report there; false when there was one

program_sanitizer_settings() {
  local dir=$1 name value
  sanitizer_env=()
  sanitizer_reports_to=""
  for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    value=${!name:-}
    [ -n "$value" ] || continue
    if [[ $value =~ (^|:)log_path=([^:]*) ]]; then
      sanitizer_reports_to=${BASH_REMATCH[2]}
      value=${value/"log_path=$sanitizer_reports_to"/"log_path=$dir/sanitizer"}
    fi
    # The suppressions from a copy the program's user may read.
    if [[ $value =~ (^|:)suppressions=([^:]*) ]]; then
      cp "${BASH_REMATCH[2]}" "$dir/suppressions"
      chmod 644 "$dir/suppressions"
      value=${value/"suppressions=${BASH_REMATCH[2]}"/"suppressions=$dir/suppressions"}
    fi
    sanitizer_env+=("$name=$value")
  done
}

program_sanitizer_reports() {
  local dir=$1 report found=0
  for report in "$dir"/sanitizer.*; do
    [ -e "$report" ] || continue
    found=1
    echo "FAIL: the program left the sanitizer report $report:" >&2
    cat "$report" >&2
    [ -n "$sanitizer_reports_to" ] && cp "$report" "$sanitizer_reports_to.program-${report##*.}"
    rm -f "$report"
  done
  return $found
}

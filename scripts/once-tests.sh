#!/usr/bin/env bash
# The tests of scripts/once-tests.txt, for ctest or for a GoogleTest program.
#   scripts/once-tests.sh ctest    a regular expression for ctest -R / -E
#   scripts/once-tests.sh gtest    a negative --gtest_filter that leaves them out
set -euo pipefail
mapfile -t patterns < <(grep -v -e '^#' -e '^[[:space:]]*$' "$(dirname "$0")/once-tests.txt")
case "${1:-}" in
  # A parameterised test's ctest name goes on with "  # GetParam() = ...";
  # CMake's expressions take at most nine groups, so each pattern is two
  # alternatives.
  ctest)
    printf '%s\n' "${patterns[@]}" | sed -e 's/[.]/\\./g' -e 's/[*]/.*/g' -e 's/.*/^&$|^&  #/' | paste -sd'|'
    ;;
  gtest) printf '%s\n' "${patterns[@]}" | paste -sd':' | sed 's/^/-/' ;;
  *) echo "usage: $0 ctest|gtest" >&2; exit 2 ;;
esac

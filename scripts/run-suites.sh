#!/usr/bin/env bash
# Runs every GoogleTest binary of a build once with --gtest_shuffle --gtest_repeat=2,
# from its own folder, several at a time; prints the output of each that fails.
# The tests of scripts/once-tests.txt are left out: they take seconds each (the
# fault sweeps, the browsers, each of which drives a browser of its own against
# a server of its own), and scripts/test.sh runs them alone, once.
#   scripts/run-suites.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
once_filter=$(bash "$(dirname "$0")/once-tests.sh" gtest)
once_regex=$(bash "$(dirname "$0")/once-tests.sh" ctest)
export logs once_filter
# The registry and the host's files of the tests stay out of the user's home.
export HALVEX_HOME="$logs/home"
# The longest suites start first, so that the others run beside them instead
# of after them: each suite's cost is what its tests took in the build's last
# ctest run (ctest's cost file; the build's test lists tell which suite runs
# which test) but those left out, times two. Suites without a cost follow, the
# longest known ones first.
costs="$build/Testing/Temporary/CTestCostData.txt"
[[ -f "$costs" ]] || costs=/dev/null
mapfile -t suites < <(
  {
    find "$build/tests" -name '*_tests.cmake' -exec cat {} + |
      awk '/^add_test\(\[=\[/ { at = index($0, "]=]  "); split(substr($0, at + 5), rest, " ")
                                 print "test\t" substr($0, 13, at - 13) "\t" rest[1] }'
    awk '$0 == "---" { exit } NF >= 3 { cost = $NF; name = $0; sub(/ [0-9]+ [^ ]+$/, "", name)
                                       print "cost\t" name "\t" cost }' "$costs"
    find "$build/tests" -type f -executable -name '*_tests' -printf 'suite\t%p\n'
  } | once=$once_regex awk -F'\t' '
    function base(path) { n = split(path, parts, "/"); return parts[n] }
    $1 == "test" { suiteOf[$2] = base($3) }
    $1 == "cost" && $2 !~ ENVIRON["once"] { cost[suiteOf[$2]] += $3 }
    $1 == "suite" {
      name = base($2)
      known = name == "host_tests" ? 3 : name == "designer_window_tests" ? 2 : name == "imaging_png_tests" ? 1 : 0
      printf "%012.3f\t%d\t%s\n", cost[name] * 2, known, $2
    }' | sort -r | cut -f3-)
printf '%s\n' "${suites[@]}" | xargs -P "$jobs" -I{} bash -c '
  suite={}; name=$(basename "$suite")
  if (cd "$(dirname "$suite")" && "./$name" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1 \
      "--gtest_filter=$once_filter") > "$logs/$name.log" 2>&1; then
    if grep -q "^\[==========\] 0 tests from 0 test suites ran" "$logs/$name.log"; then
      echo "shuffled twice: $name: each of its tests is in scripts/once-tests.txt"
    else
      echo "shuffled twice: $name passed"
    fi
  else
    echo "shuffled twice: $name FAILED"; cat "$logs/$name.log"; touch "$logs/failed"
  fi'
[[ ! -e "$logs/failed" ]]

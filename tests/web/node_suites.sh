#!/usr/bin/env bash
# The test suites of the logic, built for the browser (cmake/web_tests.cmake), run under
# node. The cases that need what a page has not are left out here, each with its reason,
# and named when the suites run.
#
#   tests/web/node_suites.sh BUILD_DIR
set -euo pipefail
dir=$1

# Case (a GoogleTest filter pattern) and why it is left out.
left_out=(
  'DiskFilesTest.ALockIsHeldByOneServiceAtATime' "the browser's C library locks no files: the page's program is the only one on them"
  'DiskFilesTest.SameFileSeesThroughHardLinks' "node's files, as emscripten reaches them, take no hard links"
  'StdoutConsole.*' "GoogleTest's capture of standard output moves descriptor 1, which emscripten's node files do not follow"
  'TextEncoding.RealRussianTexts' "its fixtures are made with iconv, which has no CP866 in the browser's C library"
  'TextEncoding.GeneratedReportsAndTheProjectsFixtures' "it starts the report generator, a process of its own"
)
filter=""
for ((i = 0; i < ${#left_out[@]}; i += 2)); do
  filter+="${filter:+:}${left_out[i]}"
  echo "left out under node: ${left_out[i]} (${left_out[i + 1]})"
done

failed=0
for area in text report dispatch screen session platform app; do
  log="$dir/web_${area}_tests.log"
  if node --no-experimental-fetch "$dir/web_${area}_tests.js" --gtest_filter="-$filter" >"$log" 2>&1 &&
    grep -q '^\[  PASSED  \]' "$log"; then
    echo "$area suite under node: $(grep '^\[  PASSED  \]' "$log")"
  else
    echo "$area suite under node FAILED ($log):" >&2
    grep -E '^\[  FAILED  \]' "$log" >&2 || tail -20 "$log" >&2
    failed=1
  fi
done
exit $failed

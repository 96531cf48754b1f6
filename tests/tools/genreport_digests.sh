#!/usr/bin/env bash
# The report generator writes the same bytes for the same options whatever compiler or system
# built it: every set of options in TABLE gives the report and the order whose SHA-256 digests
# the table holds. Each line is the report's digest, the order's digest and the options, quoted
# as in a shell where a value has blanks; --out and --order are added.
#
#   genreport_digests.sh TABLE GENERATOR [RUNNER...]
#   genreport_digests.sh --write TABLE GENERATOR   (the table anew, when the output changes on
#                                                   purpose; its comments are kept)
set -euo pipefail
write=0
if [ "${1:-}" = --write ]; then
  write=1
  shift
fi
table=$1
generator=$2
shift 2
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

digest() { sha256sum < "$1" | cut -d ' ' -f 1; }

cases=0
failures=0
: > "$work/table"
while IFS= read -r line; do
  case "$line" in
    '' | '#'*)
      echo "$line" >> "$work/table"
      continue
      ;;
  esac
  read -r want_report want_order options <<< "$line"
  # xargs splits the options as a shell would, quotes included, and runs nothing.
  mapfile -d '' opts < <(printf '%s' "$options" | xargs printf '%s\0')
  cases=$((cases + 1))
  rm -f "$work/r.rep" "$work/r.ord"
  if ! (cd "$work" && "${runner[@]}" "$generator" "${opts[@]}" --out r.rep --order r.ord); then
    echo "genreport digests: the generator failed with $options" >&2
    failures=$((failures + 1))
    continue
  fi
  report=$(digest "$work/r.rep")
  order=$(digest "$work/r.ord")
  echo "$report $order $options" >> "$work/table"
  if [ "$report" != "$want_report" ] || [ "$order" != "$want_order" ]; then
    [ $write = 1 ] && continue
    echo "genreport digests: other bytes with $options" >&2
    [ "$report" != "$want_report" ] && echo "  report $report, the table has $want_report" >&2
    [ "$order" != "$want_order" ] && echo "  order  $order, the table has $want_order" >&2
    failures=$((failures + 1))
  fi
done < "$table"

if [ $write = 1 ]; then
  [ $failures = 0 ] || exit 1
  cp "$work/table" "$table"
  echo "genreport digests: $cases cases written to $table"
  exit 0
fi
if [ $cases = 0 ]; then
  echo "genreport digests: no cases in $table" >&2
  exit 1
fi
echo "genreport digests: $cases cases, $failures with other bytes or a failure"
if [ $failures != 0 ]; then
  echo "(when the generator's output changes on purpose: $0 --write $table $generator)" >&2
  exit 1
fi

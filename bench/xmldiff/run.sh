#!/usr/bin/env bash
# Differential check of the XML reader: the work tree's reader against the one at
# REVISION, over COUNT generated documents and over the XML fuzz corpus (and any
# further folders given). Needs the benchmark build (scripts/bench builds it).
# Usage: bench/xmldiff/run.sh REVISION [COUNT [SEED [FOLDER...]]]
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -lt 1 ]; then echo "usage: bench/xmldiff/run.sh REVISION [COUNT [SEED [FOLDER...]]]" >&2; exit 2; fi
rev=$1 count=${2:-1000000} seed=${3:-1}
shift $(( $# < 3 ? $# : 3 ))
B=build-bench
[ -f "$B/libkiln_files.a" ] || { echo "no $B: run scripts/bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The earlier reader under other names, so both link into one program.
rename='s/XMLParser/RefXMLParser/g; s/XMLElement/RefXMLElement/g; s/XMLDecode/RefXMLDecode/g'
git show "$rev:src/files/XMLParser.h" | sed -e "$rename" > "$work/ref_parser.h"
git show "$rev:src/files/XMLParser.cpp" | sed -e "$rename" -e 's|#include "files/RefXMLParser.h"|#include "ref_parser.h"|' > "$work/ref_parser.cpp"
INC="-I$B/layers/kiln_files -I$B/layers/kiln_platform -I$B/layers/kiln_base"
g++ -std=c++20 -O2 -DNDEBUG -I"$work" $INC -c "$work/ref_parser.cpp" -o "$work/ref.o"
g++ -std=c++20 -O2 -DNDEBUG $INC -c src/files/XMLParser.cpp -o "$work/new.o"
g++ -std=c++20 -O2 -I"$work" -Isrc -Ibench/xmldiff bench/xmldiff/XmlDiff.cpp "$work/new.o" "$work/ref.o" -o "$work/xmldiff" \
  "$B/libkiln_files.a" "$B/libkiln_platform.a" "$B/libkiln_base.a"
"$work/xmldiff" "$count" "$seed"
"$work/xmldiff" files fuzz/corpus/xml "$@"

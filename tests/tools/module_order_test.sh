#!/usr/bin/env bash
# tools/module-order.sh on small trees: each case is one include in a file of a tree whose
# order block lists `platform`, `low`, `mid side`, `top`; the check passes or names the file,
# the line and the two modules. Last, the repository itself keeps to its order.
set -euo pipefail
root="$1"
fail() { echo "module_order_test: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {  # tree FILE INCLUDE: a fresh tree whose FILE (under src/) includes INCLUDE
  rm -rf "$work/t"
  mkdir -p "$work/t/docs"
  printf '# Conventions\n<!-- module-order -->\n```text\nplatform\nlow\nmid side\ntop\n```\n' \
    >"$work/t/docs/conventions.md"
  for f in platform/core/A.h low/L.h mid/M.h side/S.h top/T.h "$1"; do
    mkdir -p "$work/t/src/$(dirname "$f")"
    touch "$work/t/src/$f"
  done
  printf '#include <vector>\n#include "%s"\n' "$2" >>"$work/t/src/$1"
}

while IFS='|' read -r file include want; do
  tree "$file" "$include"
  set +e
  out=$(bash "$root/tools/module-order.sh" "$work/t" 2>&1)
  status=$?
  set -e
  if [ -z "$want" ]; then
    [ "$status" = 0 ] || fail "$file including $include: refused: $out"
  else
    [ "$status" = 1 ] || fail "$file including $include: exit $status, not 1"
    grep -qF -- "$want" <<<"$out" || fail "$file including $include: said '$out', not '$want'"
  fi
done <<'CASES'
top/T.cpp|mid/M.h|
top/T.cpp|platform/core/A.h|
mid/M.cpp|low/L.h|
mid/M.cpp|mid/M.h|
mid/deep/D.cpp|low/L.h|
low/L.cpp|Plain.h|
low/L.cpp|mid/M.h|src/low/L.cpp:2: low includes mid ("mid/M.h"), which the module order lists after it
mid/M.cpp|side/S.h|src/mid/M.cpp:2: mid includes side ("side/S.h"), which the module order lists beside it
mid/deep/D.cpp|top/T.h|src/mid/deep/D.cpp:2: mid includes top
platform/core/A.cpp|low/L.h|platform includes low
extra/E.cpp|low/L.h|src/extra is in no layer of the module order
CASES

# The repository's own tree keeps to its order.
bash "$root/tools/module-order.sh" "$root" || fail "the repository breaks its module order"

#!/usr/bin/env bash
# The game modules' layered order (docs/conventions.md, "Module order"): a file under src/
# includes headers of its own module and of the modules listed before its own, never of one
# listed beside or after it, so no two modules depend on each other. The order is the block of
# docs/conventions.md between "<!-- module-order -->" and the end of its code fence: one line
# per layer, modules of a layer side by side. A folder not named belongs to the nearest listed
# folder above it (src/level/osm is `level`); a top-level folder not named is an error, so a
# new one gets its place. Within src/platform the modules' DEPS in CMake decide (a wrong
# include does not compile); here the platform is one layer below every game module.
#   tools/module-order.sh [ROOT]   checks ROOT (default: the repository); exit 1 on a fault
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
doc=docs/conventions.md

order=$(awk '/<!-- module-order -->/ {on = 1; next}
             on && /^ *```/ { if (fence++) exit; next }
             on && fence && NF { print }' "$doc")
if [ -z "$order" ]; then
  echo "module-order: no order block in $doc" >&2
  exit 1
fi

files=$(git ls-files 'src/*.h' 'src/*.cpp' 'src/*.inl' 2>/dev/null || find src -name '*.h' -o -name '*.cpp' -o -name '*.inl')
# shellcheck disable=SC2086
grep -HnE '^\s*#\s*include\s+"[^"]+"' $files /dev/null |
  awk -v order="$order" '
    BEGIN {
      n = split(order, lines, "\n")
      for (i = 1; i <= n; i++) {
        m = split(lines[i], mods, " ")
        for (k = 1; k <= m; k++) layer[mods[k]] = i
      }
      fault = 0
    }
    # The listed module a path under src/ belongs to: its longest listed prefix.
    function moduleOf(path,    parts, k, cut, best) {
      k = split(path, parts, "/")
      best = ""
      cut = ""
      for (i2 = 1; i2 < k; i2++) {
        cut = cut (i2 > 1 ? "/" : "") parts[i2]
        if (cut in layer) best = cut
      }
      return best
    }
    {
      file = $0; sub(/:.*/, "", file)
      line = $0; sub(/^[^:]*:/, "", line); num = line; sub(/:.*/, "", num)
      inc = line; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      rel = file; sub(/^src\//, "", rel)
      from = moduleOf(rel)
      if (from == "") {
        top = rel; sub(/\/.*/, "", top)
        if (!(top in unknown)) {
          unknown[top] = 1
          printf "%s: src/%s is in no layer of the module order (docs/conventions.md)\n", file, top
          fault = 1
        }
        next
      }
      to = moduleOf(inc)
      if (to == "" || to == from) next  # a library or standard header, or its own module
      if (layer[to] < layer[from]) next
      how = layer[to] == layer[from] ? "beside" : "after"
      printf "%s:%s: %s includes %s (\"%s\"), which the module order lists %s it\n",
             file, num, from, to, inc, how
      fault = 1
    }
    END { exit fault }'

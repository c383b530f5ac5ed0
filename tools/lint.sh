#!/usr/bin/env bash
# The checks a machine runs besides the tests: every C++ file formatted as .clang-format says,
# no include that climbs out of its folder, reaches a library outside src/platform or goes
# against the modules' layered order (tools/module-order.sh), and clang-tidy (.clang-tidy)
# over src/ with the release build's compile commands.
#   tools/lint.sh            everything
#   tools/lint.sh --changed  clang-tidy only on the files that differ from main
set -euo pipefail
cd "$(dirname "$0")/.."
changed=0
[ "${1:-}" = "--changed" ] && changed=1
fail=0

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.inl')

echo "lint: clang-format on ${#files[@]} files"
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "lint: run clang-format -i on the files above" >&2
  fail=1
fi

echo "lint: includes"
# A quoted include never climbs with ../: the header roots (cmake/BuswayModule.cmake) are
# what decides what a folder may see.
if grep -nE '^\s*#\s*include\s+"[^"]*\.\./' "${files[@]}"; then
  echo "lint: include by the path under src/, not with ../" >&2
  fail=1
fi
# Libraries are reached through the platform layer only.
libs='SDL[^"]*\.h|epoxy/|GL/|imgui|btBullet|Bullet|sqlite3\.h|curl/|osmium/|protozero/'
if grep -nE "^\s*#\s*include\s+[<\"]($libs)" $(printf '%s\n' "${files[@]}" | grep '^src/' | grep -v '^src/platform/'); then
  echo "lint: only src/platform includes the libraries" >&2
  fail=1
fi

# The game modules include each other in one layered order (docs/conventions.md).
if ! tools/module-order.sh; then
  echo "lint: an include against the module order; move the code or the order" >&2
  fail=1
fi

# Modules tell the program what they add through their hooks (docs/conventions.md); a switch
# on a module's presence would now be silently off.
if grep -nE 'BUSWAY_HAS_' "${files[@]}"; then
  echo "lint: no BUSWAY_HAS_* switches: register through the module's HOOKS" >&2
  fail=1
fi

echo "lint: clang-tidy"
if [ ! -f build/release/compile_commands.json ]; then
  cmake --preset release >/dev/null
fi
if [ $changed = 1 ]; then
  mapfile -t tidy < <(git diff --name-only main -- 'src/*.cpp'; git ls-files --others --exclude-standard 'src/*.cpp')
else
  mapfile -t tidy < <(git ls-files 'src/*.cpp')
fi
if [ ${#tidy[@]} -gt 0 ]; then
  jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
  # g++'s own warning switches mean nothing to clang.
  if ! printf '%s\n' "${tidy[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p build/release --quiet \
      --extra-arg=-Wno-unknown-warning-option 2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2); then
    echo "lint: clang-tidy found the problems above" >&2
    fail=1
  fi
fi

[ $fail = 0 ] && echo "lint: clean"
exit $fail

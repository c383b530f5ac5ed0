#!/usr/bin/env bash
# Fuzzes every reader of outside input for longer than the test suite does: CASES cases per
# reader (default 5000), each in a child process of the sanitizer build, so a crash is counted
# and classified rather than ending the run. Prints per reader the cases and what they found;
# the inputs of findings are kept in build/asan/fuzz-findings/.
#   tools/fuzz.sh [CASES] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
cases="${1:-5000}"
seed="${2:-1}"
cmake --build build/asan --target test_fuzz -j4 >/dev/null
report="build/asan/fuzz-report.txt"
rm -f "$report"
rm -rf build/asan/fuzz-findings
# Undefined behaviour stops the child, so it is counted like a crash; so does a case that
# grows past 3 GiB (before the machine's out-of-memory killer would end it, or others).
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=0" \
ASAN_OPTIONS="detect_leaks=0:handle_abort=1:hard_rss_limit_mb=3072:allocator_may_return_null=0" \
BUSWAY_FUZZ_CASES="$cases" BUSWAY_FUZZ_SEED="$seed" BUSWAY_FUZZ_FORK=1 \
BUSWAY_FUZZ_REPORT="$report" BUSWAY_FUZZ_FINDINGS="build/asan/fuzz-findings" \
SDL_AUDIODRIVER=dummy build/asan/tests/fuzz/test_fuzz --gtest_brief=1 >/dev/null 2>&1 || true
cat "$report"

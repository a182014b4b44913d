#!/bin/bash
# Builds the project a second time with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan, -DMSTCNVT_SANITIZE=ON) and runs the whole test suite there.
# Any sanitizer report stops the process that made it, so the test fails.
#
#   tools/sanitizer-test.sh [BUILD_DIR]     (default: build-asan beside this script's project)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}

cmake -S "$root" -B "$build" -DMSTCNVT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" -j"$(nproc)"

# halt_on_error with abort_on_error: a report kills the process with SIGABRT, which
# no test can mistake for an ordinary exit status (the console program exits 1 on
# a failed conversion, the sanitizers' own default).
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-}
export QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 900

#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests: the whole suite in the
# normal build and under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the threaded suites under ThreadSanitizer.
# WAVFORGE_TEST_PRESETS="default" runs only the normal build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

for preset in ${WAVFORGE_TEST_PRESETS:-default asan tsan}; do
  echo "== $preset =="
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

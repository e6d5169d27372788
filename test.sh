#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once in the
# normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# WAVFORGE_TEST_PRESETS="default" runs only the normal build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

for preset in ${WAVFORGE_TEST_PRESETS:-default asan}; do
  echo "== $preset =="
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program. Arguments
# are WAV files or folders to put in its list.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default
# Only the program and what it loads; ./test.sh builds the rest.
cmake --build --preset default --target wavforge
exec build/bin/wavforge "$@"

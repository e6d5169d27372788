#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program. Arguments
# are WAV files or folders to put in its list.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
exec build/bin/wavforge "$@"

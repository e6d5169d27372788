#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
if [ -x build/bin/wavforge ]; then
  exec build/bin/wavforge "$@"
fi
echo "The window program is not built yet; the converter without a window is build/bin/wavforge-cli:"
exec build/bin/wavforge-cli --help

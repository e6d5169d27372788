#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quick when everything is present: apt is only asked when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev
  qt6-svg-dev
  libmp3lame-dev
  libtag1-dev
  googletest libgtest-dev libgmock-dev
  libmpg123-dev
  lame
  parallel
  mpg123
  python3-mutagen
  libmspack-dev
  fp-utils
  fp-compiler fp-units-misc
  libglib2.0-dev
  appstream
  desktop-file-utils
  dbus-daemon
  # an X server with a window manager, for the keyboard tests and the package's
  xvfb openbox xdotool x11-utils
  # the manual pages, the shell completion and the Debian package
  scdoc
  bash-completion
  man-db
  debhelper
  dpkg-dev
  lintian
  python3
  # a one-node Slurm cluster for the command line's job-array test
  slurm-wlm munge
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

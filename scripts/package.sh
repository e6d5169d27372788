#!/usr/bin/env bash
# Builds the Debian package from this tree: build-package/wavforge_<version>_<arch>.deb.
# The tree's files (committed or not, but not ignored ones) are copied into a
# scratch folder first, so the build leaves the source tree as it was.
# PACKAGE_OUT=DIR puts the results elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${PACKAGE_OUT:-build-package}")
version=$(dpkg-parsechangelog -S Version)
project_version=$(sed -n 's/^project(wavforge VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
  echo "package.sh: debian/changelog says $version, CMakeLists.txt $project_version" >&2
  exit 1
fi

git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "package.sh: needs a git checkout, to know which files are the source" >&2; exit 1; }

src="$out/src/wavforge-$version"
rm -rf "$out/src"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
  [ -e "$f" ] && printf '%s\0' "$f"
done | xargs -0 cp --parents -t "$src"

jobs=${PACKAGE_JOBS:-2}
(cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -b -us -uc)
mv -f "$out/src"/wavforge*_"$version"_*.* "$out/"
rm -rf "$out/src"
ls "$out"/wavforge_"$version"_*.deb

#!/usr/bin/env bash
# Builds the Debian package from the source tree, checks it with lintian,
# unpacks it into a scratch root and uses what is there: every file in its
# place, the desktop files valid, the manual pages rendering, wavforge-cli
# converting a WAV and wavforge showing its window, each loading its
# libraries from the unpacked program folder.
# Usage: package_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
root=$scratch/root
fail() { echo "package_test: $*" >&2; exit 1; }

PACKAGE_OUT=$scratch/out "$source_dir/scripts/package.sh" >"$scratch/package.log" 2>&1 ||
  { tail -40 "$scratch/package.log"; fail "the package did not build"; }
debs=("$scratch"/out/wavforge_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package in $scratch/out"

lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

dpkg-deb -x "$deb" "$root"
deb_depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libmp3lame0 libtag1v5 libmspack0; do
  [[ $deb_depends == *"$library"* ]] || fail "Depends lacks $library: $deb_depends"
done

expected=(
  usr/bin/wavforge usr/bin/wavforge-cli
  usr/lib/wavforge/wavforge usr/lib/wavforge/wavforge-cli
  usr/lib/wavforge/libgogo.so usr/lib/wavforge/libhhctrl.so
  usr/lib/wavforge/wavforge.chm usr/lib/wavforge/English.lng usr/lib/wavforge/Japanese.lng
  usr/share/applications/org.wavforge.Wavforge.desktop
  usr/share/metainfo/org.wavforge.Wavforge.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/wavforge.svg
  usr/share/icons/hicolor/48x48/apps/wavforge.png
  usr/share/icons/hicolor/256x256/apps/wavforge.png
  usr/share/man/man1/wavforge.1.gz usr/share/man/man1/wavforge-cli.1.gz
  usr/share/bash-completion/completions/wavforge-cli
  usr/share/doc/wavforge/copyright usr/share/doc/wavforge/changelog.gz
)
for file in "${expected[@]}"; do
  [ -e "$root/$file" ] || fail "$file is not in the package"
done
[ "$(find "$root/usr/lib/wavforge" -name '*.lng' | wc -l)" -eq 13 ] || fail "not 13 languages"
[ "$(readlink "$root/usr/bin/wavforge-cli")" = ../lib/wavforge/wavforge-cli ] ||
  fail "/usr/bin/wavforge-cli does not link into the program folder"

desktop-file-validate "$root/usr/share/applications/org.wavforge.Wavforge.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.wavforge.Wavforge.metainfo.xml"
for page in wavforge wavforge-cli; do
  warnings=$(MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done

# wavforge-cli from the unpacked root converts a WAV with the encoder library
# beside it.
python3 - "$scratch/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"".join(struct.pack("<hh", v, v) for v in
                  (int(8000 * math.sin(2 * math.pi * 440 * i / 44100)) for i in range(44100))))
PY
LD_DEBUG=libs "$root/usr/bin/wavforge-cli" "$scratch/tone.wav" 2>"$scratch/cli.log" ||
  { grep -v '^ *[0-9]*:' "$scratch/cli.log"; fail "wavforge-cli failed"; }
grep -q "calling init: $root/usr/lib/wavforge/libgogo.so" "$scratch/cli.log" ||
  fail "wavforge-cli did not load the unpacked libgogo.so"
mpg123 -q -t "$scratch/tone.mp3" || fail "the MP3 does not decode"

# wavforge from the unpacked root maps its main window on an X server.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r -t 30 -u "$display_fd" display || fail "Xvfb did not start"
WAVFORGE_REGISTRY=$scratch/registry.reg DISPLAY=:$display QT_QPA_PLATFORM=xcb \
  "$root/usr/bin/wavforge" "$scratch/tone.wav" >"$scratch/window.log" 2>&1 &
window=$!
shown=""
for _ in $(seq 1 100); do
  if xwininfo -display ":$display" -name "Lumiq MP3 encoder" 2>/dev/null | grep -q IsViewable; then
    shown=yes
    break
  fi
  kill -0 "$window" 2>/dev/null || break
  sleep 0.2
done
kill -TERM "$window" 2>/dev/null || true
status=0
wait "$window" || status=$?
[ -n "$shown" ] || { cat "$scratch/window.log"; fail "the main window was not shown"; }
[ "$status" -eq 0 ] || fail "wavforge ended with status $status after SIGTERM"
[ -s "$scratch/registry.reg" ] || fail "wavforge did not save its settings"
echo "package_test: $(basename "$deb") built, installed into a scratch root and run"

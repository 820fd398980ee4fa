#!/usr/bin/env bash
# Installs the build into a scratch prefix (or, with --deb, builds the Debian
# package, has lintian check it and unpacks it into a scratch root), checks what
# a desktop needs (the desktop entry, the metainfo, the icons, the manual page),
# then starts the installed program from an empty folder, headless, and ends it
# as a session ends; a fault on purpose shows that its crash report finds the
# symbol map where the installation put it.
# install.sh BUILD_DIR [--deb]
set -euo pipefail
build=$(cd "$1" && pwd)
mode=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = --deb ]; then
  (cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack"
  deb=$(ls "$scratch"/package/emberdish_*.deb)
  dpkg-deb --info "$deb" | grep "Section: games" >/dev/null || fail "the package is not in the games section"
  dpkg-deb --info "$deb" | grep "Depends: .*libsdl2" >/dev/null || fail "the package does not depend on SDL"
  # apt can install it: every dependency is a package it knows.
  if command -v apt-get >/dev/null; then
    apt-get install -s -qq "$deb" >"$scratch/apt.txt" 2>&1 || { cat "$scratch/apt.txt"; fail "apt-get install -s"; }
  fi
  dpkg-deb -c "$deb" | grep "./usr/share/applications/com.quillmoor.emberdish2.desktop" >/dev/null ||
    fail "the package puts no entry in the desktop's menu"
  # Debian's own check of a package: any error fails; the rest is shown.
  command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
  status=0
  lintian --fail-on error --display-info "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
  grep -v "^running with root privileges" "$scratch/lintian.txt" || true
  [ $status -eq 0 ] || fail "lintian reports errors"
  echo "lintian: $(grep -c "^E:" "$scratch/lintian.txt" || true) errors," \
       "$(grep -c "^W:" "$scratch/lintian.txt" || true) warnings"
  dpkg-deb -x "$deb" "$scratch/root"
  prefix="$scratch/root/usr"
  installed_prefix=/usr
  program_dir=games
  file "$prefix/games/emberdish" | grep ", stripped" >/dev/null || fail "the packaged program is not stripped"
  [ -s "$prefix/share/doc/emberdish/changelog.Debian.gz" ] || fail "no changelog.Debian.gz"
else
  prefix="$scratch/prefix"
  installed_prefix=$prefix
  program_dir=bin
  cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
fi

id=com.quillmoor.emberdish2
for f in $program_dir/emberdish lib/emberdish/emberdish.map share/emberdish/main.pak \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/emberdish.6.gz \
         share/emberdish/screenshots/first-level.png share/doc/emberdish/copyright; do
  [ -s "$prefix/$f" ] || fail "$f was not installed"
done
# Only the program lies in its folder.
[ "$(ls "$prefix/$program_dir")" = emberdish ] || fail "$program_dir/ holds more than the program"
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$icon" ] || fail "no ${size}px icon"
  file "$icon" | grep "${size} x ${size}" >/dev/null || fail "the ${size}px icon has another size"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >"$scratch/as.txt" ||
  { cat "$scratch/as.txt"; fail "appstreamcli validate"; }
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "the entry names another icon"
page="$prefix/share/man/man6/emberdish.6.gz"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "the manual page does not format"
[ -z "$warnings" ] || fail "the manual page: $warnings"
# It names the files where this installation put them.
for f in "$program_dir/emberdish" share/emberdish/main.pak lib/emberdish/emberdish.map; do
  zcat "$page" | grep -F "$installed_prefix/$f" >/dev/null || fail "the manual page does not name $installed_prefix/$f"
done

program="$prefix/$program_dir/emberdish"
"$program" --version | grep "^Emberdish 2 " >/dev/null || fail "--version"

# Started from an empty folder with a home of its own; a display name of its own
# keeps a game someone is playing from turning it away.
mkdir "$scratch/empty" "$scratch/home"
cd "$scratch/empty"
HOME="$scratch/home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= DISPLAY=":install-test-$$" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" -stats 2>"$scratch/stderr.txt" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "Resource Loading Time" "$scratch/stderr.txt" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
sleep 1
kill -TERM $pid 2>/dev/null || { cat "$scratch/stderr.txt"; fail "the installed program ended by itself"; }
status=0
wait $pid || status=$?
[ $status -eq 0 ] || { cat "$scratch/stderr.txt"; fail "exit status $status"; }
grep -q "Draw Count" "$scratch/stderr.txt" || { cat "$scratch/stderr.txt"; fail "the main loop did not run"; }
[ -z "$(ls -A "$scratch/empty")" ] || fail "the program wrote into the folder it was started in"
[ -d "$scratch/home/.cache/emberdish" ] || fail "no sound cache below ~/.cache/emberdish"

# A fault on purpose: the report names the function and its source line from
# the installed map (the program itself may carry no line tables). The crash
# dialog then waits for a click no one gives: the run is ended once the report
# is written.
mkdir "$scratch/crash"
cd "$scratch/crash"
HOME="$scratch/home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= DISPLAY=":install-crash-$$" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy setsid "$program" -crash >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -q "^Primary ThreadId" crash.txt 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -KILL -- -$pid 2>/dev/null || true
wait $pid 2>/dev/null || true
[ -s crash.txt ] || fail "the fault on purpose wrote no crash report"
grep -E "\.cpp line [0-9]+ \+0x" crash.txt >/dev/null ||
  { cat crash.txt; fail "the crash report did not read the installed symbol map"; }
echo "installed and started from $prefix"

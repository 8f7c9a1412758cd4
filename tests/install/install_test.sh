#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix, then the installed executable
# plays a level headless from another working directory on the installed assets, and the desktop
# entry and the AppStream metadata pass their validators.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
prefix="$root/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/skyhop share/skyhop/settings/application_settings.json share/skyhop/audio/Click.wav \
  share/skyhop/templates/Player.json share/skyhop/effects/stomp_burst.json share/skyhop/effects/jetpack_exhaust.json \
  share/skyhop/fonts/NotoSans-Regular.ttf share/applications/com.skyhop.game.desktop \
  share/metainfo/com.skyhop.game.metainfo.xml share/man/man6/skyhop.6 \
  share/skyhop/layouts/PauseDialog.json \
  share/icons/hicolor/scalable/apps/skyhop.svg share/icons/hicolor/48x48/apps/skyhop.png \
  share/icons/hicolor/256x256/apps/skyhop.png lib/skyhop/libskyhop_svg.so; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/share/skyhop/CMakeFiles" ] || fail "build files were installed with the assets"

version="$(sed -n 's/.*"appVersion": *"\([^"]*\)".*/\1/p' "$prefix/share/skyhop/settings/application_settings.json")"
[ "$("$prefix/bin/skyhop" --version)" = "skyhop $version" ] || fail "--version does not print skyhop $version"

cd "$root"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
summary="$("$prefix/bin/skyhop" --headless --autoplay --level 0 --seed 1 --data-dir "$root/data" 2>/dev/null | tail -n 1)" \
  || fail "the installed game failed: $summary"
case "$summary" in *'"outcome":"win"'*) ;; *) fail "the installed game did not win level 1: $summary" ;; esac
grep -q "Assets from $prefix/share/skyhop" "$root/data/skyhop.log" || fail "the installed game did not use its installed assets"
# Every settings, template and effect file it reads is there and whole.
! grep -q "is missing; its defaults are kept\|is damaged (" "$root/data/skyhop.log" \
  || fail "the installed game is missing authored files: $(grep "is missing; its defaults\|is damaged (" "$root/data/skyhop.log" | head -n 3)"
# The player build has no developer tools; the development build keeps them.
if grep -q '^SKYHOP_PLAYER_BUILD:BOOL=ON' "$build/CMakeCache.txt"; then
  ! grep -q "Debug panel ready" "$root/data/skyhop.log" || fail "the player build has the debug panel"
else
  grep -q "Debug panel ready" "$root/data/skyhop.log" || fail "the development build has no debug panel"
fi

desktop-file-validate "$prefix/share/applications/com.skyhop.game.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/com.skyhop.game.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$prefix/share/metainfo/com.skyhop.game.metainfo.xml"
echo "install test: passed"

#!/usr/bin/env bash
# Makes the README's screenshots with the game's headless harness:
#   docs/screenshots/make.sh [path/to/skyhop]   (default: build/dev/src/skyhop)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/dev/src/skyhop}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
run() { "$game" --headless --seed 1 "$@" >/dev/null 2>&1; }

# A first launch: the privacy dialog over the loading logo.
run --frames 200 --data-dir "$data/start" --screenshot "$here/start.png"
# The bot playing the fifth level (it accepts the dialog first).
run --frames 520 --autoplay --level 4 --data-dir "$data/play" --screenshot "$here/play.png"
# The pause dialog, tapped open on the game screen of a later launch.
echo '[{"frame":150,"tap":[62,62]}]' > "$data/pause.json"
run --frames 200 --data-dir "$data/play" --touch-script "$data/pause.json" --screenshot "$here/pause.png"
# The levels menu in Thai, in a landscape desktop window (the portrait column, framed). The
# script's points are of a 540 × 960 screen, stretched to the column: the menu button sits at
# (162, 62) of the 720 × 960 interface, scaled 0.8 into the 576 × 768 column.
echo '[{"frame":150,"tap":[122,62]}]' > "$data/levels.json"
run --frames 200 --lang th --size 1366x768 --data-dir "$data/play" --touch-script "$data/levels.json" \
  --screenshot "$here/levels_th.png"
# The ghost of level 1's best run (the bot's win) beside the hero of a later run, steered right.
run --autoplay --level 0 --data-dir "$data/ghost"
echo '[{"frame":150,"tap":[270,480]},{"frame":160,"key":"Right","hold":12}]' > "$data/ghost.json"
run --frames 182 --level 0 --data-dir "$data/ghost" --touch-script "$data/ghost.json" --screenshot "$here/ghost.png"

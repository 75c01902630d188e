#!/usr/bin/env bash
# Plays every shipped level under each seed given, at most JOBS (default 6) seeds side by side, and
# leaves one results table per seed in FOLDER (seed-N.txt, as plombaro-autoplay --all --table
# prints it). Exits 1 when any seed loses or fails a level; the tables say which.
#
#   tools/levelgen/play-seeds.sh FOLDER SEED...        # e.g. build/seeds 1 2 3 4 5 6 8 9
#   JOBS=3 AUTOPLAY=build/tools/autoplay/plombaro-autoplay tools/levelgen/play-seeds.sh FOLDER 7
set -uo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
autoplay=${AUTOPLAY:-$root/build/tools/autoplay/plombaro-autoplay}
folder=$1
shift
mkdir -p "$folder"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
printf '%s\n' "$@" | xargs -P "${JOBS:-6}" -I{} sh -c '"$0" --seed {} --all --table > "$1/seed-{}.txt"; echo "seed {}: exit $?"' \
  "$autoplay" "$folder" | sort -n -k2
! grep -l -E '\| (lost|failed) \|' "$folder"/seed-*.txt

#!/usr/bin/env bash
# Builds Tessaly, seeds the per-user installation folder on first run (and adds
# what a newer build brings, never overwriting the user's files), then starts
# the program with that folder as its working folder.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
# The program, its tools and its installation only; ./scripts/test.sh builds the rest.
bash "$top/scripts/build.sh" program
data="${XDG_DATA_HOME:-$HOME/.local/share}/tessaly"
mkdir -p "$data"
# cp -n: files the user already has are kept.
cp -rn "$top/build/installation/." "$data/"
# The templates of FRM belong to the program, not to the user: a newer build
# replaces them. DAT, where the user's databases and documents live, is left.
cp -r --update --preserve=timestamps "$top/build/installation/zorvan/FRM/." "$data/zorvan/FRM/"
cd "$data/zorvan"
exec "$top/build/zorvan/zorvan" "$@"

#!/usr/bin/env bash
# Builds Tessaly, seeds the per-user installation folder on first run (and adds
# what a newer build brings, never overwriting the user's files), then starts
# the program with that folder as its working folder.
#
# When nothing changed since the last start, the program starts at once: the
# package check, cmake and ninja with nothing to do, and the copies took 7 to 9
# seconds together on a busy machine.
set -euo pipefail
# No subshell or dirname: each process started costs tens of milliseconds on a
# busy machine.
here="${BASH_SOURCE[0]%/*}"
[ "$here" != "${BASH_SOURCE[0]}" ] || here=.
cd "$here/.."
top="$PWD"
build="$top/build"
data="${XDG_DATA_HOME:-$HOME/.local/share}/tessaly"
# Made just before the last build of the program that succeeded: whatever is
# older went into it.
built="$build/.program-built"
# Written after the installation folder was seeded, naming the build seeded from.
seeded="$data/.seeded"

# Whether the program may need building: a file of the tree changed since the
# last build (adding or removing a file changes its folder's time), or the
# machine's packages did (dpkg rewrites its status file at every install and
# removal: a package of deps.sh may be gone, the compiler or Qt may be new).
# Hidden files and folders (.git) are left out, as is the build. The walk is
# bash's own: starting find took longer than the walk.
stale() {
  [ -f "$built" ] && [ -x "$build/zorvan/zorvan" ] || return 0
  [ /var/lib/dpkg/status -nt "$built" ] && return 0
  local entry file
  shopt -s globstar nullglob
  for entry in "$top"/*; do
    [ "$entry" != "$build" ] || continue
    for file in "$entry" "$entry"/**; do
      [ "$file" -nt "$built" ] && return 0
    done
  done
  return 1
}

if stale; then
  mkdir -p "$build"
  trap 'rm -f "$built.$$"' EXIT
  touch "$built.$$"
  # The program, its tools and its installation only; ./scripts/test.sh builds the rest.
  bash "$top/scripts/build.sh" program
  mv "$built.$$" "$built"
fi

# Seeded from this build since it was built: nothing new to add.
if ! { [ "$seeded" -nt "$built" ] && read -r from <"$seeded" && [ "$from" = "$build" ]; }; then
  mkdir -p "$data"
  # cp -n: files the user already has are kept.
  cp -rn "$build/installation/." "$data/"
  # The templates of FRM belong to the program, not to the user: a newer build
  # replaces them. DAT, where the user's databases and documents live, is left.
  cp -r --update --preserve=timestamps "$build/installation/zorvan/FRM/." "$data/zorvan/FRM/"
  printf '%s\n' "$build" >"$seeded"
fi
cd "$data/zorvan"
exec "$build/zorvan/zorvan" "$@"

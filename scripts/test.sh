#!/usr/bin/env bash
# Builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The full build fails on a compiler warning (its last step, no_warnings), also
# on one kept from the run command's build; the run command builds less.
bash scripts/build.sh
cd build
rc=0
ctest --output-on-failure --parallel "$(nproc)" --label-exclude desktop "$@" || rc=$?
# The desktop suite (the real program under Xvfb and a window manager, real
# input) afterwards, its tests side by side: each has its own display.
ctest --output-on-failure --parallel "$(nproc)" --label-regex desktop "$@" || rc=$?
exit "$rc"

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
# input) runs on its own afterwards, and a test that fails gets two more tries:
# after the rest of the suite two of its tests lost a raise or the keys about
# one run in three, and always pass on their own.
ctest --output-on-failure --label-regex desktop --repeat until-pass:3 "$@" || rc=$?
exit "$rc"

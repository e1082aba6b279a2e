#!/usr/bin/env bash
# Configures and builds into ./build: everything, or the targets named
# (./scripts/run.sh names "program"). The run and the test command share this
# build with the same flags; a full build (the test command's) ends with
# checks that fail on the warnings its compiles kept (no_warnings) and on
# sources that do not match .clang-format (formatted).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
# Qt's moc step sometimes misses headers that a pull brought into an existing
# build folder; a second try with fresh autogen folders settles it.
if ! cmake --build build --parallel "$(nproc)" "${targets[@]}"; then
  # Not when it stopped on the compiler's kept warnings (no_warnings) or on
  # sources that do not match .clang-format (formatted): moc is not the cause,
  # and a second try would only say them again.
  cmake -DBUILD_DIR=build -P cmake/checkwarnings.cmake >/dev/null 2>&1 || exit 1
  cmake -DBUILD_DIR=build -P cmake/checkformat.cmake >/dev/null 2>&1 || exit 1
  echo "Retrying with fresh moc output" >&2
  find build -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  cmake --build build --parallel "$(nproc)" "${targets[@]}"
fi

#!/usr/bin/env bash
# Configures and builds into ./build: everything, or the targets named
# (./scripts/run.sh names "program").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Warnings stop the build only when TESSALY_WERROR=ON asks (the test command does).
werror="${TESSALY_WERROR:-OFF}"
if [ -f build/CMakeCache.txt ] && ! grep -qx "TESSALY_WERROR:BOOL=$werror" build/CMakeCache.txt; then
  cmake -S . -B build -DTESSALY_WERROR="$werror" >/dev/null
fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_WERROR="$werror"
fi
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
# Qt's moc step sometimes misses headers that a pull brought into an existing
# build folder; a second try with fresh autogen folders settles it.
if ! cmake --build build --parallel "$(nproc)" "${targets[@]}"; then
  echo "Retrying with fresh moc output" >&2
  find build -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  cmake --build build --parallel "$(nproc)" "${targets[@]}"
fi

#!/usr/bin/env bash
# Builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# Warnings are errors here; the run command keeps them warnings.
TESSALY_WERROR=ON bash scripts/build.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"

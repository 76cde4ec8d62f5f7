#!/usr/bin/env bash
# Builds Brenvik (release) and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release -DBUILD_TESTING=OFF -DBRENVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target brenvik
exec build/release/src/app/brenvik

#!/usr/bin/env bash
# Builds Brenvik (the optimised program alone) and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset package >/dev/null
cmake --build build/package --target brenvik
exec build/package/src/app/brenvik

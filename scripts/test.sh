#!/usr/bin/env bash
# Builds everything and runs every test, in a debug build and again with the
# address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs="$(nproc)"

if command -v clang-format >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; then
  echo "=== format ==="
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
fi

for preset in dev asan-ubsan; do
  echo "=== ${preset} ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done

# The run command's optimised build must compile too (the optimiser sees
# warnings that debug builds do not).
echo "=== release (build only) ==="
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"

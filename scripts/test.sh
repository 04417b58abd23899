#!/usr/bin/env bash
# Builds everything and runs every test under the address and
# undefined-behaviour sanitizers, then builds the optimised program.
# `cmake --preset dev` is the quicker build for day-to-day work; the tests
# are the same.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs="$(nproc)"

if command -v clang-format >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; then
  echo "=== format ==="
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
fi

echo "=== asan-ubsan ==="
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan -j"$jobs"
ctest --preset asan-ubsan -j"$jobs"

# The run command's optimised build must compile too (the optimiser sees
# warnings that debug builds do not).
echo "=== release (build only) ==="
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"

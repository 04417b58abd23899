#!/usr/bin/env bash
# Builds the program and starts it. Without a --port option it runs on the
# simulated instrument, so it works with no hardware attached.
#   scripts/run.sh                      simulated KVX-4100
#   scripts/run.sh --simulate=KVX-4300  another simulated model
#   scripts/run.sh --dut=piezo --noise=0  another simulated part, noiseless
#   scripts/run.sh --port 3=/dev/ttyUSB0  a real instrument as COM 3
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

args=("$@")
case " ${args[*]-} " in
  *" --port"*|*" --simulate"*) ;;
  *) args+=("--simulate") ;;
esac
# The simulated readings live: a little noise moves their last digit
# (--noise=0 stills them).
case " ${args[*]} " in
  *" --port"*|*" --noise"*) ;;
  *) args+=("--noise=2e-5") ;;
esac
exec build/release/bin/kvx4000 "${args[@]}"

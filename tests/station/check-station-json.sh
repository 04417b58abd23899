#!/usr/bin/env bash
# The real program, with no display: a three-step list on the simulated
# instrument exits 0, and its JSON record keeps the documented schema.
set -euo pipefail
program="$1" list="$2" schema="$3" work="$4"
mkdir -p "$work"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$program" run "$list" --simulate --serial "SN 1" --json "$work/run.json"
python3 - "$schema" "$work/run.json" <<'PY'
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
records = [json.loads(line) for line in open(sys.argv[2]) if line.strip()]
assert len(records) == 1, records
jsonschema.validate(records[0], schema)
assert records[0]["dut_serial"] == "SN 1" and records[0]["passed"] == 3, records[0]
print("station JSON record matches its schema")
PY

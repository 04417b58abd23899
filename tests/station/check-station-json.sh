#!/usr/bin/env bash
# The real program, with no display: a three-step list and a five-point
# sweep with a fit on the simulated instrument exit 0, and their JSON
# records keep the documented schema.
set -euo pipefail
program="$1" list="$2" schema="$3" work="$4"
mkdir -p "$work"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$program" run "$list" --simulate --serial "SN 1" --json "$work/run.json"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$program" sweep --simulate --points 5 --fit D --serial "SN 2" --json "$work/sweep.json"
python3 - "$schema" "$work/run.json" "$work/sweep.json" <<'PY'
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
def records(path):
    found = [json.loads(line) for line in open(path) if line.strip()]
    assert len(found) == 1, found
    jsonschema.validate(found[0], schema)
    return found[0]
run = records(sys.argv[2])
assert run["dut_serial"] == "SN 1" and run["passed"] == 3, run
sweep = records(sys.argv[3])
assert sweep["kind"] == "sweep" and sweep["passed"] == 5 and sweep["fit"]["model"] == "D", sweep
try:
    jsonschema.validate(dict(run, fit_error="a list is not fitted"), schema)
except jsonschema.ValidationError:
    pass
else:
    raise AssertionError("the schema lets a list record carry a fit")
print("station JSON records match their schema")
PY

#!/usr/bin/env python3
# The real program interrupted: `kvx4000 run` of a long list on the simulated
# instrument is sent SIGINT once its first step line is on standard error.
# It ends the run as "Terminate" does, exits 130, and the program's results
# file records the run as terminated with what was measured.
import os
import shutil
import signal
import sqlite3
import subprocess
import sys

program, list_file, home = sys.argv[1:4]
shutil.rmtree(home, ignore_errors=True)
os.makedirs(home)
env = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
env["KVX4000_HOME"] = home

run = subprocess.Popen(
    [program, "run", list_file, "--simulate", "--loops", "1000", "--serial", "SIGINT 1"],
    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
before = []
for line in run.stderr:
    before.append(line)
    if line.startswith("loop 1 step 1/"):
        run.send_signal(signal.SIGINT)
        break
after = run.stderr.read()
code = run.wait(timeout=120)
told = "".join(before) + after
assert before and before[-1].startswith("loop 1 step 1/"), told
assert code == 130, f"exit {code}\n{told}"
assert "SIGINT 1: terminated," in after, told

store = sqlite3.connect(os.path.join(home, "Results.sqlite"))
runs = store.execute("SELECT uuid, status FROM runs WHERE dut_serial = 'SIGINT 1'").fetchall()
assert len(runs) == 1 and runs[0][1] == "terminated", runs
readings = store.execute("SELECT COUNT(*) FROM readings WHERE run_uuid = ?",
                         (runs[0][0],)).fetchone()[0]
assert 1 <= readings < 3000, readings
print(f"interrupted after {readings} steps, recorded as terminated")

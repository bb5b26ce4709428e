#!/usr/bin/env python3
"""Runs the tests CTest lists (ctest --show-only=json-v1) from one working
folder: each gtest program once as a whole, every other test as CTest runs
it. Arguments: the JSON file, the working folder, a folder for the logs.
Prints one line a program; exits non-zero when any fails."""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time


def jobs(tests):
    programs = {}
    others = []
    for t in tests:
        cmd = t["command"]
        env = {}
        for p in t.get("properties", []):
            if p["name"] == "ENVIRONMENT":
                env.update(v.split("=", 1) for v in p["value"])
        if any(a.startswith("--gtest_filter=") for a in cmd):
            flags = [a for a in cmd[1:] if not a.startswith("--gtest_filter=")]
            programs.setdefault(cmd[0], (flags, env))
        else:
            others.append((t["name"], cmd, env))
    out = [(os.path.basename(exe), [exe] + flags, env) for exe, (flags, env) in programs.items()]
    return out + others


def run(job, cwd, logs):
    name, cmd, env = job
    start = time.monotonic()
    log = os.path.join(logs, name + ".log")
    with open(log, "wb") as f:
        try:
            rc = subprocess.run(cmd, cwd=cwd, env={**os.environ, **env}, stdout=f,
                                stderr=subprocess.STDOUT, timeout=900).returncode
        except subprocess.TimeoutExpired:
            rc = "timeout"
    return name, rc, time.monotonic() - start, log


def main():
    tests = json.load(open(sys.argv[1]))["tests"]
    cwd, logs = sys.argv[2], sys.argv[3]
    os.makedirs(logs, exist_ok=True)
    only = os.environ.get("HERMETIC_ONLY")
    todo = [j for j in jobs(tests) if not only or re.search(only, j[0])]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        for name, rc, secs, log in pool.map(lambda j: run(j, cwd, logs), todo):
            print(f"{'ok  ' if rc == 0 else 'FAIL'} {name} ({secs:.1f} s)", flush=True)
            if rc != 0:
                failed.append(name)
                text = open(log, errors="replace").read()
                lines = [l for l in text.splitlines() if "Failure" in l or "FAILED" in l or
                         "error" in l.lower()]
                print("\n".join(lines[-40:] or text.splitlines()[-40:]), flush=True)
    print(f"{len(todo) - len(failed)} of {len(todo)} programs passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

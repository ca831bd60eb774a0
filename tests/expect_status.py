#!/usr/bin/env python3
"""Runs a command and passes when it ends with the given exit status.

usage: expect_status.py STATUS COMMAND [ARGS...]

The checks against independent readers must fail when they have nothing to check; this runs one
on a missing or empty folder and passes only when it reports exactly that (its own status for it).
"""
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    want = int(sys.argv[1])
    run = subprocess.run(sys.argv[2:], capture_output=True, text=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != want:
        print(f"exit status {run.returncode}, expected {want}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Stands in for a libFuzzer target in the campaign script's test: it takes libFuzzer's flags,
spends a little CPU, adds a unit to the first corpus folder, notes its arguments there and
behaves after its own name: "crashy_fuzzer" leaves a crash input and fails on its first run
only, "broken_fuzzer" fails without a finding every time."""
import hashlib
import sys
import time
from pathlib import Path

name = Path(sys.argv[0]).name
flags = {a.split("=", 1)[0]: a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("-") and "=" in a}
folders = [Path(a) for a in sys.argv[1:] if not a.startswith("-")]
corpus = folders[0]
with open(corpus / "runs.txt", "a") as f:
    f.write(" ".join(sys.argv[1:]) + "\n")
# The working directory is where a target's stray files would land.
Path("stray-file").write_text("written by " + name)
end = time.process_time() + 0.3
while time.process_time() < end:
    hashlib.sha1(b"x" * 1000).digest()
(corpus / f"unit-{time.time_ns()}").write_bytes(b"unit")
if name == "broken_fuzzer":
    sys.exit(2)
if name == "crashy_fuzzer" and not (corpus / "crashed-once").exists():
    (corpus / "crashed-once").write_text("")
    Path(flags["-artifact_prefix"] + "crash-0123abcd").write_bytes(b"boom")
    Path(flags["-artifact_prefix"] + "slow-unit-99").write_bytes(b"slow but no fault")
    sys.exit(1)

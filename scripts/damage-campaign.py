#!/usr/bin/env python3
"""Runs the sanitizer build of qx2023 over damaged copies of the corpus drawings.

    scripts/damage-campaign.py [--count 1000] [--seed 1] [--jobs 6] [--limit 10]

Makes the copies with scripts/damage.py (DWG and DXF drawings of ../shared/corpus), converts each
with build/asan/app/qx2023 (SVG, and DXF for every other DWG copy) under a time limit, and counts the
runs that ended in a sanitizer report, a signal or the limit. Those inputs and their logs are kept
in the result folder; the script exits 1 when there is any. It is a campaign to run by hand or on
a schedule, not a test: its runs take minutes.
"""
import argparse
import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import damage  # noqa: E402

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "AddressSanitizer:DEADLYSIGNAL", "UndefinedBehaviorSanitizer")


def corpus_files(corpus):
    found = []
    for sub in ("dwg", "dxf"):
        folder = os.path.join(corpus, sub)
        if os.path.isdir(folder):
            found += [os.path.join(folder, n) for n in sorted(os.listdir(folder))
                      if n.lower().endswith((".dwg", ".dxf"))]
    return found


EZDXF_READ = "import sys, ezdxf\ntry:\n    ezdxf.readfile(sys.argv[1])\nexcept Exception as e:\n    print(type(e).__name__, e)\n    sys.exit(1)\n"


def ezdxf_refusal(path):
    """Why python3-ezdxf refuses a written DXF, or None when it reads it."""
    try:
        p = subprocess.run(["/usr/bin/python3", "-c", EZDXF_READ, path], capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "ezdxf took over 120 s"
    return (p.stdout.strip().splitlines() or ["exit %d" % p.returncode])[-1] if p.returncode else None


def convert(binary, path, n, out_dir, limit, check_dxf):
    # A DWG becomes SVG or DXF in turn; a DXF becomes SVG (the program refuses DXF to DXF).
    fmt = "DXF" if n % 2 and path.lower().endswith(".dwg") else "SVG"
    out = os.path.join(out_dir, f"{os.path.basename(path)}.out.{fmt.lower()}")
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0:exitcode=99"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    env["LSAN_OPTIONS"] = f"suppressions={ROOT}/tests/lsan.supp:print_suppressions=0"
    start = time.monotonic()
    # A build relinking the binary meanwhile makes it briefly unavailable: wait for it.
    for attempt in range(30):
        try:
            p = subprocess.Popen([binary, path, out, f"-F={fmt}"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 cwd=out_dir, env=env, start_new_session=True)
            break
        except OSError:
            if attempt == 29:
                raise
            time.sleep(2)
    try:
        text, _ = p.communicate(timeout=limit)
        status = p.returncode
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        text, _ = p.communicate()
        status = None
    seconds = time.monotonic() - start
    log = text.decode("utf-8", "replace")
    refusal = ezdxf_refusal(out) if check_dxf and fmt == "DXF" and os.path.exists(out) else None
    for leftover in (out, out + "z"):
        if os.path.exists(leftover):
            os.remove(leftover)
    if status is None:
        verdict = "limit"
    elif any(m in log for m in SANITIZER_MARKS):
        verdict = "sanitizer"
    elif status < 0 or "Error: signal " in log:
        verdict = "signal"
    else:
        verdict = "ok"
    return path, fmt, status, seconds, verdict, log, refusal


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--limit", type=float, default=10.0, help="seconds a run may take")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/asan/app/qx2023"))
    ap.add_argument("--corpus", default=os.path.join(ROOT, "../shared/corpus"))
    ap.add_argument("--results", default=os.path.join(ROOT, "build/damage-campaign"))
    ap.add_argument("--ezdxf", action="store_true", help="also count written DXF files python3-ezdxf refuses")
    a = ap.parse_args()
    if not os.access(a.binary, os.X_OK):
        sys.exit(f"{a.binary} is missing: build the asan preset first")
    files = corpus_files(a.corpus)
    if not files:
        sys.exit(f"no DWG or DXF drawings in {a.corpus}")
    work = tempfile.mkdtemp(prefix="qx-damage-")
    try:
        copies = damage.make_copies(files, a.count, a.seed, os.path.join(work, "in"))
        out_dir = os.path.join(work, "out")
        os.makedirs(out_dir)
        shutil.rmtree(a.results, ignore_errors=True)
        os.makedirs(a.results)
        notes = {target: note for target, _, note in copies}
        counts = {"ok": 0, "sanitizer": 0, "signal": 0, "limit": 0}
        slowest = (0.0, "")
        exits = {}
        refused = []
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            jobs = [pool.submit(convert, a.binary, target, n, out_dir, a.limit, a.ezdxf)
                    for n, (target, _, _) in enumerate(copies)]
            for job in concurrent.futures.as_completed(jobs):
                path, fmt, status, seconds, verdict, log, refusal = job.result()
                if refusal:
                    refused.append((os.path.basename(path), refusal))
                counts[verdict] += 1
                exits[status] = exits.get(status, 0) + 1
                slowest = max(slowest, (seconds, os.path.basename(path)))
                if verdict != "ok":
                    name = os.path.basename(path)
                    shutil.copy(path, os.path.join(a.results, name))
                    with open(os.path.join(a.results, name + ".log"), "w") as f:
                        f.write(f"{verdict} -F={fmt} status {status} after {seconds:.1f}s\n{notes[path]}\n\n{log}")
                    print(f"{verdict}: {name} -F={fmt} ({notes[path]})", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{a.count} damaged copies of {len(files)} drawings, seed {a.seed}, limit {a.limit:g}s:")
    print("  " + ", ".join(f"{k} {v}" for k, v in counts.items()))
    print("  exit statuses: " + ", ".join(f"{k}: {v}" for k, v in sorted(exits.items(), key=lambda kv: str(kv[0]))))
    print(f"  slowest run {slowest[0]:.1f}s ({slowest[1]})")
    if a.ezdxf:
        print(f"  written DXF files ezdxf refuses: {len(refused)}")
        for name, why in sorted(refused):
            print(f"    {name}: {why}")
    bad = counts["sanitizer"] + counts["signal"] + counts["limit"]
    if bad:
        print(f"  inputs and logs of the {bad} failing runs: {a.results}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

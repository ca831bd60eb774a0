#!/usr/bin/env python3
"""Runs the sanitizer build of qx2023 over damaged copies of the corpus.

    scripts/damage-campaign.py [--count 3000] [--seed 1] [--jobs 4] [--limit 10]

Makes the copies with scripts/damage.py from every input of ../shared/corpus the program reads
(DWG, DXF, DGN, DWF, XPS, PDF, raster images, and plot style tables, which go with a good
drawing as -CTB), and converts each with build/asan/app/qx2023 under a time limit into one of
the output formats of FORMATS, in turn. A run is a finding when it ends in a sanitizer report,
a signal or the time limit, when it changed its input, when it failed without saying why, or
when it reported success without writing a file. Those inputs and their logs are kept in the
result folder; the script exits 1 when there is any. It is a campaign to run by hand or on a
schedule: its full runs take many minutes. `--quick` makes it a check for a test run: only
endless loops count against the limit then, since the sanitizer build on a busy machine is slow.
"""
import argparse
import concurrent.futures
import hashlib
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

# The inputs the program reads: their extensions, the options they need, and the outputs they
# take ("drawing": every drawing output; "raster": what a raster input converts to).
INPUTS = {
    ".dwg": ([], "drawing"), ".dxf": ([], "drawing"), ".dgn": ([], "drawing"), ".dwf": ([], "drawing"),
    ".xps": (["-TA=DWF"], "drawing"), ".pdf": ([], "drawing"),
    ".png": ([], "raster"), ".jpg": ([], "raster"), ".tif": ([], "raster"),
}
# Plot style tables are damaged too and go with this drawing to a picture or a PDF.
STYLE_TABLES = (".ctb", ".stb")
STYLE_DRAWING = "dwg/libredwg_example_2000.dwg"
STYLE_FORMATS = ("PNG", "PDF")

# The output formats: option, the output name given, the file the run writes, the kinds of
# input that take it, and the input extensions it is refused for (input and output the same).
FORMATS = [
    ("SVG", "out.svg", "out.svg", ("drawing", "raster"), ()),
    ("SVGZ", "out.svg", "out.svgz", ("drawing", "raster"), ()),
    ("SSVG", "out.svg", "out.svg", ("drawing",), ()),
    ("EXT", "out.svg", "out.extents", ("drawing",), ()),
    ("PDF", "out.pdf", "out.pdf", ("drawing", "raster"), ()),
    ("PNG", "out.png", "out.png", ("drawing",), ()),
    ("JPG", "out.jpg", "out.jpg", ("drawing",), ()),
    ("GIF", "out.gif", "out.gif", ("drawing",), ()),
    ("TIFF", "out.tif", "out.tif", ("drawing",), ()),
    ("CCITT", "out.tif", "out.tif", ("drawing",), ()),
    ("CALS", "out.cal", "out.cal", ("drawing",), ()),
    ("DXF", "out.dxf", "out.dxf", ("drawing",), (".dxf",)),
    ("DWG", "out.dwg", "out.dwg", ("drawing",), (".dwg",)),
]

VERDICTS = ("converted", "refused", "sanitizer", "signal", "limit", "changed", "silent", "no file")
FINDINGS = VERDICTS[2:]


def formats_for(extension):
    kind = INPUTS[extension][1]
    return [f for f in FORMATS if kind in f[3] and extension not in f[4]]


def corpus_files(corpus):
    found = []
    for folder, _, names in sorted(os.walk(corpus)):
        for name in sorted(names):
            ext = os.path.splitext(name)[1].lower()
            if ext in INPUTS or ext in STYLE_TABLES:
                found.append(os.path.join(folder, name))
    return found


EZDXF_READ = "import sys, ezdxf\ntry:\n    ezdxf.readfile(sys.argv[1])\nexcept Exception as e:\n    print(type(e).__name__, e)\n    sys.exit(1)\n"


def ezdxf_refusal(path):
    """Why python3-ezdxf refuses a written DXF, or None when it reads it."""
    try:
        p = subprocess.run(["/usr/bin/python3", "-c", EZDXF_READ, path], capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "ezdxf took over 120 s"
    return (p.stdout.strip().splitlines() or ["exit %d" % p.returncode])[-1] if p.returncode else None


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def plan_runs(copies, corpus):
    """One run a copy: (copy, command arguments after the binary, format, written file name)."""
    runs, turn, order = [], {}, {}
    for target, source, _ in copies:
        ext = os.path.splitext(target)[1].lower()
        # Each input takes the formats in turn, the inputs starting at different ones.
        k = turn[source] = turn.get(source, order.setdefault(source, len(order)) - 1) + 1
        if ext in STYLE_TABLES:
            fmt = STYLE_FORMATS[k % len(STYLE_FORMATS)]
            drawing = os.path.join(corpus, STYLE_DRAWING)
            written = "out." + fmt.lower()
            # The table is looked up by name in the working directory, where the copy is put.
            runs.append((target, [drawing, written, f"-F={fmt}", "-CTB=" + os.path.basename(target)], fmt, written))
            continue
        choices = formats_for(ext)
        fmt, given, written, _, _ = choices[k % len(choices)]
        runs.append((target, [target, given, f"-F={fmt}"] + INPUTS[ext][0], fmt, written))
    return runs


def convert(binary, run, work, limit, check_dxf):
    target, args, fmt, written = run
    out_dir = tempfile.mkdtemp(prefix="run-", dir=work)
    if args[-1].startswith("-CTB="):
        shutil.copy(target, out_dir)
    # The inputs of the run: the copy, and for a plot style table also the drawing it goes with.
    inputs = [target] + [a for a in args[:1] if a != target]
    before = [sha256(f) for f in inputs]
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0:exitcode=99"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    env["LSAN_OPTIONS"] = f"suppressions={ROOT}/tests/lsan.supp:print_suppressions=0"
    start = time.monotonic()
    # A build relinking the binary meanwhile makes it briefly unavailable: wait for it.
    for attempt in range(30):
        try:
            p = subprocess.Popen([binary] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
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
    out = os.path.join(out_dir, written)
    wrote = os.path.exists(out) and os.path.getsize(out) > 0
    refusal = ezdxf_refusal(out) if check_dxf and fmt == "DXF" and wrote else None
    changed = [sha256(f) for f in inputs] != before
    shutil.rmtree(out_dir, ignore_errors=True)
    if status is None:
        verdict = "limit"
    elif any(m in log for m in SANITIZER_MARKS):
        verdict = "sanitizer"
    elif status < 0 or "Error: signal " in log:
        verdict = "signal"
    elif changed:
        verdict = "changed"
    elif status == 0:
        verdict = "converted" if wrote else "no file"
    else:
        verdict = "refused" if log.strip() else "silent"
    return target, fmt, status, seconds, verdict, log, refusal


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--limit", type=float, default=10.0, help="seconds a run may take")
    ap.add_argument("--quick", action="store_true", help="a test run: the limit only catches endless loops")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/asan/app/qx2023"))
    ap.add_argument("--corpus", default=os.path.join(ROOT, "../shared/corpus"))
    ap.add_argument("--results", default=os.path.join(ROOT, "build/damage-campaign"))
    ap.add_argument("--ezdxf", action="store_true", help="also count written DXF files python3-ezdxf refuses")
    a = ap.parse_args()
    if a.quick:
        a.limit = max(a.limit, 120.0)
    if not os.access(a.binary, os.X_OK):
        sys.exit(f"{a.binary} is missing: build the asan preset first")
    files = corpus_files(a.corpus)
    if not files:
        sys.exit(f"no inputs in {a.corpus}")
    work = tempfile.mkdtemp(prefix="qx-damage-")
    try:
        copies = damage.make_copies(files, a.count, a.seed, os.path.join(work, "in"))
        runs = plan_runs(copies, os.path.abspath(a.corpus))
        shutil.rmtree(a.results, ignore_errors=True)
        os.makedirs(a.results)
        notes = {target: note for target, _, note in copies}
        counts = {v: 0 for v in VERDICTS}
        by_format = {}
        slowest = (0.0, "")
        exits = {}
        refused = []
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            jobs = [pool.submit(convert, a.binary, run, work, a.limit, a.ezdxf) for run in runs]
            for job in concurrent.futures.as_completed(jobs):
                path, fmt, status, seconds, verdict, log, refusal = job.result()
                if refusal:
                    refused.append((os.path.basename(path), refusal))
                counts[verdict] += 1
                row = by_format.setdefault(fmt, {v: 0 for v in VERDICTS})
                row[verdict] += 1
                exits[status] = exits.get(status, 0) + 1
                slowest = max(slowest, (seconds, os.path.basename(path)))
                if verdict in FINDINGS:
                    name = os.path.basename(path)
                    shutil.copy(path, os.path.join(a.results, name))
                    with open(os.path.join(a.results, name + ".log"), "w") as f:
                        f.write(f"{verdict} -F={fmt} status {status} after {seconds:.1f}s\n{notes[path]}\n\n{log}")
                    print(f"{verdict}: {name} -F={fmt} ({notes[path]})", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{a.count} damaged copies of {len(files)} inputs, seed {a.seed}, limit {a.limit:g}s:")
    print("  " + ", ".join(f"{k} {v}" for k, v in counts.items()))
    for fmt in sorted(by_format):
        print(f"  -F={fmt}: " + ", ".join(f"{k} {v}" for k, v in by_format[fmt].items() if v))
    print("  exit statuses: " + ", ".join(f"{k}: {v}" for k, v in sorted(exits.items(), key=lambda kv: str(kv[0]))))
    print(f"  slowest run {slowest[0]:.1f}s ({slowest[1]})")
    if a.ezdxf:
        print(f"  written DXF files ezdxf refuses: {len(refused)}")
        for name, why in sorted(refused):
            print(f"    {name}: {why}")
    bad = sum(counts[v] for v in FINDINGS)
    if bad:
        print(f"  inputs and logs of the {bad} failing runs: {a.results}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

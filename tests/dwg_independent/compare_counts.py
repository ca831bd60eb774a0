#!/usr/bin/env python3
"""Entity counts per kind of DWG files, by our reader and by an independent one.

The independent reader is the npm package @mlightcad/libredwg-web (a WebAssembly build of an open
DWG library) under node: count_entities.mjs beside this script prints its counts as JSON.
Ours come from qxdump's block lines (C and S: every entity of every block, with the vertices,
attributes and sequence ends), printed here in the same JSON form (--ours FILE...).

The test (no --ours):
  1. every corpus DWG: the two readers agree, or the difference is listed in KNOWN below with
     its reason (a baseline on files that AutoCAD and others wrote);
  2. every file a writer of ours makes from a corpus DWG (WRITERS below): the independent reader
     sees in the copy what it sees in the original, and what our reader sees in the copy; a writer
     that keeps the drawing as it is (same_dump) must also give the same qxdump text.

The install script installs the package (npm ci in this folder). Exit codes: 0 all agree,
1 a difference, 77 node or the package is missing.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
NODE_SCRIPT = os.path.join(HERE, "count_entities.mjs")
PAGED_IDS = (b"AC1018", b"AC1024", b"AC1027", b"AC1032")

# Writers of ours whose files the independent reader must read. Each gives the command that
# writes `dst` from the corpus file `src`, the version ids of the sources it takes, and whether
# the copy must dump exactly as the source does. Add a writer here to check the files it makes.
# A writer that says what it left out ("left out: KIND n" lines) is held to the source's counts
# without those kinds. A writer that encodes the objects anew (not keeps_bytes) is held to what
# our reader sees in the source where the independent reader misreads the source (KNOWN).
ALL_IDS = (b"AC1012", b"AC1014", b"AC1015", b"AC1018", b"AC1021", b"AC1024", b"AC1027", b"AC1032")
WRITERS = [
    {
        "name": "repacked",  # the named sections packed again by our R2004 container writer
        "command": lambda tools, src, dst: [tools["qxrepack"], src, dst],
        "sources": PAGED_IDS,
        "same_dump": True,
        # The objects' bytes are the source's: what the independent reader misses in the
        # source (KNOWN) it misses in the copy too.
        "keeps_bytes": True,
    },
    {
        "name": "saved_as_r2000",  # our DWG writer, every drawing as AC1015
        "command": lambda tools, src, dst: [tools["qxdwgwrite"], src, dst, "AC1015"],
        "sources": ALL_IDS,
        "same_dump": False,
    },
    {
        "name": "saved_in_own_version",  # our DWG writer, each drawing in its own version where it writes it
        "command": lambda tools, src, dst: [tools["qxdwgwrite"], src, dst],
        "sources": ALL_IDS,
        "same_dump": False,
    },
    {
        "name": "saved_as_r2018",  # our DWG writer, drawings of 2007 to 2013 as AC1032, their proxies moved
        "command": lambda tools, src, dst: [tools["qxdwgwrite"], src, dst, "AC1032"],
        "sources": (b"AC1021", b"AC1024", b"AC1027"),
        "same_dump": False,
    },
]

# Corpus files whose counts differ between the readers: the counts (ours, independent) kind by
# kind, and the reason. A difference not listed fails the test; so does a listed one that went
# away (mend the list then). The same difference is expected on the copies of the file.
KNOWN = {
    "acadsharp_sample_AC1018.dwg": {
        "kinds": {"ACAD_TABLE": (2, 0), "IMAGE": (1, 0), "MESH": (2, 0), "MULTILEADER": (15, 0),
                  "PDFUNDERLAY": (1, 0), "WIPEOUT": (1, 0)},
        # An R2004 file saved by a recent AutoCAD. The independent reader finds no entity of
        # these numbered classes in it (it does in the other versions of the same sample). Its
        # class records carry the application's version as BL (values above 255), where the
        # format description gives BS before R2007; our reader reads BL, and this is the likely
        # cause.
        "reason": "the independent reader misses the entities of this file's numbered classes",
    },
}
# Corpus files our reader declines on purpose, with the reason; the independent reader reads them.
NOT_READ_BY_OURS = {
    "libredwg_r10_entities.dwg": "DWG before R13 (AC1006) is not read by our reader",
    "libredwg_r11_ACEB10.dwg": "DWG before R13 (AC1009) is not read by our reader",
    "libredwg_r2.10_entities.dwg": "DWG before R13 (AC2.10) is not read by our reader",
}


def version_id(path):
    with open(path, "rb") as f:
        return f.read(6)


def run_qxdump(qxdump, path):
    r = subprocess.run([qxdump, path], capture_output=True, text=True,
                       env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    return r.returncode, r.stdout, r.stderr


def our_counts(qxdump, path):
    """Our reader's counts: the C and S lines of qxdump summed over the blocks."""
    rc, out, err = run_qxdump(qxdump, path)
    if rc != 0:
        return {"error": err.strip() or "qxdump exited with %d" % rc}
    counts = Counter()
    for line in out.splitlines():
        if line.startswith(("C ", "S ")):
            # C "<block>" KIND n: the block name is quoted and may hold spaces.
            rest = line[2:]
            end = rest.rfind('" ')
            kind, n = rest[end + 2:].rsplit(" ", 1)
            counts[kind] += int(n)
    return {"counts": dict(sorted(counts.items()))}


def independent_counts(paths):
    if not paths:
        return {}
    r = subprocess.run(["node", NODE_SCRIPT] + [os.path.abspath(p) for p in paths], capture_output=True, text=True, cwd=HERE)
    if r.returncode != 0:
        raise RuntimeError("count_entities.mjs failed: " + r.stderr[-2000:])
    got = json.loads(r.stdout)
    return {p: got[os.path.abspath(p)] for p in paths}


def differences(a, b):
    """{kind: (a's count, b's count)} where two count results differ."""
    if "error" in a or "error" in b:
        return {"(reading)": (a.get("error", "read"), b.get("error", "read"))}
    ca, cb = a["counts"], b["counts"]
    return {k: (ca.get(k, 0), cb.get(k, 0)) for k in sorted(set(ca) | set(cb)) if ca.get(k, 0) != cb.get(k, 0)}


def without(result, kinds):
    """A count result less the kinds a writer left out."""
    if "error" in result or not kinds:
        return result
    return {"counts": {k: n for k, n in result["counts"].items() if k not in kinds}}


def describe(diff):
    return ", ".join("%s %s/%s" % (k, x, y) for k, (x, y) in diff.items())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--qxdump", required=True)
    ap.add_argument("--qxrepack")
    ap.add_argument("--qxdwgwrite")
    ap.add_argument("--corpus", default="../shared/corpus")
    ap.add_argument("--ours", nargs="+", metavar="FILE", help="only print our reader's counts of these files")
    ap.add_argument("--keep", metavar="DIR", help="keep the written files here")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()

    if args.ours:
        print(json.dumps({p: our_counts(args.qxdump, p) for p in args.ours}, indent=1))
        return 0
    if shutil.which("node") is None or not os.path.isdir(os.path.join(HERE, "node_modules", "@mlightcad", "libredwg-web")):
        print("node or @mlightcad/libredwg-web is missing: run scripts/install-deps.sh", file=sys.stderr)
        return 77

    tools = {"qxdump": args.qxdump, "qxrepack": args.qxrepack, "qxdwgwrite": args.qxdwgwrite}
    dwg_dir = os.path.join(args.corpus, "dwg")
    corpus = sorted(os.path.join(dwg_dir, n) for n in os.listdir(dwg_dir) if n.lower().endswith(".dwg"))
    work = args.keep or tempfile.mkdtemp(prefix="qx_dwg_independent_")
    os.makedirs(work, exist_ok=True)
    failures = []

    # The files each writer makes.
    written = []  # (writer, source, copy)
    for w in WRITERS:
        for src in corpus:
            if version_id(src) not in w["sources"]:
                continue
            dst = os.path.join(work, w["name"] + "_" + os.path.basename(src))
            r = subprocess.run(w["command"](tools, src, dst), capture_output=True, text=True)
            if r.returncode != 0 or not os.path.isfile(dst):
                failures.append("%s: the writer %s failed: %s" % (src, w["name"], r.stderr.strip()))
                continue
            left_out = {}
            for line in r.stdout.splitlines():
                if line.startswith("left out: "):
                    kind, n = line[len("left out: "):].rsplit(" ", 1)
                    left_out[kind] = int(n)
            written.append((w, src, dst, left_out))

    everything = corpus + [dst for _, _, dst, _ in written]
    theirs = {}
    chunks = [everything[i::args.jobs] for i in range(args.jobs)]
    with ThreadPoolExecutor(args.jobs) as pool:
        for part in pool.map(independent_counts, chunks):
            theirs.update(part)
        ours = dict(zip(everything, pool.map(lambda p: our_counts(args.qxdump, p), everything)))

    compared = 0
    def listed(name):
        return KNOWN.get(name, {}).get("kinds", {})

    for src in corpus:
        name = os.path.basename(src)
        if name in NOT_READ_BY_OURS:
            if "error" not in ours[src] or "error" in theirs[src]:
                failures.append("%s: listed as read by the independent reader only, which no longer holds" % name)
            compared += 1
            continue
        diff = differences(ours[src], theirs[src])
        want = listed(name)
        if diff != want:
            failures.append("%s: ours/independent differ: %s (listed: %s)" % (name, describe(diff) or "none", describe(want) or "none"))
        compared += 1
    for w, src, dst, left_out in written:
        name = w["name"] + " " + os.path.basename(src)
        keeps = w.get("keeps_bytes", False)
        source = theirs[src] if keeps or not listed(os.path.basename(src)) else ours[src]
        diff = differences(without(source, left_out), theirs[dst])
        if diff:
            failures.append("%s: the independent reader sees another drawing in the copy: %s" % (name, describe(diff)))
        diff = differences(ours[dst], theirs[dst])
        if diff != (listed(os.path.basename(src)) if keeps else {}):
            failures.append("%s: ours/independent differ on the copy: %s" % (name, describe(diff) or "none"))
        if w["same_dump"]:
            a, b = run_qxdump(args.qxdump, src), run_qxdump(args.qxdump, dst)
            if a[0] != 0 or a[1] != b[1]:
                failures.append("%s: qxdump prints another dump of the copy" % name)
        compared += 1

    for f in failures:
        print("FAIL " + f)
    print("%d files compared, %d differences" % (compared, len(failures)))
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

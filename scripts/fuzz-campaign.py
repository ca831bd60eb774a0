#!/usr/bin/env python3
"""Runs every fuzz target side by side for a set time, on its seeds plus a corpus that grows
from run to run outside the repository.

  scripts/fuzz-campaign.py SECONDS [-j N] [--dir FOLDER] [--goal CPU_SECONDS] [--only NAME ...]

Each target runs SECONDS of wall time per round, N targets at a time (default: the cores). With
--goal the rounds go on until every chosen target has run that many CPU seconds in all. The
folder (default ~/.cache/qx2023-fuzz) keeps, per target, the grown corpus (<target>/corpus),
what libFuzzer found (<target>/artifacts) and its log; cpu-seconds.json in it adds up the CPU
seconds each target has had over every run. Every crash, timeout, leak and out-of-memory input
is copied into tests/fuzz_regressions/<target>/, which the sanitizer build's tests replay.
The exit status is 1 when something was found or a target stopped with an error of its own.
"""
import argparse
import concurrent.futures
import fcntl
import hashlib
import json
import os
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The leaks the tests and CI suppress (libraries' allocations kept for the life of the process,
# such as fontconfig's configuration) are suppressed here too, so that only ours are findings.
LEAK_ENV = dict(os.environ, LSAN_OPTIONS=f"suppressions={ROOT}/tests/lsan.supp:print_suppressions=0")
FINDING_KINDS = ("crash", "timeout", "oom", "leak")
# After a finding libFuzzer stops; the target starts again for the rest of its time, but a target
# that keeps failing at once is left alone rather than spun.
MAX_RESTARTS = 10


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("seconds", type=int, help="wall seconds per target and round")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, help="targets at a time")
    p.add_argument("--dir", type=Path, default=Path.home() / ".cache" / "qx2023-fuzz",
                   help="folder of the grown corpora and the CPU account")
    p.add_argument("--goal", type=int, default=0,
                   help="repeat rounds until each target has this many CPU seconds in all")
    p.add_argument("--only", nargs="+", default=[], help="these targets only")
    p.add_argument("--no-build", action="store_true", help="use the fuzz build as it stands")
    p.add_argument("--build-dir", type=Path, default=ROOT / "build" / "fuzz",
                   help="the fuzz preset's build folder (with fuzzers.txt)")
    p.add_argument("--regressions", type=Path, default=ROOT / "tests" / "fuzz_regressions",
                   help="where each target's findings are kept")
    p.add_argument("--build-jobs", type=int, default=0, help="build parallelism (default: --jobs)")
    p.add_argument("--timeout", type=int, default=10, help="seconds one input may take")
    p.add_argument("--rss-limit-mb", type=int, default=2048)
    return p.parse_args()


def build(jobs):
    subprocess.run(["cmake", "--preset", "fuzz"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "fuzz", "-j", str(jobs)], cwd=ROOT, check=True)


def targets(build_dir):
    listed = build_dir / "fuzzers.txt"
    if not listed.exists():
        sys.exit(f"{listed} is missing: build the fuzz preset first")
    out = []
    for line in listed.read_text().splitlines():
        if not line.strip():
            continue
        name, _, seeds = line.partition("\t")
        out.append((name, Path(seeds)))
    return out


class Account:
    """The CPU seconds per target, kept in a file that several campaigns may share."""

    def __init__(self, folder):
        self.path = folder / "cpu-seconds.json"
        self.lock = threading.Lock()

    def _locked(self, update=None):
        with self.lock, open(self.path.with_suffix(".lock"), "w") as guard:
            fcntl.flock(guard, fcntl.LOCK_EX)
            data = json.loads(self.path.read_text()) if self.path.exists() else {}
            if update:
                update(data)
                tmp = self.path.with_suffix(".tmp")
                tmp.write_text(json.dumps(data, indent=1, sort_keys=True) + "\n")
                tmp.replace(self.path)
            return data

    def get(self, name):
        return self._locked().get(name, 0.0)

    def add(self, name, seconds):
        def update(d):
            d[name] = round(d.get(name, 0.0) + seconds, 1)
        self._locked(update)

    def all(self):
        return self._locked()


def keep_findings(name, artifacts, regressions):
    """Copies each new finding into the regression folder, named by its content."""
    kept = []
    dest = regressions / name
    for f in sorted(artifacts.iterdir()):
        kind = f.name.split("-", 1)[0]
        if kind not in FINDING_KINDS or not f.is_file():
            continue
        digest = hashlib.sha1(f.read_bytes()).hexdigest()[:16]
        target = dest / f"{kind}-{digest}"
        if not target.exists():
            dest.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(f, target)
            kept.append(target)
        f.unlink()
    return kept


def run_target(name, seeds, args, account):
    exe = args.build_dir / "fuzz" / name
    home = args.dir / name
    corpus, artifacts = home / "corpus", home / "artifacts"
    corpus.mkdir(parents=True, exist_ok=True)
    artifacts.mkdir(parents=True, exist_ok=True)
    cmd = [str(exe), f"-timeout={args.timeout}", f"-rss_limit_mb={args.rss_limit_mb}",
           f"-artifact_prefix={artifacts}/", "-print_final_stats=1"]
    dictionary = Path(str(seeds) + ".dict")
    if dictionary.is_file():
        cmd.append(f"-dict={dictionary}")
    # New inputs go into the first folder only: the seeds stay as they are.
    cmd.append(str(corpus))
    if seeds.is_dir():
        cmd.append(str(seeds))
    end = time.monotonic() + args.seconds
    cpu, findings, restarts, failed = 0.0, [], 0, False
    with open(home / "log", "a") as log:
        while restarts <= MAX_RESTARTS:
            left = int(end - time.monotonic())
            if left < 1:
                break
            log.write(f"\n=== {time.strftime('%F %T')} {left}s\n")
            log.flush()
            # The work folder is a temporary one, so that a target writing files leaves none
            # behind in the tree.
            work = home / "cwd"
            work.mkdir(exist_ok=True)
            proc = subprocess.Popen(cmd + [f"-max_total_time={left}"], cwd=work, stdout=log,
                                    stderr=subprocess.STDOUT, env=LEAK_ENV)
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
            spent = usage.ru_utime + usage.ru_stime
            cpu += spent
            account.add(name, spent)
            found = keep_findings(name, artifacts, args.regressions)
            findings += found
            if proc.returncode == 0:
                break
            restarts += 1
            if not found:
                log.write(f"=== exit status {proc.returncode} without a finding\n")
                failed = True
                break
    return name, cpu, findings, failed


def main():
    args = parse_args()
    args.dir = args.dir.expanduser().resolve()
    args.build_dir = args.build_dir.resolve()
    args.regressions = args.regressions.resolve()
    args.dir.mkdir(parents=True, exist_ok=True)
    if not args.no_build:
        build(args.build_jobs or args.jobs)
    chosen = [t for t in targets(args.build_dir) if not args.only or t[0] in args.only]
    missing = set(args.only) - {n for n, _ in chosen}
    if missing:
        sys.exit("no such fuzz target: " + ", ".join(sorted(missing)))
    every = list(chosen)
    account = Account(args.dir)
    all_findings, failures = [], []
    while True:
        todo = [t for t in chosen if not args.goal or account.get(t[0]) < args.goal]
        if not todo:
            break
        # The targets with the least time so far go first.
        todo.sort(key=lambda t: account.get(t[0]))
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            jobs = [pool.submit(run_target, n, s, args, account) for n, s in todo]
            for job in concurrent.futures.as_completed(jobs):
                name, cpu, found, failed = job.result()
                all_findings += found
                if failed:
                    failures.append(name)
                print(f"{name}: {cpu:.0f} CPU s this run, {account.get(name):.0f} in all, "
                      f"{len(found)} new finding(s)" + (", stopped without a finding (see its log)" if failed else ""),
                      flush=True)
                for f in found:
                    print(f"  {f}", flush=True)
        if not args.goal:
            break
        # A target that cannot run would never reach the goal.
        chosen = [t for t in chosen if t[0] not in failures]
    totals = account.all()
    print("\nCPU seconds per target in all:")
    for name, _ in every:
        print(f"  {name:32} {totals.get(name, 0):8.0f}")
    return 1 if all_findings or failures else 0


if __name__ == "__main__":
    sys.exit(main())

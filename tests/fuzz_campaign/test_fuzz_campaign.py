#!/usr/bin/env python3
"""The fuzz campaign script against stand-in targets (fake_fuzzer.py under three names): what a
target finds is kept in the regression folder under its content's name, CPU seconds add up
over runs, a failing target restarts only after a finding, and nothing lands in the tree."""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
SCRIPT = HERE.parent.parent / "scripts" / "fuzz-campaign.py"
TARGETS = ("clean_fuzzer", "crashy_fuzzer", "broken_fuzzer")


class Campaign(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="qx_campaign_test_"))
        self.build = self.tmp / "build"
        (self.build / "fuzz").mkdir(parents=True)
        self.seeds = self.tmp / "seeds"
        lines = []
        for t in TARGETS:
            exe = self.build / "fuzz" / t
            shutil.copyfile(HERE / "fake_fuzzer.py", exe)
            exe.chmod(0o755)
            (self.seeds / t).mkdir(parents=True)
            (self.seeds / t / "seed").write_bytes(b"seed")
            lines.append(f"{t}\t{self.seeds / t}")
        (self.seeds / "clean_fuzzer.dict").write_text('"kw"\n')
        (self.build / "fuzzers.txt").write_text("\n".join(lines) + "\n")
        self.dir = self.tmp / "grown"
        self.regressions = self.tmp / "regressions"
        self.cwd = self.tmp / "cwd"
        self.cwd.mkdir()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    # The stand-ins end after a moment whatever time they are given; the campaign's time only
    # leaves room for the restart after a finding.
    def run_campaign(self, *extra):
        return subprocess.run([sys.executable, str(SCRIPT), "10", "-j", "3", "--no-build", "--dir", str(self.dir),
                               "--build-dir", str(self.build), "--regressions", str(self.regressions), *extra],
                              cwd=self.cwd, capture_output=True, text=True, timeout=120)

    def cpu(self):
        return json.loads((self.dir / "cpu-seconds.json").read_text())

    def test_findings_cpu_seconds_and_restarts(self):
        first = self.run_campaign()
        self.assertEqual(first.returncode, 1, first.stdout + first.stderr)
        # The crash is kept under its content's hash; a slow unit is no finding.
        kept = self.regressions / "crashy_fuzzer" / ("crash-" + hashlib.sha1(b"boom").hexdigest()[:16])
        self.assertEqual(kept.read_bytes(), b"boom")
        self.assertEqual(sorted(p.name for p in (self.regressions / "crashy_fuzzer").iterdir()), [kept.name])
        self.assertFalse((self.regressions / "clean_fuzzer").exists())
        # The finding leaves the artifacts, so that the next run's are told apart.
        self.assertEqual([p.name for p in (self.dir / "crashy_fuzzer" / "artifacts").iterdir()], ["slow-unit-99"])
        # The crashing target ran again after its finding; the broken one once only.
        runs = lambda t: (self.dir / t / "corpus" / "runs.txt").read_text().splitlines()
        self.assertEqual(len(runs("crashy_fuzzer")), 2)
        self.assertEqual(len(runs("broken_fuzzer")), 1)
        self.assertIn("stopped without a finding", first.stdout)
        # Seeds come after the grown corpus, and a dictionary beside them is given.
        args = runs("clean_fuzzer")[0].split()
        self.assertIn(f"-dict={self.seeds / 'clean_fuzzer.dict'}", args)
        self.assertLess(args.index(str(self.dir / "clean_fuzzer" / "corpus")), args.index(str(self.seeds / "clean_fuzzer")))
        self.assertEqual(sorted(p.name for p in (self.seeds / "clean_fuzzer").iterdir()), ["seed"])
        # Stray files stay in the target's own folder, not where the campaign was started.
        self.assertEqual(list(self.cwd.iterdir()), [])
        self.assertTrue((self.dir / "clean_fuzzer" / "cwd" / "stray-file").exists())

        spent = self.cpu()
        self.assertEqual(sorted(spent), sorted(TARGETS))
        self.assertTrue(all(v >= 0.2 for v in spent.values()), spent)
        # A second campaign adds to the account; the mended crash is not found again.
        second = self.run_campaign("--only", "clean_fuzzer", "crashy_fuzzer")
        self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
        again = self.cpu()
        for t in ("clean_fuzzer", "crashy_fuzzer"):
            self.assertGreater(again[t], spent[t])
        self.assertEqual(again["broken_fuzzer"], spent["broken_fuzzer"])

    def test_goal_repeats_rounds_until_each_target_has_its_cpu_seconds(self):
        result = self.run_campaign("--only", "clean_fuzzer", "--goal", "1")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertGreaterEqual(self.cpu()["clean_fuzzer"], 1)

    def test_unknown_target_is_refused(self):
        result = self.run_campaign("--only", "no_such_fuzzer")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no_such_fuzzer", result.stderr)


if __name__ == "__main__":
    unittest.main()

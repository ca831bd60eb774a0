#!/usr/bin/env python3
"""Writes each corpus drawing with qxdxfwrite in every version and reads the result with ezdxf.

usage: check_written_ezdxf.py <qxdxfwrite> <folder> [versions...]

For each drawing ezdxf reads: every written file must load in ezdxf, its audit must report no
more errors than the source's, and for versions from AC1018 on (which hold all the corpus's
kinds) the entity counts by kind and block must equal the source's.
Exit code 0 when all hold, 1 otherwise; 2 when the folder is missing or ezdxf reads none of its
drawings (a check with nothing to check fails).
"""
import os
import subprocess
import sys
import tempfile

import ezdxf

VERSIONS = ["AC1009", "AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"]


def counts(doc):
    out = {}
    for blk in doc.blocks:
        for e in blk:
            key = (blk.name.lower(), e.dxftype())
            out[key] = out.get(key, 0) + 1
    return out


def audit_errors(doc):
    try:
        return len(doc.audit().errors)
    except Exception:  # an audit that cannot finish counts as many errors
        return 10 ** 6


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    tool, folder = sys.argv[1], sys.argv[2]
    versions = sys.argv[3:] or VERSIONS
    if not os.path.isdir(folder):
        print(f"no folder {folder}")
        return 2
    sources = []
    for root, _, files in os.walk(folder):
        sources += [os.path.join(root, f) for f in files if f.lower().endswith(".dxf")]
    failed = checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        for src in sorted(sources):
            try:
                source = ezdxf.readfile(src)
            except Exception as exc:
                # ezdxf cannot read the source; the model's own round trip covers it
                print(f"skip {src}: ezdxf cannot read the source: {exc}")
                continue
            checked += 1
            src_errors = audit_errors(source)
            src_counts = counts(source)
            for v in versions:
                out = os.path.join(tmp, f"{os.path.basename(src)}.{v}.dxf")
                run = subprocess.run([tool, src, out, v], capture_output=True, text=True)
                problems = []
                if run.returncode != 0:
                    problems.append(f"qxdxfwrite failed: {run.stderr.strip()}")
                else:
                    try:
                        doc = ezdxf.readfile(out)
                    except Exception as exc:
                        problems.append(f"ezdxf cannot read it: {exc}")
                        doc = None
                    if doc is not None:
                        errors = audit_errors(doc)
                        if errors > src_errors:
                            problems.append(f"audit: {errors} errors, source {src_errors}")
                        if v >= "AC1018":
                            got = counts(doc)
                            for key in sorted(set(got) | set(src_counts)):
                                if got.get(key, 0) != src_counts.get(key, 0):
                                    problems.append(f"count {key}: {got.get(key, 0)}, source {src_counts.get(key, 0)}")
                if problems:
                    failed += 1
                    print(f"FAIL {src} as {v}:")
                    for p in problems[:10]:
                        print("   ", p)
                else:
                    print(f"ok   {src} as {v}")
    if checked == 0:
        print(f"no drawing of {folder} that ezdxf reads: nothing was checked")
        return 2
    print(f"{checked} of {len(sources)} drawings checked, {failed} failures")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the code's folders depend on each other one way only.

The system's folders stand in this order, top to bottom; a folder may include and link only
folders below it:
    app, output, vectorize, translators, compare, services, common, kit
Inside the kit each layer may use only the layers it builds on (kit.md's table). Reads every
#include "..." of the C++ sources and the library links of every folder's CMakeLists.txt; prints
each edge that goes the wrong way and exits 1 when there is one.
"""
import os
import re
import sys

SYSTEM = ["app", "output", "vectorize", "translators", "compare", "services", "common"]
# What each kit layer builds on directly (the closure is allowed).
KIT_USES = {
    "core": [],
    "ge": ["core"],
    "db": ["core", "ge"],
    "dxf": ["db"],
    "dwg": ["db"],
    "fonts": ["core", "ge"],
    "gi": ["db", "fonts"],
    "gs": ["gi"],
    "render": ["gs"],
    "import": ["db"],
}
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")


def kit_closure(layer):
    seen, todo = set(), [layer]
    while todo:
        for used in KIT_USES.get(todo.pop(), []):
            if used not in seen:
                seen.add(used)
                todo.append(used)
    return seen


def folder_of(root, path):
    rel = os.path.relpath(path, root).split(os.sep)
    if rel[0] == "kit" and len(rel) > 1:
        return "kit/" + rel[1]
    return rel[0]


def allowed(src, dst):
    """Whether folder src may use folder dst."""
    if src == dst:
        return True
    if src.startswith("kit/"):
        if not dst.startswith("kit/"):
            return False
        return dst[4:] in kit_closure(src[4:])
    if src in SYSTEM:
        if dst.startswith("kit/"):
            return True
        if dst in SYSTEM:
            return SYSTEM.index(dst) > SYSTEM.index(src)
    return False


def header_index(root, folders):
    """Header file name -> the folders that hold a header of that name."""
    index = {}
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".h", ".hpp", ".inc")):
                    rel = os.path.relpath(os.path.join(dirpath, name), root)
                    index.setdefault(name, set()).add(folder_of(root, os.path.join(root, rel)))
                    index.setdefault(rel, set()).add(folder_of(root, os.path.join(root, rel)))
    return index


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    folders = SYSTEM + ["kit/" + k for k in KIT_USES]
    folders = [f for f in folders if os.path.isdir(os.path.join(root, f))]
    if "app" not in folders or "kit/core" not in folders:
        print("check_layers: %s does not look like the project's root" % root)
        return 2
    index = header_index(root, folders)
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
    wrong = []
    checked = 0
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(dirpath, name)
                src = folder_of(root, path)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = include.match(line)
                        if not m:
                            continue
                        checked += 1
                        target = m.group(1)
                        local = os.path.normpath(os.path.join(dirpath, target))
                        if os.path.exists(local):
                            owners = {folder_of(root, local)}
                        else:
                            owners = index.get(target) or index.get(os.path.basename(target)) or set()
                        # A name found in the including folder itself is that folder's own header.
                        if src in owners:
                            continue
                        for dst in sorted(owners):
                            if not allowed(src, dst):
                                wrong.append("%s:%d includes %s (%s uses %s)" %
                                             (os.path.relpath(path, root), number, target, src, dst))
    # Library links: every qx_* / kit_* name a folder's CMakeLists.txt links must lie below it.
    library_folder = {"qx_" + f: f for f in SYSTEM}
    library_folder.update({"kit_" + k: "kit/" + k for k in KIT_USES})
    link = re.compile(r"\b(qx_[a-z_]+|kit_[a-z]+)\b")
    for folder in folders:
        cmake = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(cmake):
            continue
        with open(cmake, encoding="utf-8") as f:
            text = f.read()
        if "LINK_INTERFACE_MULTIPLICITY" in text:
            wrong.append("%s: LINK_INTERFACE_MULTIPLICITY (libraries that link each other)" % os.path.relpath(cmake, root))
        code = "\n".join(line.split("#", 1)[0] for line in text.splitlines())
        for m in link.finditer(code):
            dst = library_folder.get(m.group(1))
            if dst and not allowed(folder, dst):
                wrong.append("%s: links %s (%s uses %s)" % (os.path.relpath(cmake, root), m.group(1), folder, dst))
    if checked == 0:
        print("check_layers: no #include lines found under %s" % root)
        return 2
    for line in wrong:
        print(line)
    print("%d include lines checked, %d going the wrong way" % (checked, len(wrong)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

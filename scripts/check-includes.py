#!/usr/bin/env python3
"""Fails when an include crosses the layering: the recorder module compiles
against host/ only, its folders and the editor's parts each use only the
parts below them (docs/architecture.md). Every project include must name its
folder."""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)

# What each part may include, besides itself and host/. The recorder module
# runs entry -> recorder -> macro -> document: the entry point drives the
# recorder, whose writer (macro/) writes through the macro controller.
ALLOWED = {
    "entry": {"recorder", "macro", "document"},
    "recorder": {"macro", "document"},
    "macro": {"document"},
    "document": set(),
    "resources": set(),
    "host": set(),
    # Every signal handler of the editor; below all its other parts.
    "editor/signals": set(),
    # Characters, lines and what is done to them; files and their safety;
    # the document and its undo; crash recovery over them.
    "editor/text": {"editor/signals"},
    "editor/files": {"editor/text", "editor/signals"},
    "editor/model": {"editor/text", "editor/files", "editor/signals"},
    "editor/recovery": {"editor/text", "editor/files", "editor/model", "editor/signals"},
    "editor/keys": {"editor/text", "editor/signals"},
    "editor/core": {"editor/text", "editor/files", "editor/model", "editor/recovery", "editor/keys", "editor/signals"},
    "editor/macros": {"editor/core", "editor/text", "editor/files", "editor/model", "editor/recovery", "editor/keys", "editor/signals"},
    "editor/commands": {"editor/core", "editor/macros", "editor/text", "editor/files", "editor/model", "editor/recovery", "editor/keys", "editor/signals"},
    "editor/session": {"editor/commands", "editor/core", "editor/text", "editor/files", "editor/model", "editor/recovery", "editor/keys", "editor/signals"},
    "editor/terminal": {"editor/core", "editor/text", "editor/files", "editor/model", "editor/recovery", "editor/keys", "editor/signals"},
    "editor/batch": {"editor/commands", "editor/macros", "editor/core", "editor/text", "editor/files", "editor/model", "editor/recovery", "editor/keys", "editor/signals"},
}

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def part_of(path: str) -> str:
    pieces = path.split("/")
    return "/".join(pieces[:2]) if pieces[0] == "editor" and len(pieces) > 2 else pieces[0]


problems = []
for source in sorted(list(root.rglob("*.cc")) + list(root.rglob("*.hh"))):
    relative = source.relative_to(root).as_posix()
    if relative.startswith(("build", ".git")):
        continue
    part = part_of(relative)
    # A new room must say what it may use, or nothing would check it.
    if part.startswith("editor/") and part not in ALLOWED:
        problems.append(f"{relative}: {part} is not a part the layering names")
    for name in include.findall(source.read_text(errors="replace")):
        if "/" not in name:
            problems.append(f"{relative}: include \"{name}\" does not name its folder")
            continue
        if not (root / name).is_file():
            problems.append(f"{relative}: include \"{name}\" is not a file of the project")
            continue
        target = part_of(name)
        if part in ALLOWED and target not in ALLOWED[part] | {part, "host"}:
            problems.append(f"{relative}: {part} may not include {name}")

for problem in problems:
    print(problem)
print(f"{len(problems)} layering problems" if problems else "includes follow the layering")
sys.exit(1 if problems else 0)

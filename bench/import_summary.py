#!/usr/bin/env python3
"""Turns the table of import_bench.sh (stdin) into one row per input: the
time at each size and the peak memory at the largest size."""
import sys

rows = {}
sizes = []
for line in sys.stdin:
    if not line.startswith("| ") or line.startswith("| Input"):
        continue
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    rows.setdefault(cells[0], []).append(cells)
    if cells[1] not in sizes:
        sizes.append(cells[1])
names = {
    "gift": "Import GIFT ([html] questions, 4 answers)",
    "aiken": "Import Aiken (CR LF, 4 answers)",
    "moodlexml": "Import Moodle XML (HTML in CDATA, 4 answers)",
    "csv": "Import CSV (\";\", 4 answers)",
    "cr": "Import of CR characters only",
    "onetext": "Import Moodle XML of one single text",
}
print("| Import | " + " | ".join(sizes) + f" | Peak memory at {sizes[-1]} | Result at {sizes[-1]} | Target |")
print("|---|" + "---|" * (len(sizes) + 3))
for kind, cells in rows.items():
    last = cells[-1]
    result = last[6].split(": ", 1)[-1]
    print(f"| {names.get(kind, kind)} | " + " | ".join(c[2] for c in cells) +
          f" | {last[4]} = {last[5]} file | {result} | linear, 4x file + constant |")

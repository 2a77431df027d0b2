#!/usr/bin/env python3
"""The fewest loose plates any build-ready layout of a landscape can have.

A column one plate tall has nothing on it, so its plate holds only if it also
covers a taller column's bottom cell. This script tiles the bottom layer of a
1 x 1 model exactly, as an integer program solved by CBC, with every plate of
the catalogue (src/model/PartCatalogue.h) and the rule that cells showing
their top or side keep their colour, and prints the fewest plates that cover
no taller column. Which colours parts are made in is left out, so the figure
is a floor: no layout does better.

Run by hand, not by the tests (needs coinor-cbc):
    build/src/cli/terrabrick-cli --seed 4 --ldraw one.ldr
    scripts/ground_minimum.py one.ldr
"""
import collections
import pathlib
import re
import subprocess
import sys
import tempfile

CATALOGUE = pathlib.Path(__file__).resolve().parent.parent / "src/model/PartCatalogue.h"


def plate_shapes():
    shapes = set()
    for m in re.finditer(r'PartKind\{"\w+", "[^"]*", (\d+), (\d+), kPlatePlates', CATALOGUE.read_text()):
        w, l = int(m.group(1)), int(m.group(2))
        shapes |= {(w, l), (l, w)}
    return shapes


def read_cells(path):
    """(row, column, plate unit) -> colour of the 1 x 1 model."""
    cells = {}
    for line in open(path):
        f = line.split()
        if len(f) < 15 or f[0] != "1":
            continue
        height = 1 if f[14].startswith("3024") else 3
        r, s, bottom = -int(f[2]) // 20, -int(f[4]) // 20, -int(f[3]) // 8 - height
        for z in range(bottom, bottom + height):
            cells[(r, s, z)] = int(f[1])
    return cells


def main():
    cells = read_cells(sys.argv[1])
    ground = {(r, s) for (r, s, z) in cells if z == 0}
    tall = {(r, s) for (r, s) in ground if (r, s, 1) in cells}

    def shows(r, s):
        return (r, s) not in tall or any(n not in ground for n in ((r - 1, s), (r + 1, s), (r, s - 1), (r, s + 1)))

    plates = []  # (cells, holds)
    for (h, w) in plate_shapes():
        for (a, b) in ground:
            box = [(x, y) for x in range(a, a + h) for y in range(b, b + w)]
            if any(c not in ground for c in box):
                continue
            if len({cells[(x, y, 0)] for (x, y) in box if shows(x, y)}) > 1:
                continue
            plates.append((box, any(c in tall for c in box)))
    covering = collections.defaultdict(list)
    for i, (box, _) in enumerate(plates):
        for c in box:
            covering[c].append(i)
    with tempfile.TemporaryDirectory() as folder:
        lp, solution = pathlib.Path(folder, "ground.lp"), pathlib.Path(folder, "ground.sol")
        with open(lp, "w") as out:
            # Loose plates first; fewer plates in all only breaks ties.
            out.write("Minimize\n obj: " + " + ".join(
                f"{1 if holds else 100000} x{i}" for i, (_, holds) in enumerate(plates)) + "\nSubject To\n")
            for (r, s), ids in covering.items():
                out.write(f" c{r + 1000}_{s + 1000}: " + " + ".join(f"x{i}" for i in ids) + " = 1\n")
            out.write("Binary\n" + "".join(f" x{i}\n" for i in range(len(plates))) + "End\n")
        log = subprocess.run(["cbc", str(lp), "solve", "solu", str(solution)], capture_output=True, text=True).stdout
        if "Optimal solution found" not in log:
            sys.exit("cbc found no optimal tiling:\n" + log)
        chosen = [int(f[1][1:]) for f in (line.split() for line in open(solution))
                  if len(f) >= 3 and f[1].startswith("x") and float(f[2]) > 0.5]
    loose = sum(1 for i in chosen if not plates[i][1])
    print(f"{len(ground)} columns, {len(ground) - len(tall)} one plate tall: "
          f"at least {loose} loose plates ({len(chosen)} plates on the ground in that tiling)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Cuts the excerpts the brick data tests read from the full source tables.

The colour ids and the colours each part is made in (src/model/LDrawPalette.cpp,
src/model/PartColours.cpp) were taken from Rebrickable's elements.csv and
colors.csv (rebrickable.com/downloads) and BrickLink Studio's colour table
(CustomColorDefinition.txt, in Studio's installation). The tests check the
data against the rows it came from; this keeps only those rows, unchanged:

  elements.csv                the header and every element of our parts
  colors.csv                  the header and the colours of the palette
  CustomColorDefinition.txt   the header and every row of the palette's
                              BrickLink ids, in the table's order

and names the source and the date of the copy beside them (SOURCE.txt).

Run by hand when the data is taken again from newer tables:
    scripts/cut_brick_data.py FULL_TABLES_FOLDER 2026-06-28
The tests read tests/data/brick_data; TERRABRICK_BRICK_DATA still points them
at the full tables instead.
"""
import csv
import io
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
out = root / "tests" / "data" / "brick_data"


def palette_ids():
    text = (root / "src/model/LDrawPalette.cpp").read_text()
    rows = re.findall(r'LDrawColour\{(-?\d+), "[^"]*", 0x[0-9A-Fa-f]+, (-?\d+), (-?\d+)\}', text)
    return {int(r[1]) for r in rows} - {-1}, {int(r[2]) for r in rows} - {-1}


def part_ids():
    text = (root / "src/model/PartCatalogue.h").read_text()
    return set(re.findall(r'PartKind\{"(\w+)"', text))


def cut(source, target, keep):
    """Copies the header and the lines keep() accepts, bytes unchanged."""
    with open(source, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    kept = [lines[0]] + [line for line in lines[1:] if keep(line.decode("utf-8"))]
    target.write_bytes(b"".join(kept))
    return len(kept) - 1


def first_field(line, separator, index):
    fields = next(csv.reader(io.StringIO(line), delimiter=separator))
    return fields[index] if len(fields) > index else ""


def main():
    if len(sys.argv) != 3 or not re.fullmatch(r"\d{4}-\d{2}-\d{2}", sys.argv[2]):
        sys.exit("usage: cut_brick_data.py FULL_TABLES_FOLDER YYYY-MM-DD (the copy's date)")
    full = pathlib.Path(sys.argv[1])
    brick_link, rebrickable = palette_ids()
    parts = part_ids()
    out.mkdir(parents=True, exist_ok=True)
    counts = {
        "elements.csv": cut(full / "elements.csv", out / "elements.csv",
                            lambda line: first_field(line, ",", 1) in parts),
        "colors.csv": cut(full / "colors.csv", out / "colors.csv",
                          lambda line: first_field(line, ",", 0).isdigit() and
                          int(first_field(line, ",", 0)) in rebrickable),
        "CustomColorDefinition.txt": cut(
            full / "CustomColorDefinition.txt", out / "CustomColorDefinition.txt",
            lambda line: first_field(line, "\t", 1).isdigit() and
            int(first_field(line, "\t", 1)) in brick_link),
    }
    (out / "SOURCE.txt").write_text(
        f"Excerpts of the tables the brick data was taken from, copies of {sys.argv[2]},\n"
        "cut by scripts/cut_brick_data.py (rows unchanged, header first):\n"
        f"  elements.csv, colors.csv: Rebrickable, rebrickable.com/downloads\n"
        f"  CustomColorDefinition.txt: BrickLink Studio's colour table\n"
        + "".join(f"  {name}: {n} rows\n" for name, n in counts.items()))
    for name, n in counts.items():
        print(f"{name}: {n} rows")


if __name__ == "__main__":
    main()

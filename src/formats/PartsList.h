#pragma once
// The parts list written for buying: Rebrickable's CSV and BrickLink's wanted
// list, from a model's parts count.

#include "io/SafeFile.h"
#include "model/PartsCount.h"

namespace terrabrick {

// The list as Rebrickable imports it: one line per part and colour that
// occurs, by part (in kPartKinds order) and then LDraw colour code, under the
// header "Part,Color,Quantity,Description,LDraw colour": Rebrickable's part
// number and colour id and the quantity, then the part's name and the
// colour's LDraw name for the reader (the import ignores further columns); CR LF.
void WritePartsCsv(SafeFile& file, const PartsCount& counts);

// A BrickLink wanted list: <INVENTORY> with one <ITEM> of item type P per
// part and colour that occurs, in the order of the CSV list, its REMARKS the
// colour's LDraw name; CR LF.
void WriteBrickLinkXml(SafeFile& file, const PartsCount& counts);

}  // namespace terrabrick

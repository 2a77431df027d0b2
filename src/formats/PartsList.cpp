#include "formats/PartsList.h"

#include "formats/LineText.h"

namespace terrabrick {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Line buffers: the longest palette name is far below this.
constexpr std::size_t kMaxLine = 256;

template <typename... Pieces>
void WriteLine(SafeFile& file, const Pieces&... pieces) {
  char line[kMaxLine];
  char* const end = AppendPieces(line, pieces..., kLineEnd);
  file.Write(std::string_view(line, static_cast<std::size_t>(end - line)));
}

}  // namespace

void WritePartsCsv(SafeFile& file, const PartsCount& counts) {
  WriteLine(file, "Part,Color,Quantity,Description,LDraw colour");
  ForEachPartsEntry(counts, [&file](const PartKind& part, const LDrawColour& colour, std::uint64_t n) {
    WriteLine(file, part.id, ",", colour.rebrickableId, ",", n, ",", part.description, ",",
              colour.name);
  });
}

void WriteBrickLinkXml(SafeFile& file, const PartsCount& counts) {
  WriteLine(file, "<INVENTORY>");
  ForEachPartsEntry(counts, [&file](const PartKind& part, const LDrawColour& colour, std::uint64_t n) {
    // Colour names are letters and spaces: nothing to escape.
    WriteLine(file, "<ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>", part.id, "</ITEMID><COLOR>",
              colour.brickLinkId, "</COLOR><MINQTY>", n, "</MINQTY><REMARKS>", colour.name,
              "</REMARKS></ITEM>");
  });
  WriteLine(file, "</INVENTORY>");
}

}  // namespace terrabrick

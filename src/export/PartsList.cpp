#include "export/PartsList.h"

#include "export/LineText.h"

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

// Calls write(part, colour, quantity) for every entry with a count, in list order.
template <typename Write>
void ForEachEntry(const PartsCount& counts, Write write) {
  const auto palette = LDrawPalette();
  for (std::size_t part = 0; part < kPartKinds.size(); ++part)
    for (std::size_t k = 0; k < palette.size(); ++k)
      if (const std::uint64_t n = counts.Count(part, k); n > 0)
        write(kPartKinds[part], palette[k], n);
}

}  // namespace

void PartsCount::PutStack(const BrickElement& first, std::int32_t count) {
  counts_[first.Kind()][matcher_.Index(first.colour, first.Kind())] += static_cast<std::uint64_t>(count);
  total_ += static_cast<std::uint64_t>(count);
}

void PartsCount::Put(const PlacedPart& part) {
  ++counts_[part.kind][static_cast<std::size_t>(FindLDrawColour(part.colour) - LDrawPalette().data())];
  ++total_;
}

void WritePartsCsv(SafeFile& file, const PartsCount& counts) {
  WriteLine(file, "Part,Color,Quantity,Description,LDraw colour");
  ForEachEntry(counts, [&file](const PartKind& part, const LDrawColour& colour, std::uint64_t n) {
    WriteLine(file, part.id, ",", colour.rebrickableId, ",", n, ",", part.description, ",",
              colour.name);
  });
}

void WriteBrickLinkXml(SafeFile& file, const PartsCount& counts) {
  WriteLine(file, "<INVENTORY>");
  ForEachEntry(counts, [&file](const PartKind& part, const LDrawColour& colour, std::uint64_t n) {
    // Colour names are letters and spaces: nothing to escape.
    WriteLine(file, "<ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>", part.id, "</ITEMID><COLOR>",
              colour.brickLinkId, "</COLOR><MINQTY>", n, "</MINQTY><REMARKS>", colour.name,
              "</REMARKS></ITEM>");
  });
  WriteLine(file, "</INVENTORY>");
}

}  // namespace terrabrick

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

void PartsCount::Put(const BrickElement& element) {
  ++counts_[element.Kind()][matcher_.Index(element.colour)];
  ++total_;
}

void WritePartsCsv(SafeFile& file, const PartsCount& counts) {
  WriteLine(file, "Part,Description,Colour code,Colour name,Quantity");
  ForEachEntry(counts, [&file](const PartKind& part, const LDrawColour& colour, std::uint64_t n) {
    WriteLine(file, part.id, ",", part.description, ",", colour.code, ",", colour.name, ",", n);
  });
}

void WriteBrickLinkXml(SafeFile& file, const PartsCount& counts) {
  WriteLine(file, "<INVENTORY>");
  ForEachEntry(counts, [&file](const PartKind& part, const LDrawColour& colour, std::uint64_t n) {
    WriteLine(file, "<ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>", part.id, "</ITEMID><COLOR>",
              colour.brickLinkId, "</COLOR><MINQTY>", n, "</MINQTY></ITEM>");
  });
  WriteLine(file, "</INVENTORY>");
}

}  // namespace terrabrick

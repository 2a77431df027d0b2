#include "export/PartsList.h"

#include "export/LineText.h"

namespace terrabrick {

namespace {

// Line buffers: the longest palette name is far below this.
constexpr std::size_t kMaxLine = 256;

// Calls write(part, colour, quantity) for every entry with a count, in list order.
template <typename Write>
void ForEachEntry(const PartsCount& counts, Write write) {
  const auto palette = LDrawPalette();
  for (std::size_t part = 0; part < kBrickParts.size(); ++part)
    for (std::size_t k = 0; k < palette.size(); ++k)
      if (const std::uint64_t n = counts.Count(part, k); n > 0)
        write(kBrickParts[part], palette[k], n);
}

}  // namespace

void PartsCount::PutStack(const BrickElement& first, std::int32_t count) {
  counts_[first.brick ? 0 : 1][matcher_.Index(first.colour)] += static_cast<std::uint64_t>(count);
  total_ += static_cast<std::uint64_t>(count);
}

void WritePartsCsv(SafeFile& file, const PartsCount& counts) {
  file.Write("Part,Description,Colour code,Colour name,Quantity\r\n");
  ForEachEntry(counts, [&file](const BrickPart& part, const LDrawColour& colour,
                               std::uint64_t n) {
    char line[kMaxLine];
    char* p = AppendText(line, part.id);
    p = AppendText(p, ",");
    p = AppendText(p, part.description);
    p = AppendText(p, ",");
    p = AppendNumber(p, colour.code);
    p = AppendText(p, ",");
    p = AppendText(p, colour.name);
    p = AppendText(p, ",");
    p = AppendNumber(p, static_cast<long long>(n));
    p = AppendText(p, "\r\n");
    file.Write(std::string_view(line, static_cast<std::size_t>(p - line)));
  });
}

void WriteBrickLinkXml(SafeFile& file, const PartsCount& counts) {
  file.Write("<INVENTORY>\r\n");
  ForEachEntry(counts, [&file](const BrickPart& part, const LDrawColour& colour,
                               std::uint64_t n) {
    char line[kMaxLine];
    char* p = AppendText(line, "<ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>");
    p = AppendText(p, part.id);
    p = AppendText(p, "</ITEMID><COLOR>");
    p = AppendNumber(p, colour.brickLinkId);
    p = AppendText(p, "</COLOR><MINQTY>");
    p = AppendNumber(p, static_cast<long long>(n));
    p = AppendText(p, "</MINQTY></ITEM>\r\n");
    file.Write(std::string_view(line, static_cast<std::size_t>(p - line)));
  });
  file.Write("</INVENTORY>\r\n");
}

}  // namespace terrabrick

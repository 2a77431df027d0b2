#pragma once
// The LGO brick file: one text line per element, CR LF, no header or trailer.

#include <cstddef>
#include <string_view>

#include "io/SafeFile.h"
#include "model/BrickModel.h"

namespace terrabrick {

// The longest line: four numbers of at most 11 characters and the fixed fields.
inline constexpr std::size_t kMaxLgoLine = 96;

// Formats "B r s z 1 1 <height> <colour> 1 0 0 0 0" CR LF into out (at least
// kMaxLgoLine bytes), returns its length.
std::size_t FormatLgoLine(const BrickElement& element, char* out);

// Writes each element's line. The fields a column shares (r, s, colour) are
// formatted once per column: the heaviest models have thousands of lines per
// column.
class LgoSink : public ElementSink {
 public:
  explicit LgoSink(SafeFile& file) : file_(file) {}
  void Put(const BrickElement& element) override;

 private:
  SafeFile& file_;
  BrickElement column_{0, 0, 0, false, 0};
  bool haveColumn_ = false;
  char head_[32];  // "B r s "
  std::size_t headSize_ = 0;
  char tail_[32];  // "colour 1 0 0 0 0" CR LF
  std::size_t tailSize_ = 0;
};

}  // namespace terrabrick

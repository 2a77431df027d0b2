#pragma once
// The LGO brick file: one text line per element, CR LF, no header or trailer.

#include <string_view>

#include "export/BrickModel.h"
#include "export/SafeFile.h"

namespace terrabrick {

// Formats "B r s z 1 1 <height> <colour> 1 0 0 0 0" into out, returns its length.
std::size_t FormatLgoLine(const BrickElement& element, char* out);

class LgoSink : public ElementSink {
 public:
  explicit LgoSink(SafeFile& file) : file_(file) {}
  void Put(const BrickElement& element) override;

 private:
  SafeFile& file_;
};

}  // namespace terrabrick

#include "formats/LgoWriter.h"

#include "formats/LineText.h"

namespace terrabrick {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A line is head, middle, tail.
char* Head(char* out, const BrickElement& element) {
  char* p = AppendText(out, "B ");
  p = AppendNumber(p, element.r);
  *p++ = ' ';
  p = AppendNumber(p, element.s);
  *p++ = ' ';
  return p;
}

char* Middle(char* out, const BrickElement& element) {
  // Footprint 1 x 1, then the height in plate units.
  char* p = AppendText(AppendNumber(out, element.z), " 1 1 ");
  return AppendText(AppendNumber(p, element.Height()), " ");
}

char* Tail(char* out, const BrickElement& element) {
  return AppendText(AppendText(AppendNumber(out, element.colour), " 1 0 0 0 0"), kLineEnd);
}

}  // namespace

std::size_t FormatLgoLine(const BrickElement& element, char* out) {
  return static_cast<std::size_t>(Tail(Middle(Head(out, element), element), element) - out);
}

void LgoSink::Put(const BrickElement& element) {
  if (!haveColumn_ || element.r != column_.r || element.s != column_.s ||
      element.colour != column_.colour) {
    column_ = element;
    haveColumn_ = true;
    headSize_ = static_cast<std::size_t>(Head(head_, element) - head_);
    tailSize_ = static_cast<std::size_t>(Tail(tail_, element) - tail_);
  }
  char* const line = file_.Reserve(kMaxLgoLine);
  char* p = AppendText(line, std::string_view(head_, headSize_));
  p = Middle(p, element);
  p = AppendText(p, std::string_view(tail_, tailSize_));
  file_.Advance(static_cast<std::size_t>(p - line));
}

}  // namespace terrabrick

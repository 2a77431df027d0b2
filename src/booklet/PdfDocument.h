#pragma once
// A PDF file drawn with cairo and streamed into a SafeFile page by page, so
// a booklet of any length takes the memory of one page. Write errors in
// cairo's output callback are kept and rethrown after the page, never thrown
// through cairo.

#include <cairo.h>

#include <exception>

#include "booklet/BookletLayout.h"
#include "io/SafeFile.h"

namespace terrabrick {

class PdfDocument {
 public:
  PdfDocument(SafeFile& file, PageSize page, const char* title);
  ~PdfDocument();  // without Finish, the document is abandoned unwritten
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  cairo_t* Context() const { return cr_; }
  PageSize Page() const { return page_; }
  // Ends the page and sends it to the file; fails as the file's write did.
  void ShowPage();
  // Writes the fonts, the cross-reference table and the trailer.
  void Finish();

 private:
  static cairo_status_t WriteBytes(void* closure, const unsigned char* data, unsigned length);
  void Check();

  SafeFile& file_;
  PageSize page_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::exception_ptr error_;
  bool abandoned_ = false;
};

}  // namespace terrabrick

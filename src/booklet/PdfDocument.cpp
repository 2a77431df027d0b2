#include "booklet/PdfDocument.h"

#include <cairo-pdf.h>

#include <string>
#include <string_view>

#include "terrain/Arithmetic.h"

namespace terrabrick {

PdfDocument::PdfDocument(SafeFile& file, PageSize page, const char* title)
    : file_(file), page_(page) {
  surface_ = cairo_pdf_surface_create_for_stream(&PdfDocument::WriteBytes, this, page.width,
                                                 page.height);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "terrabrick");
  // No creation time: the same landscape and settings give the same file.
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cr_ = cairo_create(surface_);
  Check();
}

PdfDocument::~PdfDocument() {
  // Destroying an unfinished surface would write the rest of the document;
  // the file is being thrown away, so the bytes are refused.
  abandoned_ = true;
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

cairo_status_t PdfDocument::WriteBytes(void* closure, const unsigned char* data,
                                       unsigned length) {
  auto* self = static_cast<PdfDocument*>(closure);
  if (self->abandoned_ || self->error_) return CAIRO_STATUS_WRITE_ERROR;
  try {
    self->file_.Write(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (...) {
    self->error_ = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void PdfDocument::Check() {
  if (error_) std::rethrow_exception(error_);
  cairo_status_t status = cr_ ? cairo_status(cr_) : CAIRO_STATUS_SUCCESS;
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface_);
  if (status != CAIRO_STATUS_SUCCESS)
    throw Error(std::string("Cannot draw the booklet: ") + cairo_status_to_string(status));
}

void PdfDocument::ShowPage() {
  cairo_show_page(cr_);
  Check();
}

void PdfDocument::Finish() {
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  Check();
}

}  // namespace terrabrick

#include "formats/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "io/SafeFile.h"
#include "terrain/Error.h"

namespace terrabrick {

namespace {

// libpng reports errors by longjmp, so nothing that needs a destructor may
// live in a frame it jumps over: the sink holds what crosses the C code.
struct PngSink {
  SafeFile* file;
  std::exception_ptr writeError;  // SafeFile's own error, rethrown as is
  char message[200];              // libpng's error otherwise
};

void WriteToSink(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->file->Write({reinterpret_cast<const char*>(data), size});
    return;
  } catch (...) {
    sink->writeError = std::current_exception();
  }
  png_error(png, "write failed");
}

void FlushNothing(png_structp) {}  // SafeFile flushes on Commit

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Returns false when libpng gave up; only trivially destructible objects here.
bool Encode(png_structp png, png_infop info, const Colour* pixels, int width, int height,
            png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const Colour* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<png_byte>(Red(source[x]));
      row[3 * x + 1] = static_cast<png_byte>(Green(source[x]));
      row[3 * x + 2] = static_cast<png_byte>(Blue(source[x]));
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

class PngWriteStruct {
 public:
  explicit PngWriteStruct(PngSink& sink)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {
    if (!info_) {
      png_destroy_write_struct(&png_, nullptr);
      throw Error("Out of memory");
    }
    png_set_write_fn(png_, &sink, WriteToSink, FlushNothing);
  }
  ~PngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
  PngWriteStruct(const PngWriteStruct&) = delete;
  PngWriteStruct& operator=(const PngWriteStruct&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

}  // namespace

void WritePng(SafeFile& file, const Colour* pixels, int width, int height) {
  if (width <= 0 || height <= 0) throw Error("Cannot write an empty picture");
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  PngSink sink{&file, nullptr, ""};
  PngWriteStruct writer(sink);
  if (!Encode(writer.png(), writer.info(), pixels, width, height, row.data())) {
    if (sink.writeError) std::rethrow_exception(sink.writeError);
    throw Error("Cannot write PNG \"" + file.Path() + "\": " + sink.message);
  }
}

void WritePng(const std::string& path, const Colour* pixels, int width, int height) {
  SafeFile file(path);
  WritePng(file, pixels, width, height);
  file.Commit();
}

}  // namespace terrabrick

#include "export/pngout.h"

#include <png.h>

#include <cmath>
#include <csetjmp>

namespace ranfold::exporter {
namespace {

struct Sink {
  std::vector<Byte>* out;
  std::string* problem;
};

void write_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + n);
}

void flush_nothing(png_structp) {}

void on_error(png_structp png, png_const_charp msg) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  *sink->problem = std::string("PNG: ") + msg;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

png_uint_32 per_metre(int dpi) { return static_cast<png_uint_32>(std::lround(dpi / 0.0254)); }

}  // namespace

bool encode_png(const Picture& pic, std::vector<Byte>& out, std::string& problem) {
  out.clear();
  if (pic.height <= 0) {
    problem = "PNG: a picture needs at least one line";
    return false;
  }
  Sink sink{&out, &problem};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  if (png == nullptr) {
    problem = "PNG: out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    if (problem.empty()) problem = "PNG: out of memory";
    return false;
  }
  png_set_write_fn(png, &sink, write_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pic.width), static_cast<png_uint_32>(pic.height),
               1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, per_metre(pic.xdpi), per_metre(pic.ydpi), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int r = 0; r < pic.height; ++r) png_write_row(png, const_cast<png_bytep>(pic.row(r)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace ranfold::exporter

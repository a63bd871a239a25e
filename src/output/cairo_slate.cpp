// The slate painted with cairo: each page on a PDF surface of its size in
// points, or all pages one under the other on an image surface for a PNG.
// Black on white with antialiased type, for print. Built into the plot
// module (kelp-plot.so).
#include <cairo-pdf.h>
#include <cairo.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "output/plot_canvas.hpp"
#include "output/state_file.hpp"

namespace kelp {

namespace {

// The face the layout measures with (kMonoAdvanceEm).
constexpr const char* kSlateFamily = "DejaVu Sans Mono";
// Pixels per point of the PNG (about 180 dots per inch), and the grey gap
// between its pages, px.
constexpr double kPngScale = 2.5;
constexpr int kPngPageGap = 12;
// Line width of a block's frame, pt.
constexpr double kFrameWidth = 0.8;

void paint_page(cairo_t* cr, const SlatePage& page, double width, double height) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const SlateBox& b : page.boxes) {
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    if (b.filled) {
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, kFrameWidth);
      cairo_stroke(cr);
    }
  }
  for (const SlateText& t : page.texts) {
    cairo_select_font_face(cr, kSlateFamily, CAIRO_FONT_SLANT_NORMAL, t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.size);
    cairo_text_extents_t te;
    cairo_text_extents(cr, t.text.c_str(), &te);
    // A run wider than its room is set narrower, never cut.
    if (t.max_width > 0 && te.x_advance > t.max_width) cairo_set_font_size(cr, t.size * t.max_width / te.x_advance);
    if (t.white) cairo_set_source_rgb(cr, 1, 1, 1);
    else cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, t.x, t.baseline);
    cairo_show_text(cr, t.text.c_str());
    cairo_new_path(cr);
  }
}

bool failed(cairo_status_t st, std::string* why) {
  if (st == CAIRO_STATUS_SUCCESS) return false;
  if (why != nullptr) *why = cairo_status_to_string(st);
  return true;
}

bool write_pdf(const SlateDocument& doc, const char* path, std::string* why) {
  cairo_surface_t* s = cairo_pdf_surface_create(path, doc.width, doc.height);
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "kelp");
  cairo_t* cr = cairo_create(s);
  for (const SlatePage& p : doc.pages) {
    paint_page(cr, p, doc.width, doc.height);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(s);
  const bool ok = !failed(cairo_surface_status(s), why);
  cairo_surface_destroy(s);
  return ok;
}

bool write_png(const SlateDocument& doc, const char* path, std::string* why) {
  const int page_w = static_cast<int>(doc.width * kPngScale + 0.5);
  const int page_h = static_cast<int>(doc.height * kPngScale + 0.5);
  const int n = std::max<int>(1, static_cast<int>(doc.pages.size()));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page_w, n * page_h + (n - 1) * kPngPageGap);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    cairo_save(cr);
    cairo_translate(cr, 0, static_cast<double>(i) * (page_h + kPngPageGap));
    cairo_scale(cr, kPngScale, kPngScale);
    paint_page(cr, doc.pages[i], doc.width, doc.height);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const bool ok = !failed(cairo_surface_status(s), why) && !failed(cairo_surface_write_to_png(s, path), why);
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

}  // namespace kelp

// The slate entry point of the plot module: written to a temporary file
// beside the target and renamed over it, so an old slate stays whole when
// the new one fails.
extern "C" __attribute__((visibility("default"))) bool kelp_write_slate(const kelp::SlateDocument& doc, const char* path,
                                                                        kelp::SlateFormat format, std::string* why) {
  const std::string target = path;
  const std::size_t slash = target.rfind('/');
  std::string tmp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                    kelp::kStateTemporaryPrefix + "XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    if (why != nullptr) *why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  bool ok = format == kelp::SlateFormat::Pdf ? kelp::write_pdf(doc, tmp.c_str(), why) : kelp::write_png(doc, tmp.c_str(), why);
  if (ok && (::chmod(tmp.c_str(), 0644) != 0 || std::rename(tmp.c_str(), path) != 0)) {
    if (why != nullptr) *why = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

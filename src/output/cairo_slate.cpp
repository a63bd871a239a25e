// The slate painted with cairo: each page on a PDF surface of its size in
// points, or all pages one under the other on an image surface for a PNG.
// Black on white with antialiased type, for print. Built into the plot
// module (kelp-plot.so).
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <string>

#include "output/cairo_graphics.hpp"
#include "output/plot_canvas.hpp"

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

cairo_status_t to_sink(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<cairo_status_t>(write_to_sink(closure, data, length));
}

bool write_pdf(const SlateDocument& doc, ByteSink& sink, std::string* why) {
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(to_sink, &sink, doc.width, doc.height);
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "kelp");
  cairo_t* cr = cairo_create(s);
  for (const SlatePage& p : doc.pages) {
    paint_page(cr, p, doc.width, doc.height);
    cairo_show_page(cr);
  }
  bool ok = !failed(cairo_status(cr), why);
  cairo_destroy(cr);
  // The last pages and the trailer are written here: its status is the
  // write's.
  cairo_surface_finish(s);
  ok = !failed(cairo_surface_status(s), why) && ok;
  cairo_surface_destroy(s);
  return ok;
}

bool write_png(const SlateDocument& doc, ByteSink& sink, std::string* why) {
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
  const bool ok = !failed(cairo_surface_status(s), why) && !failed(cairo_surface_write_to_png_stream(s, to_sink, &sink), why);
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

}  // namespace kelp

// The slate entry point of the plot module: the pages painted into the sink
// (a temporary file that the caller renames over the target when it is whole).
extern "C" __attribute__((visibility("default"))) bool kelp_write_slate(const kelp::SlateDocument& doc, kelp::SlateFormat format,
                                                                        kelp::ByteSink& sink, std::string* why) {
  return format == kelp::SlateFormat::Pdf ? kelp::write_pdf(doc, sink, why) : kelp::write_png(doc, sink, why);
}

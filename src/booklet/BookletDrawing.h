#pragma once
// Small drawing steps the booklet's pages share: colours and studs.

#include <cairo.h>

#include <cstdint>

#include "display/Colour.h"

namespace terrabrick {

struct Rgb {
  double r, g, b;
};

inline Rgb ToRgb(std::uint32_t rgb) {  // 0xRRGGBB, as LDraw writes it
  const Colour colour = ColourFromRgb(rgb);
  return {Red(colour) / 255.0, Green(colour) / 255.0, Blue(colour) / 255.0};
}

// Towards white by the given share: what was built before, parts placed earlier.
inline Rgb Faded(Rgb c, double share) {
  return {c.r + (1 - c.r) * share, c.g + (1 - c.g) * share, c.b + (1 - c.b) * share};
}

inline void SetColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// One subpath for a row of `count` studs from (x, y), the row's top left corner.
inline void AddStudRow(cairo_t* cr, double x, double y, std::int32_t count, double stud) {
  cairo_move_to(cr, x + 0.5 * stud, y + 0.5 * stud);
  cairo_line_to(cr, x + (count - 0.25) * stud, y + 0.5 * stud);
}

// The studs of the path so far: with a zero-length dash every stud length and
// round caps, each row's subpath strokes as dots. A darker rim and a lighter
// top over any colour, so a page's studs take two strokes.
inline void StrokeStuds(cairo_t* cr, double stud) {
  const double dash[] = {0.0, stud};
  cairo_save(cr);
  cairo_set_dash(cr, dash, 2, 0.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 0.62 * stud);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 0.46 * stud);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace terrabrick

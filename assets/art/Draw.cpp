/*
 * Builds the recurring shapes of the art on a cairo context. HillPath, FirPath and TrunkPath only
 * append to the current path, so callers can gather several shapes and paint them in one go.
 * StrokeSnowflake and CentredText paint at once, together with any path still pending, so call
 * them with an empty path.
 */
#include "assets/art/Draw.h"

#include <cmath>
#include <stdexcept>

TCanvas::TCanvas(int Width, int Height)
    : FSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height)),
      FContext(cairo_create(FSurface.get())) {
  // cairo reports failure through a status, not null: a context made on a failed surface carries
  // its error, so this check covers both.
  if (cairo_status(FContext.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: no canvas");
  cairo_set_antialias(FContext.get(), CAIRO_ANTIALIAS_BEST);
}

void SetColour(cairo_t* Cr, TRGB C, double Alpha) {
  cairo_set_source_rgba(Cr, C.R / 255.0, C.G / 255.0, C.B / 255.0, Alpha);
}

TRGB Mix(TRGB A, TRGB B, double T) {
  // The bytes are promoted to int, so To - From may be negative: 200 to 100 at T = 0.35 gives 165.
  // T must stay within 0 to 1.
  auto m = [T](uint8_t From, uint8_t To) {
    return static_cast<uint8_t>(std::lround(From + (To - From) * T));
  };
  return TRGB{m(A.R, B.R), m(A.G, B.G), m(A.B, B.B)};
}

void HillPath(cairo_t* Cr, double Width, double Bottom, const std::function<double(double)>& Top) {
  cairo_move_to(Cr, -1, Bottom);
  for (double x = -1; x <= Width + 1; x += 2) cairo_line_to(Cr, x, Top(x));
  cairo_line_to(Cr, Width + 1, Bottom);
  cairo_close_path(Cr);
}

double Bump(double X, double C, double Height, double HalfWidth, double Period) {
  double sum = 0;
  // Adds the copies one period to either side: with C = 70 and Period = 800, the copy at 870 gives
  // X = 800 the height that X = 0 gets from 70.
  for (int k = -1; k <= 1; ++k) {
    const double d = (X - C - k * Period) / HalfWidth;
    sum += Height * std::exp(-d * d);
  }
  return sum;
}

void FirPath(cairo_t* Cr, double Cx, double BaseY, double Height, int Tiers) {
  const double top = BaseY - Height;
  const double canopy = Height * 0.88;  // the rest is trunk
  for (int i = 0; i < Tiers; ++i) {
    const double t0 = static_cast<double>(i) / Tiers;
    const double t1 = static_cast<double>(i + 1) / Tiers;
    // Each lower tier starts above the previous hem, so no gap shows: with 4 tiers and a canopy of
    // 88, the second starts at 19.8 and the first ends at 22.
    const double yTop = top + canopy * (i == 0 ? 0.0 : t0 * 0.9);
    const double yBottom = top + canopy * t1;
    const double half = Height * 0.36 * (0.35 + 0.65 * t1);
    const double droop = (yBottom - yTop) * 0.18;
    cairo_move_to(Cr, Cx, yTop);
    // Slightly hollow flanks, branch tips that droop, a hem that rises to the middle.
    cairo_curve_to(Cr, Cx + half * 0.25, yTop + (yBottom - yTop) * 0.45, Cx + half * 0.7,
                   yBottom - droop * 0.6, Cx + half, yBottom);
    cairo_curve_to(Cr, Cx + half * 0.6, yBottom - droop, Cx + half * 0.3, yBottom - droop * 0.2, Cx,
                   yBottom - droop * 0.8);
    cairo_curve_to(Cr, Cx - half * 0.3, yBottom - droop * 0.2, Cx - half * 0.6, yBottom - droop, Cx - half,
                   yBottom);
    cairo_curve_to(Cr, Cx - half * 0.7, yBottom - droop * 0.6, Cx - half * 0.25,
                   yTop + (yBottom - yTop) * 0.45, Cx, yTop);
    cairo_close_path(Cr);
  }
}

void TrunkPath(cairo_t* Cr, double Cx, double BaseY, double Height) {
  const double half = std::max(1.0, Height * 0.045);
  // Reaches above the canopy's end at 0.12 of Height, because the lowest hem rises in the middle.
  const double top = BaseY - Height * 0.16;
  cairo_rectangle(Cr, Cx - half, top, 2 * half, BaseY - top);
}

void StrokeSnowflake(cairo_t* Cr, double Cx, double Cy, double R, double LineWidth) {
  cairo_save(Cr);
  cairo_set_line_width(Cr, LineWidth);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3 - M_PI / 2;
    const double dx = std::cos(a), dy = std::sin(a);
    cairo_move_to(Cr, Cx, Cy);
    cairo_line_to(Cr, Cx + dx * R, Cy + dy * R);
    // two small twigs on each arm
    for (double at : {0.5, 0.75}) {
      const double bx = Cx + dx * R * at, by = Cy + dy * R * at;
      const double len = R * (at == 0.5 ? 0.3 : 0.2);
      for (double side : {-1.0, 1.0}) {
        const double b = a + side * M_PI / 4;
        cairo_move_to(Cr, bx, by);
        cairo_line_to(Cr, bx + std::cos(b) * len, by + std::sin(b) * len);
      }
    }
  }
  // One stroke for all arms and twigs, so a translucent source does not build up where they meet.
  cairo_stroke(Cr);
  cairo_restore(Cr);
}

void CentredText(cairo_t* Cr, const char* Utf8, double Cx, double BaselineY, double Size, bool Bold,
                 TRGB Fill, TRGB Outline, double OutlineWidth) {
  cairo_save(Cr);
  cairo_select_font_face(Cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(Cr, Size);
  cairo_text_extents_t ext;
  cairo_text_extents(Cr, Utf8, &ext);
  cairo_move_to(Cr, Cx - ext.x_advance / 2, BaselineY);
  cairo_text_path(Cr, Utf8);
  if (OutlineWidth > 0) {
    SetColour(Cr, Outline);
    cairo_set_line_width(Cr, OutlineWidth);
    cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke straddles the glyph edge and the fill then covers its inner half: a width of 10
    // shows 5 outside.
    cairo_stroke_preserve(Cr);
  }
  SetColour(Cr, Fill);
  cairo_fill(Cr);
  cairo_restore(Cr);
}

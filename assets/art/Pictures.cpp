#include "assets/art/Pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "assets/art/Draw.h"

namespace {

// ---------------------------------------------------------------- landscape

// One set of colours for the grey backdrop and one for its blue copy on the title picture.
struct TLandscapeColours {
  TRGB Sky, Mist;
  TRGB FarHills, FarFirs, MidHills, MidFirs, NearHills, NearFirs;
  TRGB Ground, GroundBottom;
};

constexpr double kWidth = 800;
constexpr double kGroundTop = 408;

double FarTop(double X) {
  return 166 - Bump(X, 70, 56, 100, kWidth) - Bump(X, 290, 34, 70, kWidth) - Bump(X, 520, 66, 120, kWidth) -
         Bump(X, 730, 26, 55, kWidth);
}
double MidTop(double X) {
  return 262 - Bump(X, 170, 58, 115, kWidth) - Bump(X, 420, 34, 85, kWidth) - Bump(X, 650, 66, 110, kWidth);
}
double NearTop(double X) {
  return 350 - Bump(X, 30, 46, 100, kWidth) - Bump(X, 320, 56, 115, kWidth) - Bump(X, 590, 40, 85, kWidth);
}

// Firs along a ridge, in clumps, the same ones on every rendering.
void FirsOnRidge(cairo_t* Cr, double (*Top)(double), uint32_t Seed, int Count, double MinH, double MaxH,
                 TRGB Colour) {
  TRandom rnd(Seed);
  double x = rnd.Uniform(0, 40);
  for (int i = 0; i < Count; ++i) {
    const double h = rnd.Uniform(MinH, MaxH);
    for (double shift : {-kWidth, 0.0, kWidth}) {  // the picture tiles sideways
      const double cx = x + shift;
      const double base = Top(x) + h * 0.14;
      FirPath(Cr, cx, base, h, 4);
      TrunkPath(Cr, cx, base, h);
    }
    x += rnd.Below(3) == 0 ? rnd.Uniform(40, 110) : rnd.Uniform(MinH * 0.35, MinH * 0.7);
    if (x > kWidth) x -= kWidth;
  }
  SetColour(Cr, Colour);
  cairo_fill(Cr);
}

void FillLayer(cairo_t* Cr, double (*Top)(double), double CrestY, double FootY, TRGB Colour, TRGB Mist) {
  HillPath(Cr, kWidth, kGroundTop + 2, Top);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, CrestY, 0, FootY);
  cairo_pattern_add_color_stop_rgb(p, 0, Colour.R / 255.0, Colour.G / 255.0, Colour.B / 255.0);
  const TRGB foot = Mix(Colour, Mist, 0.35);
  cairo_pattern_add_color_stop_rgb(p, 1, foot.R / 255.0, foot.G / 255.0, foot.B / 255.0);
  cairo_set_source(Cr, p);
  cairo_fill(Cr);
  cairo_pattern_destroy(p);
}

void DrawLandscape(cairo_t* Cr, const TLandscapeColours& C) {
  SetColour(Cr, C.Sky);
  cairo_paint(Cr);
  FillLayer(Cr, FarTop, 90, 260, C.FarHills, C.Mist);
  FirsOnRidge(Cr, FarTop, 11, 40, 18, 34, C.FarFirs);
  FillLayer(Cr, MidTop, 190, 350, C.MidHills, C.Mist);
  FirsOnRidge(Cr, MidTop, 23, 26, 34, 62, C.MidFirs);
  FillLayer(Cr, NearTop, 280, kGroundTop, C.NearHills, C.Mist);
  FirsOnRidge(Cr, NearTop, 37, 14, 64, 112, C.NearFirs);
  cairo_rectangle(Cr, 0, kGroundTop, kWidth, 600 - kGroundTop);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, kGroundTop, 0, 600);
  cairo_pattern_add_color_stop_rgb(p, 0, C.Ground.R / 255.0, C.Ground.G / 255.0, C.Ground.B / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, C.GroundBottom.R / 255.0, C.GroundBottom.G / 255.0,
                                   C.GroundBottom.B / 255.0);
  cairo_set_source(Cr, p);
  cairo_fill(Cr);
  cairo_pattern_destroy(p);
}

TRGB Grey(uint8_t V) { return TRGB{V, V, V}; }

// ---------------------------------------------------------------- snow and figures

// A ball of snow: lit from the upper left, grey speckles thickening into the shadow.
void SnowBall(cairo_t* Cr, double Cx, double Cy, double Rx, double Ry, TRGB Shadow, uint32_t Seed,
              int Speckles, double SpeckleSize) {
  cairo_save(Cr);
  cairo_translate(Cr, Cx, Cy);
  cairo_scale(Cr, Rx, Ry);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_clip_preserve(Cr);
  cairo_pattern_t* p = cairo_pattern_create_radial(-0.35, -0.4, 0.05, -0.2, -0.25, 1.35);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 0.97, 0.98, 0.99);
  cairo_pattern_add_color_stop_rgb(p, 1, Shadow.R / 255.0, Shadow.G / 255.0, Shadow.B / 255.0);
  cairo_set_source(Cr, p);
  cairo_fill(Cr);
  cairo_pattern_destroy(p);
  TRandom rnd(Seed);
  for (int i = 0; i < Speckles; ++i) {
    const double a = rnd.Uniform(0, 2 * M_PI);
    const double d = std::sqrt(rnd.Uniform(0, 1));
    const double x = std::cos(a) * d, y = std::sin(a) * d;
    const double shade = std::clamp((x + y) * 0.5 + d * 0.4, 0.0, 1.0);  // lower right is darker
    if (rnd.Uniform(0, 1) > 0.25 + 0.75 * shade) continue;
    const TRGB c = Mix(TRGB{214, 220, 228}, TRGB{150, 158, 170}, shade * rnd.Uniform(0.6, 1.0));
    SetColour(Cr, c, 0.9);
    cairo_arc(Cr, x, y, SpeckleSize * rnd.Uniform(0.5, 1.4), 0, 2 * M_PI);
    cairo_fill(Cr);
  }
  cairo_restore(Cr);
}

void StrokeEllipse(cairo_t* Cr, double Cx, double Cy, double Rx, double Ry, TRGB Colour, double Width) {
  cairo_save(Cr);
  cairo_translate(Cr, Cx, Cy);
  cairo_scale(Cr, Rx, Ry);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  SetColour(Cr, Colour);
  cairo_set_line_width(Cr, Width);
  cairo_stroke(Cr);
}

void FillCircle(cairo_t* Cr, double Cx, double Cy, double R, TRGB Colour) {
  cairo_arc(Cr, Cx, Cy, R, 0, 2 * M_PI);
  SetColour(Cr, Colour);
  cairo_fill(Cr);
}

// Fills the current path, then outlines it, keeping the path for neither.
void FillAndOutline(cairo_t* Cr, TRGB Fill, TRGB Outline, double Width) {
  SetColour(Cr, Fill);
  cairo_fill_preserve(Cr);
  SetColour(Cr, Outline);
  cairo_set_line_width(Cr, Width);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(Cr);
}

// A fir in colour: green tiers, the shaded side darker, snow along every hem, brown trunk.
void GreenFir(cairo_t* Cr, double Cx, double BaseY, double H) {
  const int tiers = 5;
  const TRGB outline{20, 60, 34};
  TrunkPath(Cr, Cx, BaseY, H);
  FillAndOutline(Cr, TRGB{112, 72, 38}, TRGB{62, 40, 22}, 2);
  // the outline first and the tiers over it, so that only the tree's edge is outlined
  FirPath(Cr, Cx, BaseY, H, tiers);
  SetColour(Cr, outline);
  cairo_set_line_width(Cr, 4);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(Cr);
  FirPath(Cr, Cx, BaseY, H, tiers);
  cairo_save(Cr);
  cairo_clip_preserve(Cr);
  SetColour(Cr, TRGB{36, 118, 62});
  cairo_fill(Cr);
  // the side away from the light
  cairo_rectangle(Cr, Cx + H * 0.03, BaseY - H, H, H);
  SetColour(Cr, TRGB{24, 88, 48});
  cairo_fill(Cr);
  // snow lying on the branches: a crescent above each hem
  const double top = BaseY - H, canopy = H * 0.88;
  for (int i = 0; i < tiers; ++i) {
    const double t0 = static_cast<double>(i) / tiers, t1 = static_cast<double>(i + 1) / tiers;
    const double yTop = top + canopy * (i == 0 ? 0.0 : t0 * 0.8);
    const double yBottom = top + canopy * t1;
    const double half = H * 0.36 * (0.35 + 0.65 * t1);
    const double droop = (yBottom - yTop) * 0.18;
    const double th = (yBottom - yTop) * 0.22;
    cairo_move_to(Cr, Cx + half, yBottom);
    cairo_curve_to(Cr, Cx + half * 0.6, yBottom - droop, Cx + half * 0.3, yBottom - droop * 0.2, Cx,
                   yBottom - droop * 0.8);
    cairo_curve_to(Cr, Cx - half * 0.3, yBottom - droop * 0.2, Cx - half * 0.6, yBottom - droop, Cx - half,
                   yBottom);
    cairo_curve_to(Cr, Cx - half * 0.6, yBottom - droop - th * 0.8, Cx - half * 0.3,
                   yBottom - droop * 0.2 - th, Cx, yBottom - droop * 0.8 - th);
    cairo_curve_to(Cr, Cx + half * 0.3, yBottom - droop * 0.2 - th, Cx + half * 0.6,
                   yBottom - droop - th * 0.6, Cx + half, yBottom);
    cairo_close_path(Cr);
  }
  SetColour(Cr, TRGB{244, 248, 252});
  cairo_fill(Cr);
  cairo_restore(Cr);
}

// ---------------------------------------------------------------- snowman

constexpr TRGB kDark{40, 40, 48};  // outlines and coal: dark, yet clear of a black key
constexpr TRGB kTeal{34, 150, 150};
constexpr TRGB kTealDark{18, 92, 96};
constexpr TRGB kTealLight{110, 200, 196};
constexpr TRGB kWood{146, 94, 48};
constexpr TRGB kWoodDark{78, 50, 26};

// The shovel lies along the line from the grip at the top right to the blade at the lower
// left; positions along it are fractions of that line.
constexpr double kShaftX0 = 314, kShaftY0 = 102, kShaftX1 = 104, kShaftY1 = 294;
double ShaftX(double T) { return kShaftX0 + (kShaftX1 - kShaftX0) * T; }
double ShaftY(double T) { return kShaftY0 + (kShaftY1 - kShaftY0) * T; }

void Blade(cairo_t* Cr, bool Broken) {
  cairo_save(Cr);
  cairo_translate(Cr, kShaftX1, kShaftY1);
  cairo_rotate(Cr, std::atan2(kShaftY1 - kShaftY0, kShaftX1 - kShaftX0));
  // local x runs on along the shaft, y across it; the blade is 84 long and 72 wide
  if (!Broken) {
    cairo_move_to(Cr, -4, -14);
    cairo_line_to(Cr, 10, -34);
    cairo_line_to(Cr, 74, -36);
    cairo_curve_to(Cr, 86, -36, 88, -30, 88, -20);
    cairo_line_to(Cr, 88, 20);
    cairo_curve_to(Cr, 88, 30, 86, 36, 74, 36);
    cairo_line_to(Cr, 10, 34);
    cairo_line_to(Cr, -4, 14);
    cairo_close_path(Cr);
    FillAndOutline(Cr, kTeal, kTealDark, 4);
    // a raised rim and a pressed rib down the middle
    cairo_move_to(Cr, 80, -28);
    cairo_line_to(Cr, 80, 28);
    SetColour(Cr, kTealLight);
    cairo_set_line_width(Cr, 4);
    cairo_stroke(Cr);
    cairo_move_to(Cr, 8, 0);
    cairo_line_to(Cr, 70, 0);
    SetColour(Cr, kTealDark);
    cairo_set_line_width(Cr, 3);
    cairo_stroke(Cr);
  } else {
    // what is left on the shaft: the socket and a torn strip of the blade
    const double tear[][2] = {{18, 34}, {26, 24},  {20, 15},  {31, 6},
                              {22, -3}, {34, -12}, {24, -20}, {30, -34}};
    cairo_move_to(Cr, -4, -14);
    cairo_line_to(Cr, 10, -34);
    for (const auto& p : tear) cairo_line_to(Cr, p[0], -p[1]);
    cairo_line_to(Cr, 10, 34);
    cairo_line_to(Cr, -4, 14);
    cairo_close_path(Cr);
    FillAndOutline(Cr, kTeal, kTealDark, 4);
    cairo_move_to(Cr, 8, 0);
    cairo_line_to(Cr, 20, 0);
    SetColour(Cr, kTealDark);
    cairo_set_line_width(Cr, 3);
    cairo_stroke(Cr);
    // a crack running back from the break
    cairo_move_to(Cr, 22, -3);
    cairo_line_to(Cr, 14, 6);
    cairo_line_to(Cr, 16, 12);
    cairo_set_line_width(Cr, 2);
    cairo_stroke(Cr);
  }
  cairo_restore(Cr);
}

void Shaft(cairo_t* Cr) {
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    SetColour(Cr, pass == 0 ? kWoodDark : kWood);
    cairo_set_line_width(Cr, pass == 0 ? 14 : 9);
    cairo_move_to(Cr, kShaftX0, kShaftY0);
    cairo_line_to(Cr, kShaftX1, kShaftY1);
    // the cross grip at the top
    const double dx = kShaftX1 - kShaftX0, dy = kShaftY1 - kShaftY0, len = std::hypot(dx, dy);
    const double px = -dy / len * 18, py = dx / len * 18;
    cairo_move_to(Cr, kShaftX0 - px, kShaftY0 - py);
    cairo_line_to(Cr, kShaftX0 + px, kShaftY0 + py);
    cairo_stroke(Cr);
  }
  // grain
  cairo_move_to(Cr, ShaftX(0.3) + 1.5, ShaftY(0.3) + 1.5);
  cairo_line_to(Cr, ShaftX(0.45) + 1.5, ShaftY(0.45) + 1.5);
  cairo_move_to(Cr, ShaftX(0.62) - 1.5, ShaftY(0.62) - 1.5);
  cairo_line_to(Cr, ShaftX(0.8) - 1.5, ShaftY(0.8) - 1.5);
  SetColour(Cr, TRGB{112, 70, 34});
  cairo_set_line_width(Cr, 1.5);
  cairo_stroke(Cr);
}

// A twig from the shoulder (X0, Y0) to the hand (X1, Y1), bowed out through (Bx, By), with
// a side shoot at its elbow.
void TwigArm(cairo_t* Cr, double X0, double Y0, double Bx, double By, double X1, double Y1, double Fork) {
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    SetColour(Cr, pass == 0 ? kWoodDark : TRGB{120, 78, 40});
    cairo_set_line_width(Cr, pass == 0 ? 9 : 5);
    cairo_move_to(Cr, X0, Y0);
    cairo_curve_to(Cr, Bx, By, Bx, By, X1, Y1);
    const double mx = (X0 + 2 * Bx) / 3, my = (Y0 + 2 * By) / 3;  // near the elbow
    cairo_move_to(Cr, mx, my);
    cairo_line_to(Cr, mx + Fork, my - 14);
    cairo_stroke(Cr);
  }
}

void Mitten(cairo_t* Cr, double Cx, double Cy, double Turn) {
  cairo_save(Cr);
  cairo_translate(Cr, Cx, Cy);
  cairo_rotate(Cr, Turn);
  cairo_save(Cr);
  cairo_scale(Cr, 15, 12);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  FillAndOutline(Cr, TRGB{204, 58, 52}, TRGB{96, 26, 24}, 3);
  cairo_arc(Cr, -9, -10, 6, 0, 2 * M_PI);  // thumb over the shaft
  FillAndOutline(Cr, TRGB{204, 58, 52}, TRGB{96, 26, 24}, 3);
  cairo_rectangle(Cr, 8, -10, 7, 20);  // knitted cuff
  FillAndOutline(Cr, TRGB{240, 236, 228}, TRGB{120, 110, 100}, 2);
  cairo_restore(Cr);
}

void Bucket(cairo_t* Cr) {
  cairo_save(Cr);
  cairo_translate(Cr, 182, 40);
  cairo_rotate(Cr, -0.09);
  // sides narrowing to the upturned bottom; the open end sits on the head
  cairo_move_to(Cr, -56, 26);
  cairo_line_to(Cr, -43, -28);
  cairo_curve_to(Cr, -20, -34, 20, -34, 43, -28);
  cairo_line_to(Cr, 56, 26);
  cairo_curve_to(Cr, 30, 34, -30, 34, -56, 26);
  cairo_close_path(Cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(-56, 0, 56, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, kTealLight.R / 255.0, kTealLight.G / 255.0, kTealLight.B / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 0.35, kTeal.R / 255.0, kTeal.G / 255.0, kTeal.B / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, kTealDark.R / 255.0, kTealDark.G / 255.0, kTealDark.B / 255.0);
  cairo_set_source(Cr, p);
  cairo_fill_preserve(Cr);
  cairo_pattern_destroy(p);
  SetColour(Cr, kTealDark);
  cairo_set_line_width(Cr, 4);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(Cr);
  // rolled rim and two ribs
  cairo_move_to(Cr, -57, 22);
  cairo_curve_to(Cr, -30, 30, 30, 30, 57, 22);
  cairo_set_line_width(Cr, 8);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(Cr);
  cairo_move_to(Cr, -47, -12);
  cairo_curve_to(Cr, -25, -6, 25, -6, 47, -12);
  cairo_move_to(Cr, -45, -20);
  cairo_curve_to(Cr, -22, -15, 22, -15, 45, -20);
  cairo_set_line_width(Cr, 2);
  cairo_stroke(Cr);
  cairo_restore(Cr);
}

// The cord from the bucket's ears down both cheeks to a bow under the chin.
void ChinTie(cairo_t* Cr) {
  const TRGB cord{200, 60, 54};
  for (int pass = 0; pass < 2; ++pass) {
    SetColour(Cr, pass == 0 ? TRGB{96, 26, 24} : cord);
    cairo_set_line_width(Cr, pass == 0 ? 7 : 3.5);
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(Cr, 129, 68);
    cairo_curve_to(Cr, 132, 104, 150, 130, 180, 140);
    cairo_move_to(Cr, 236, 58);
    cairo_curve_to(Cr, 236, 100, 214, 130, 184, 140);
    cairo_stroke(Cr);
  }
  // the bow: two loops and two ends
  cairo_move_to(Cr, 182, 140);
  cairo_curve_to(Cr, 164, 126, 154, 150, 182, 140);
  cairo_move_to(Cr, 182, 140);
  cairo_curve_to(Cr, 200, 126, 210, 150, 182, 140);
  cairo_move_to(Cr, 182, 140);
  cairo_curve_to(Cr, 178, 150, 172, 156, 168, 160);
  cairo_move_to(Cr, 182, 140);
  cairo_curve_to(Cr, 186, 150, 192, 156, 198, 160);
  for (int pass = 0; pass < 2; ++pass) {
    SetColour(Cr, pass == 0 ? TRGB{96, 26, 24} : cord);
    cairo_set_line_width(Cr, pass == 0 ? 7 : 3.5);
    cairo_stroke_preserve(Cr);
  }
  cairo_new_path(Cr);
  FillCircle(Cr, 182, 140, 5, TRGB{96, 26, 24});
  FillCircle(Cr, 182, 140, 3, cord);
}

void Face(cairo_t* Cr, bool Hit) {
  // eyes
  for (double x : {163.0, 201.0}) {
    cairo_save(Cr);
    cairo_translate(Cr, x, 86);
    cairo_scale(Cr, 6.5, 7.5);
    cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(Cr);
    SetColour(Cr, kDark);
    cairo_fill(Cr);
    FillCircle(Cr, x - 2, 83, 1.8, TRGB{230, 236, 240});
  }
  // brows: pulled down to the nose in a scowl, or up in the middle after a hit
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(Cr, 6);
  SetColour(Cr, kDark);
  if (!Hit) {
    cairo_move_to(Cr, 149, 70);
    cairo_line_to(Cr, 175, 80);
    cairo_move_to(Cr, 215, 70);
    cairo_line_to(Cr, 189, 80);
  } else {
    cairo_move_to(Cr, 150, 78);
    cairo_line_to(Cr, 173, 70);
    cairo_move_to(Cr, 214, 78);
    cairo_line_to(Cr, 191, 70);
  }
  cairo_stroke(Cr);
  // carrot nose
  cairo_move_to(Cr, 180, 92);
  cairo_curve_to(Cr, 196, 94, 208, 99, 218, 104);
  cairo_curve_to(Cr, 206, 105, 194, 106, 180, 104);
  cairo_curve_to(Cr, 177, 100, 177, 96, 180, 92);
  cairo_close_path(Cr);
  FillAndOutline(Cr, TRGB{245, 132, 38}, TRGB{150, 72, 20}, 2);
  cairo_move_to(Cr, 190, 95);
  cairo_line_to(Cr, 189, 99);
  cairo_move_to(Cr, 200, 98);
  cairo_line_to(Cr, 199, 102);
  SetColour(Cr, TRGB{170, 84, 24});
  cairo_set_line_width(Cr, 1.5);
  cairo_stroke(Cr);
  // clenched teeth in a mouth turned down at the corners
  auto mouth = [Cr] {
    cairo_move_to(Cr, 156, 123);
    cairo_curve_to(Cr, 166, 111, 198, 111, 208, 123);
    cairo_curve_to(Cr, 200, 126, 200, 130, 204, 132);
    cairo_curve_to(Cr, 190, 126, 174, 126, 160, 132);
    cairo_curve_to(Cr, 164, 130, 164, 126, 156, 123);
    cairo_close_path(Cr);
  };
  mouth();
  SetColour(Cr, TRGB{246, 246, 238});
  cairo_fill(Cr);
  cairo_save(Cr);
  mouth();
  cairo_clip(Cr);
  SetColour(Cr, TRGB{96, 96, 110});
  cairo_set_line_width(Cr, 1.4);
  for (double x = 163; x < 206; x += 6.5) {
    cairo_move_to(Cr, x, 110);
    cairo_line_to(Cr, x, 134);
  }
  cairo_move_to(Cr, 150, 121.5);
  cairo_curve_to(Cr, 170, 119, 194, 119, 214, 121.5);
  cairo_stroke(Cr);
  cairo_restore(Cr);
  mouth();
  SetColour(Cr, kDark);
  cairo_set_line_width(Cr, 3);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(Cr);
}

void Tears(cairo_t* Cr) {
  const TRGB tear{142, 208, 255}, rim{62, 128, 196};
  auto stream = [Cr](double X, double Dir) {
    cairo_move_to(Cr, X, 94);
    cairo_curve_to(Cr, X + Dir * 4, 104, X - Dir * 3, 114, X + Dir * 2, 126);
  };
  for (double x : {159.0, 205.0}) {
    const double dir = x < 182 ? -1 : 1;
    stream(x, dir);
    SetColour(Cr, rim);
    cairo_set_line_width(Cr, 7);
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(Cr);
    stream(x, dir);
    SetColour(Cr, tear);
    cairo_set_line_width(Cr, 4);
    cairo_stroke(Cr);
    // drops falling from the chin
    for (const auto& d : {std::pair{3.0, 136.0}, std::pair{-2.0, 150.0}}) {
      const double dx = x + dir * d.first, dy = d.second;
      cairo_move_to(Cr, dx, dy - 7);
      cairo_curve_to(Cr, dx + 5, dy, dx + 4, dy + 5, dx, dy + 5);
      cairo_curve_to(Cr, dx - 4, dy + 5, dx - 5, dy, dx, dy - 7);
      cairo_close_path(Cr);
      FillAndOutline(Cr, tear, rim, 1.5);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- the pictures

TImage DrawMouse(TRGB Key) {
  TCanvas canvas(45, 45);
  cairo_t* cr = canvas.cr();
  const double c = 22.5;  // the middle of pixel (22, 22)
  for (int pass = 0; pass < 2; ++pass) {
    const bool outline = pass == 0;
    SetColour(cr, outline ? TRGB{0, 0, 0} : TRGB{255, 255, 255});
    cairo_arc(cr, c, c, 15, 0, 2 * M_PI);
    cairo_set_line_width(cr, outline ? 5.6 : 3.5);
    cairo_stroke(cr);
    const double half = outline ? 2.5 : 1.5;  // three white pixels, one black each side
    cairo_rectangle(cr, c - half, 0, 2 * half, 45);
    cairo_rectangle(cr, 0, c - half, 45, 2 * half);
    cairo_fill(cr);
  }
  TImage image = canvas.Snap(Key);
  // Only pure black and white: drawn additively, grey would smear the aim.
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 45; ++x) {
      const TRGB p = image.At(x, y);
      if (p == Key) continue;
      image.Set(x, y, p.R + p.G + p.B >= 3 * 128 ? TRGB{255, 255, 255} : TRGB{0, 0, 0});
    }
  return image;
}

TImage DrawBackground() {
  TCanvas canvas(800, 600);
  DrawLandscape(canvas.cr(), TLandscapeColours{
                                 .Sky = Grey(255),
                                 .Mist = Grey(250),
                                 .FarHills = Grey(226),
                                 .FarFirs = Grey(210),
                                 .MidHills = Grey(196),
                                 .MidFirs = Grey(176),
                                 .NearHills = Grey(162),
                                 .NearFirs = Grey(138),
                                 .Ground = Grey(120),
                                 .GroundBottom = Grey(104),
                             });
  return canvas.Snap(Grey(255));
}

TImage DrawSnowflake(TRGB Key) {
  TImage image(11, 12, Key);
  const int rows[4][2] = {{5, 2}, {4, 4}, {4, 4}, {5, 2}};  // first column, length
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < rows[r][1]; ++i) image.Set(rows[r][0] + i, 4 + r, TRGB{255, 255, 255});
  return image;
}

TImage DrawForeground(TRGB Key) {
  TCanvas canvas(800, 600);
  cairo_t* cr = canvas.cr();
  auto back = [](double X) {
    return 506 - Bump(X, 110, 50, 130, 800) - Bump(X, 420, 24, 90, 800) - Bump(X, 660, 44, 120, 800);
  };
  auto front = [](double X) {
    return 560 - Bump(X, 260, 38, 150, 800) - Bump(X, 560, 30, 100, 800) - Bump(X, 20, 24, 80, 800) +
           Bump(X, 400, 12, 60, 800);
  };
  // two firs behind the far drift, their feet in it
  GreenFir(cr, 118, back(118) + 16, 290);
  GreenFir(cr, 668, back(668) + 16, 240);
  // the far drift, a little bluer in its shade
  HillPath(cr, 800, 601, back);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 390, 0, 560);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.97, 0.98, 1.0);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.80, 0.85, 0.92);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  SetColour(cr, TRGB{150, 162, 182});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // and a smaller one behind the near drift
  GreenFir(cr, 432, front(432) + 14, 170);
  // the near drift in front of them
  HillPath(cr, 800, 601, front);
  p = cairo_pattern_create_linear(0, 470, 0, 600);
  cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 1.0);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.90, 0.93, 0.96);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  SetColour(cr, TRGB{160, 172, 190});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // grey speckles thickening towards the bottom edge
  TRandom rnd(5);
  for (int i = 0; i < 1400; ++i) {
    const double x = rnd.Uniform(0, 800);
    const double t = std::pow(rnd.Uniform(0, 1), 0.5);  // more near the bottom
    const double y = 600 - (1 - t) * 70;
    if (y < front(x) + 6) continue;
    const uint8_t v = static_cast<uint8_t>(rnd.Uniform(130, 200));
    SetColour(cr, TRGB{v, static_cast<uint8_t>(v + 6), static_cast<uint8_t>(v + 14)});
    cairo_arc(cr, x, y, rnd.Uniform(0.7, 1.8), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  return canvas.Snap(Key);
}

TImage DrawSnowman(TRGB Key, bool Hit) {
  TCanvas canvas(364, 392);
  cairo_t* cr = canvas.cr();
  const TRGB shadow{196, 208, 224};
  const struct {
    double Cx, Cy, R;
    uint32_t Seed;
  } balls[] = {{182, 300, 88, 1}, {182, 181, 67, 2}, {182, 92, 49, 3}};
  for (const auto& b : balls) {
    SnowBall(cr, b.Cx, b.Cy, b.R, b.R, shadow, b.Seed, 140, 0.018);
    StrokeEllipse(cr, b.Cx, b.Cy, b.R, b.R, kDark, 3.5);
  }
  // coal buttons
  for (double y : {166.0, 196.0, 226.0}) {
    FillCircle(cr, 186, y, 7, kDark);
    FillCircle(cr, 184, y - 2, 2, TRGB{110, 110, 124});
  }
  Face(cr, Hit);
  if (Hit) Tears(cr);
  ChinTie(cr);
  Bucket(cr);
  // the arms reach for the shovel; the shaft lies over the body
  TwigArm(cr, 242, 160, 272, 150, ShaftX(0.14), ShaftY(0.14), 8);
  TwigArm(cr, 122, 190, 84, 226, ShaftX(0.8), ShaftY(0.8), -14);
  Blade(cr, Hit);
  Shaft(cr);
  Mitten(cr, ShaftX(0.14), ShaftY(0.14), 0.6);
  Mitten(cr, ShaftX(0.8), ShaftY(0.8), 0.9);
  TImage image = canvas.Snap(Key);
  KeepClearOfKey(image, Key);
  return image;
}

namespace {

// The thrown snowball, filling a canvas of Width x Height with its black outline.
void PaintSnowball(cairo_t* Cr, int Width, int Height) {
  const double line = std::max(1.0, Width * 0.02);
  const double rx = Width / 2.0 - line / 2 - 0.2, ry = Height / 2.0 - line / 2 - 0.2;
  SnowBall(Cr, Width / 2.0, Height / 2.0, rx, ry, TRGB{172, 180, 192}, 9, 160, 0.035);
  StrokeEllipse(Cr, Width / 2.0, Height / 2.0, rx, ry, TRGB{0, 0, 0}, line);
}

}  // namespace

TImage DrawSnowball(int Width, int Height, TRGB Key) {
  TCanvas canvas(Width, Height);
  PaintSnowball(canvas.cr(), Width, Height);
  return canvas.Snap(Key);
}

namespace {

// The icon at Size x Size on its transparent canvas, drawn and ready to be read.
TCanvas IconCanvas(int Size) {
  TCanvas canvas(Size, Size);
  PaintSnowball(canvas.cr(), Size, Size);
  cairo_surface_flush(canvas.Surface());
  return canvas;
}

}  // namespace

void WriteIcon(int Size, const std::string& Path) {
  const TCanvas canvas = IconCanvas(Size);
  const cairo_status_t status = cairo_surface_write_to_png(canvas.Surface(), Path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + Path + ": " + cairo_status_to_string(status));
}

void WriteMaskableIcon(int Size, TRGB Background, const std::string& Path) {
  TCanvas canvas(Size, Size);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgb(cr, Background.R / 255.0, Background.G / 255.0, Background.B / 255.0);
  cairo_paint(cr);
  // The shapes phones cut keep at least the circle of 80 % of the side around the middle; the
  // ball fills 64 % of it, well inside.
  const double ball = Size * 0.64, margin = (Size - ball) / 2;
  cairo_save(cr);
  cairo_translate(cr, margin, margin);
  cairo_scale(cr, ball / Size, ball / Size);
  PaintSnowball(cr, Size, Size);
  cairo_restore(cr);
  cairo_surface_flush(canvas.Surface());
  const cairo_status_t status = cairo_surface_write_to_png(canvas.Surface(), Path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + Path + ": " + cairo_status_to_string(status));
}

void WriteWindowsIcon(std::span<const int> Sizes, const std::string& Path) {
  std::vector<TIconImage> images;
  for (const int size : Sizes) {
    const TCanvas canvas = IconCanvas(size);
    images.push_back({size, size == 256 ? EncodePNG(canvas.Surface()) : EncodeIconDIB(canvas.Surface())});
  }
  WriteICO(Path, images);
}

namespace {

// The snowball's outline, lumpy from the throw.
void LumpPath(cairo_t* Cr, double Cx, double Cy, double R, double Phase) {
  for (int i = 0; i <= 72; ++i) {
    const double a = i * 2 * M_PI / 72;
    const double r = R + 1.3 * std::sin(5 * a + Phase) + 0.8 * std::sin(9 * a + 2 * Phase + 1.1);
    const double x = Cx + r * std::cos(a), y = Cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(Cr, x, y);
    else
      cairo_line_to(Cr, x, y);
  }
  cairo_close_path(Cr);
}

void Lump(cairo_t* Cr, double Cx, double Cy, double R, double Phase, uint32_t Seed) {
  cairo_save(Cr);
  LumpPath(Cr, Cx, Cy, R, Phase);
  cairo_clip(Cr);
  SnowBall(Cr, Cx, Cy, R + 2, R + 2, TRGB{168, 176, 188}, Seed, 60, 0.06);
  cairo_restore(Cr);
  LumpPath(Cr, Cx, Cy, R, Phase);
  SetColour(Cr, TRGB{0, 0, 0});
  cairo_set_line_width(Cr, 1.2);
  cairo_stroke(Cr);
}

// A hole through to the key, ringed in black.
void Hole(cairo_t* Cr, double X, double Y, double R) {
  FillCircle(Cr, X, Y, R + 1.1, TRGB{0, 0, 0});
  cairo_save(Cr);
  cairo_set_operator(Cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(Cr, X, Y, R, 0, 2 * M_PI);
  cairo_fill(Cr);
  cairo_restore(Cr);
}

// A crumb: a white blob edged in black, or a black bit of one or two whole pixels (a tiny
// round speck would snap to a ragged cross).
void Fragment(cairo_t* Cr, double X, double Y, double R, bool White) {
  if (White) {
    cairo_arc(Cr, X, Y, R, 0, 2 * M_PI);
    FillAndOutline(Cr, TRGB{246, 248, 250}, TRGB{0, 0, 0}, 1.0);
  } else {
    cairo_rectangle(Cr, std::floor(X), std::floor(Y), R > 1 ? 2 : 1, 2);
    SetColour(Cr, TRGB{0, 0, 0});
    cairo_fill(Cr);
  }
}

}  // namespace

TImage DrawSplash(int Stage, TRGB Key) {
  const double c = 22.5;
  TRandom rnd(100 + static_cast<uint32_t>(Stage));
  if (Stage == 1) {
    TCanvas canvas(45, 45);
    Lump(canvas.cr(), c, c, 12, 0.3, 21);
    const double holes[][3] = {
        {18.5, 19, 1.6}, {26, 17.5, 1.3}, {24.5, 26, 1.8}, {16.5, 27, 1.1}, {29, 23, 1.0}};
    for (const auto& h : holes) Hole(canvas.cr(), h[0], h[1], h[2]);
    return canvas.Snap(Key);
  }
  if (Stage == 2) {
    // Crumbs flying off first, then the ball cracked into chunks that drift apart.
    TCanvas crumbs(45, 45);
    for (int i = 0; i < 11; ++i) {
      const double a = rnd.Uniform(0, 2 * M_PI), d = rnd.Uniform(16.5, 20.5);
      Fragment(crumbs.cr(), c + std::cos(a) * d, c + std::sin(a) * d, rnd.Uniform(1.1, 1.9),
               rnd.Below(3) != 0);
    }
    TImage image = crumbs.Snap(Key);
    TCanvas whole(45, 45);
    Lump(whole.cr(), c, c, 12, 0.3, 21);
    Hole(whole.cr(), 25, 19, 1.5);
    Hole(whole.cr(), 19, 26, 1.3);
    const TImage ball = whole.Snap(Key);
    // Each chunk is the part of the ball nearest to its seed; the cracks run along the
    // borders between chunks, edged in black like the ball itself.
    const double seeds[][2] = {{17, 16}, {28, 15.5}, {31, 26}, {22.5, 31}, {14, 26}, {23, 22.5}};
    const int count = sizeof seeds / sizeof seeds[0];
    for (int k = 0; k < count; ++k) {
      const double ox = seeds[k][0] - c, oy = seeds[k][1] - c, len = std::hypot(ox, oy);
      const int dx = len > 1 ? static_cast<int>(std::lround(ox / len * 3.2)) : 0;
      const int dy = len > 1 ? static_cast<int>(std::lround(oy / len * 3.2)) : 0;
      for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 45; ++x) {
          const int sx = x - dx, sy = y - dy;
          if (sx < 0 || sy < 0 || sx >= 45 || sy >= 45 || ball.At(sx, sy) == Key) continue;
          const double px = sx + 0.5, py = sy + 0.5;
          double border = 1e9;  // distance to the nearest border with another chunk
          bool mine = true;
          for (int j = 0; j < count && mine; ++j) {
            if (j == k) continue;
            const double ex = seeds[j][0] - seeds[k][0], ey = seeds[j][1] - seeds[k][1];
            const double d = ((seeds[j][0] + seeds[k][0]) / 2 - px) * ex / std::hypot(ex, ey) +
                             ((seeds[j][1] + seeds[k][1]) / 2 - py) * ey / std::hypot(ex, ey);
            if (d < 0) mine = false;
            border = std::min(border, d);
          }
          if (!mine || border < 0.5) continue;
          image.Set(x, y, border < 1.5 ? TRGB{0, 0, 0} : ball.At(sx, sy));
        }
    }
    return image;
  }
  // Nothing left but crumbs flung over the whole square: one in most cells of a 7 x 7 grid.
  TCanvas canvas(45, 45);
  for (int gy = 0; gy < 7; ++gy)
    for (int gx = 0; gx < 7; ++gx) {
      if (rnd.Below(4) == 0) continue;
      const double x = 3.5 + gx * 6.3 + rnd.Uniform(-1.8, 1.8), y = 3.5 + gy * 6.3 + rnd.Uniform(-1.8, 1.8);
      const bool white = rnd.Below(5) < 3;
      Fragment(canvas.cr(), x, y, white ? rnd.Uniform(1.3, 2.1) : rnd.Uniform(0.8, 1.2), white);
    }
  return canvas.Snap(Key);
}

TImage DrawTitle(TRGB Sky) {
  TCanvas canvas(800, 600);
  cairo_t* cr = canvas.cr();
  // the backdrop's landscape in blues, under the sky that is the picture's key
  auto blue = [](uint8_t V) {
    const double t = V / 255.0;
    return t < 0.5 ? Mix(TRGB{14, 30, 78}, TRGB{52, 104, 184}, t * 2)
                   : Mix(TRGB{52, 104, 184}, TRGB{228, 240, 255}, (t - 0.5) * 2);
  };
  DrawLandscape(cr, TLandscapeColours{
                        .Sky = Sky,
                        .Mist = TRGB{236, 244, 255},
                        .FarHills = blue(226),
                        .FarFirs = blue(206),
                        .MidHills = blue(194),
                        .MidFirs = blue(168),
                        .NearHills = blue(158),
                        .NearFirs = blue(128),
                        .Ground = blue(118),
                        .GroundBottom = blue(96),
                    });
  const TRGB navy{16, 34, 86};
  CentredText(cr, "Снежки", 405, 324, 128, true, TRGB{30, 62, 128}, TRGB{30, 62, 128}, 10);  // shadow
  CentredText(cr, "Снежки", 400, 318, 128, true, TRGB{255, 255, 255}, navy, 10);
  // snowflakes either side of the name
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 128);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "Снежки", &ext);
  const double side = ext.x_advance / 2;
  for (double dir : {-1.0, 1.0}) {
    SetColour(cr, navy);
    StrokeSnowflake(cr, 400 + dir * (side + 42), 236, 24, 7);
    StrokeSnowflake(cr, 400 + dir * (side + 30), 300, 13, 6);
    SetColour(cr, TRGB{255, 255, 255});
    StrokeSnowflake(cr, 400 + dir * (side + 42), 236, 24, 3);
    StrokeSnowflake(cr, 400 + dir * (side + 30), 300, 13, 2.5);
  }
  CentredText(cr, "С Новым годом!", 400, 470, 50, true, TRGB{255, 226, 128}, navy, 6);
  CentredText(cr, "Игра: Kivro · 2026", 400, 574, 20, false, TRGB{214, 230, 255}, navy, 0);
  return canvas.Snap(Sky);
}

TImage DrawPanel(TRGB Key) {
  TCanvas canvas(640, 480);
  cairo_t* cr = canvas.cr();
  auto rounded = [cr](double X, double Y, double W, double H, double R) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, X + W - R, Y + R, R, -M_PI / 2, 0);
    cairo_arc(cr, X + W - R, Y + H - R, R, 0, M_PI / 2);
    cairo_arc(cr, X + R, Y + H - R, R, M_PI / 2, M_PI);
    cairo_arc(cr, X + R, Y + R, R, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  };
  // the pane, lighter in the middle
  rounded(10, 10, 620, 460, 44);
  cairo_pattern_t* p = cairo_pattern_create_radial(320, 240, 40, 320, 240, 400);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.87, 0.96, 0.95);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.70, 0.88, 0.86);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // frost: a white haze inside the edge, and rime crystals crowding along it, ragged over it
  cairo_save(cr);
  rounded(10, 10, 620, 460, 44);
  cairo_clip(cr);
  for (double width : {56.0, 40.0, 26.0, 14.0}) {
    rounded(10, 10, 620, 460, 44);
    SetColour(cr, TRGB{255, 255, 255}, 0.16);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  TRandom rnd(222);
  for (int i = 0; i < 9000; ++i) {
    double x = rnd.Uniform(0, 640), y = rnd.Uniform(0, 480);
    // how far inside the pane's rounded border (negative outside)
    const double qx = std::abs(x - 320) - (310 - 44), qy = std::abs(y - 240) - (230 - 44);
    const double depth =
        44 - std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - std::min(std::max(qx, qy), 0.0);
    if (depth < -3.5 || depth > 30) continue;
    if (rnd.Uniform(-4, 30) < depth) continue;  // thinner further in
    const double r = rnd.Uniform(1.0, 3.6);
    const uint8_t v = static_cast<uint8_t>(rnd.Uniform(226, 255));
    SetColour(cr, TRGB{v, 255, 255}, rnd.Uniform(0.6, 1.0));
    if (rnd.Below(4) == 0 && depth > 4)
      StrokeSnowflake(cr, x, y, r * 2, 1);
    else {
      cairo_arc(cr, x, y, r, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  // a fine line inside the frost
  rounded(26, 26, 588, 428, 32);
  SetColour(cr, TRGB{255, 255, 255}, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // the name in the top-left corner
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 40);
  cairo_move_to(cr, 48, 78);
  cairo_text_path(cr, "Снежки");
  SetColour(cr, TRGB{255, 255, 255});
  cairo_set_line_width(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  SetColour(cr, TRGB{24, 96, 104});
  cairo_fill(cr);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "Снежки", &ext);
  SetColour(cr, TRGB{24, 96, 104});
  StrokeSnowflake(cr, 48 + ext.x_advance + 22, 64, 13, 2.5);
  TImage image = canvas.Snap(Key);
  KeepClearOfKey(image, Key);
  return image;
}

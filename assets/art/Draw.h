// Drawing helpers shared by the pictures: a cairo canvas that owns its surface, a seeded
// random source that gives the same art on every machine, and the shapes that recur
// (hills, fir trees, speckles, snowflakes).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "assets/art/Raster.h"

class TCanvas {
 public:
  // A transparent ARGB32 surface of Width x Height, antialiased drawing.
  TCanvas(int Width, int Height);
  cairo_t* cr() const { return FContext.get(); }
  cairo_surface_t* Surface() const { return FSurface.get(); }
  // The picture on Key: half-covered pixels are figure, the rest exactly the key.
  TImage Snap(TRGB Key) const { return SnapToKey(FSurface.get(), Key); }

 private:
  struct TSurfaceFree {
    void operator()(cairo_surface_t* S) const { cairo_surface_destroy(S); }
  };
  struct TContextFree {
    void operator()(cairo_t* C) const { cairo_destroy(C); }
  };
  std::unique_ptr<cairo_surface_t, TSurfaceFree> FSurface;
  std::unique_ptr<cairo_t, TContextFree> FContext;
};

// mt19937's output is fixed by the standard (its distributions are not), so the art is
// the same wherever it is rendered.
class TRandom {
 public:
  explicit TRandom(uint32_t Seed) : FEngine(Seed) {}
  double Uniform(double Low, double High) { return Low + (High - Low) * (FEngine() / 4294967296.0); }
  int Below(int N) { return static_cast<int>(FEngine() % static_cast<uint32_t>(N)); }

 private:
  std::mt19937 FEngine;
};

void SetColour(cairo_t* Cr, TRGB C, double Alpha = 1.0);
TRGB Mix(TRGB A, TRGB B, double T);  // T = 0 gives A, 1 gives B

// A closed area from the curve y = Top(x), 0 <= x <= Width, down to Bottom.
void HillPath(cairo_t* Cr, double Width, double Bottom, const std::function<double(double)>& Top);

// A rounded bump of the given height and half-width centred at C, repeated every Period so
// that a landscape made of them tiles seamlessly.
double Bump(double X, double C, double Height, double HalfWidth, double Period);

// A fir's canopy: stacked drooping tiers from the tip at (Cx, BaseY - Height) down to the
// top of its trunk; the trunk is not part of it.
void FirPath(cairo_t* Cr, double Cx, double BaseY, double Height, int Tiers);
// The trunk below the canopy of FirPath with the same arguments.
void TrunkPath(cairo_t* Cr, double Cx, double BaseY, double Height);

// A six-armed snowflake of radius R, stroked with the current source.
void StrokeSnowflake(cairo_t* Cr, double Cx, double Cy, double R, double LineWidth);

// Text centred on Cx with its baseline at BaselineY, in DejaVu Sans of Size pixels: filled
// with Fill over an outline of Outline (width OutlineWidth; none when 0).
void CentredText(cairo_t* Cr, const char* Utf8, double Cx, double BaselineY, double Size, bool Bold,
                 TRGB Fill, TRGB Outline, double OutlineWidth);

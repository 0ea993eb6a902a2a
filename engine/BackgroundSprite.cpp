#include "engine/BackgroundSprite.h"

#include <algorithm>

TBackgroundSprite::TBackgroundSprite() { Collidable = false; }

TBackgroundSprite::~TBackgroundSprite() { SetGridSize(0, 0); }

void TBackgroundSprite::SetGridSize(int32_t W, int32_t H) {
  if (W == FGridWidth && H == FGridHeight) return;
  if (W <= 0 || H <= 0) {
    W = 0;
    H = 0;
  }
  FGridWidth = W;
  FGridHeight = H;
  if (W == 0) {
    FPatternGrid = {};
    FSolidGrid = {};
    return;
  }
  const size_t cells = static_cast<size_t>(W) * static_cast<size_t>(H);
  FPatternGrid.assign(cells, 0);
  FSolidGrid.assign(cells, 1);
}

int32_t TBackgroundSprite::PatternAt(int32_t X, int32_t Y) const {
  if (X < 0 || X >= FGridWidth || Y < 0 || Y >= FGridHeight) return -1;
  return FPatternGrid[static_cast<size_t>(Y) * FGridWidth + X];
}

bool TBackgroundSprite::SolidAt(int32_t X, int32_t Y) const {
  if (X < 0 || X >= FGridWidth || Y < 0 || Y >= FGridHeight) return false;
  return FSolidGrid[static_cast<size_t>(Y) * FGridWidth + X] != 0;
}

void TBackgroundSprite::SetPatternAt(int32_t X, int32_t Y, int32_t Pattern) {
  if (X < 0 || X >= FGridWidth || Y < 0 || Y >= FGridHeight) return;
  FPatternGrid[static_cast<size_t>(Y) * FGridWidth + X] = Pattern;
}

void TBackgroundSprite::SetSolidAt(int32_t X, int32_t Y, bool Solid) {
  if (X < 0 || X >= FGridWidth || Y < 0 || Y >= FGridHeight) return;
  FSolidGrid[static_cast<size_t>(Y) * FGridWidth + X] = Solid ? 1 : 0;
}

TRect TBackgroundSprite::GetBounds() const {
  if (Tiled) return Engine() != nullptr ? Engine()->TargetRect() : TRect{};
  if (Image == nullptr) return TRect{};
  const int32_t left = TruncPos(AbsoluteX());
  const int32_t top = TruncPos(AbsoluteY());
  return TRect{left, top, left + Image->ImageWidth() * FGridWidth, top + Image->ImageHeight() * FGridHeight};
}

void TBackgroundSprite::OnDraw() {
  if (Image == nullptr || FGridWidth <= 0 || FGridHeight <= 0) return;
  if (Engine() == nullptr || Engine()->TargetSurface() == nullptr) return;
  const TRect cell = Image->PatternRect(0);
  const int32_t cw = cell.Width();
  const int32_t ch = cell.Height();
  // A picture not set up yet has no cell size to divide by.
  if (cw <= 0 || ch <= 0) return;
  TSurface* target = Engine()->TargetSurface();
  const TRect area = Engine()->TargetRect();

  // Columns and rows that cover the surface.
  const int32_t nx = (area.Right + cw) / cw + 1;
  const int32_t ny = (area.Bottom + ch) / ch + 1;
  // Offset of the grid within a cell, the first cell column on the surface and, for a grid
  // that starts left of or above the surface, the grid cells skipped there.
  const int32_t ax = TruncPos(AbsoluteX());
  const int32_t ay = TruncPos(AbsoluteY());
  const int32_t ox = ax % cw;
  const int32_t oy = ay % ch;
  int32_t sx = ax / cw;
  int32_t sy = ay / ch;
  int32_t kx = 0;
  int32_t ky = 0;
  if (sx < 0) {
    kx = -sx;
    sx = 0;
  }
  if (sy < 0) {
    ky = -sy;
    sy = 0;
  }

  if (Tiled) {
    // Copies of the grid in every direction, with one more row and column around the surface.
    for (int32_t r = -1; r <= ny; ++r) {
      for (int32_t c = -1; c <= nx; ++c) {
        const int32_t p = PatternAt(PosMod(c - sx + kx, FGridWidth), PosMod(r - sy + ky, FGridHeight));
        if (p >= 0) Image->DrawPattern(target, c * cw + ox, r * ch + oy, p);
      }
    }
  } else {
    const int32_t ex = std::min(sx + FGridWidth - kx, nx);
    const int32_t ey = std::min(sy + FGridHeight - ky, ny);
    for (int32_t r = sy; r < ey; ++r) {
      for (int32_t c = sx; c < ex; ++c) {
        const int32_t p = PatternAt(c - sx + kx, r - sy + ky);
        if (p >= 0) Image->DrawPattern(target, c * cw + ox, r * ch + oy, p);
      }
    }
  }
}

bool TBackgroundSprite::HitTest(TSprite* Other) {
  if (Image == nullptr || FGridWidth < 1 || FGridHeight < 1) return true;
  const TRect cell = Image->PatternRect(0);
  const int32_t cw = cell.Width();
  const int32_t ch = cell.Height();
  if (cw <= 0 || ch <= 0) return true;

  TRect b = Other->GetBounds();
  const TRect s = GetBounds();
  // Nothing of the grid lies under a sprite beside it. A sprite of no size inside the grid
  // keeps its point as the common part, so the cell around that point answers.
  if (!RectsOverlap(b, s)) return false;
  TRect c{std::max(b.Left, s.Left), std::max(b.Top, s.Top), std::min(b.Right, s.Right),
          std::min(b.Bottom, s.Bottom)};

  // Into grid pixels.
  const int32_t ax = TruncPos(AbsoluteX());
  const int32_t ay = TruncPos(AbsoluteY());
  c = TRect{c.Left - ax, c.Top - ay, c.Right - ax, c.Bottom - ay};
  b = TRect{b.Left - ax, b.Top - ay, b.Right - ax, b.Bottom - ay};

  const int32_t y0 = (c.Top - ch + 1) / ch;
  const int32_t y1 = c.Bottom / ch;
  const int32_t x0 = (c.Left - cw + 1) / cw;
  const int32_t x1 = c.Right / cw;
  // Cells repeat in both directions; only the solid flags count, not the patterns.
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      if (SolidAt(PosMod(x, FGridWidth), PosMod(y, FGridHeight)) &&
          RectsOverlap(TRect{x * cw, y * ch, x * cw + cw, y * ch + ch}, b)) {
        return true;
      }
    }
  }
  return false;
}

// A text canvas on a 16-bit (RGB565) drawing surface: set the brush and the font, then write
// text with its top-left corner at a point.
//
//   Canvas.Open(Surface);
//   Canvas.Brush.Style = bsClear;
//   Canvas.Font.Color = TRGB{0, 0, 0};
//   Canvas.Font.Size = 12;
//   Canvas.Font.Name = "Comic Sans MS";
//   Canvas.TextOut(300, 0, "Счёт: 10");
//   Canvas.Close();
//
// Text is UTF-8, rasterised anti-aliased with SDL_ttf from the face that the system's font
// finder (platform/services/FontFiles.h) gives for Font.Name, and clipped to the surface. Every text the
// game writes is Russian, so the face must cover the Russian alphabet: when the named family
// is missing (or lacks Cyrillic), the system's best face with Cyrillic stands in. Raises
// Exception when no face at all can be found or opened.
//
// Make one canvas and keep it across frames: a face is looked up and opened once per name and
// size, and the last few rendered strings are kept, so text that does not change from frame to
// frame costs no rasterisation and no allocation. Nothing is loaded before the first text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pixels/Colour.h"
#include "platform/pixels/Surface.h"

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
  // bsSolid fills the text's cell with Color before the glyphs; bsClear leaves it alone.
  TBrushStyle Style = bsSolid;
  TRGB Color{255, 255, 255};
};

struct TFont {
  // A fontconfig family name ("Comic Sans MS", "DejaVu Sans", "sans-serif", ...).
  std::string Name = "sans-serif";
  // Points at 96 dots per inch (12 points are 16 pixels); a negative value is pixels.
  int32_t Size = 10;
  TRGB Color{0, 0, 0};

  // The em height in pixels; 0 or less draws nothing.
  int32_t PixelSize() const;
};

// Width and height in pixels of the cell a text occupies.
struct TTextSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

class TCanvas {
 public:
  TCanvas();
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Starts drawing on Surface, which must be a 16-bit surface (Exception otherwise). The
  // brush and font keep their settings from the last use.
  void Open(TSurface* Surface);
  // Ends drawing; the canvas no longer touches the surface. Harmless when not open.
  void Close();
  bool IsOpen() const { return FSurface != nullptr; }

  TBrush Brush;
  TFont Font;

  // Writes Utf8 with the top-left corner of its cell at (X, Y). Raises Exception when the
  // canvas is not open.
  void TextOut(int32_t X, int32_t Y, std::string_view Utf8);
  // The cell Utf8 occupies with the current font.
  TTextSize TextExtent(std::string_view Utf8);
  // The font file chosen for Name, for tools that want to say which face is used.
  std::string FontFile(std::string_view Name);

  // Faces opened and strings rasterised since the canvas was made.
  int64_t FontsOpened() const;
  int64_t TextsRendered() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TSurface* FSurface = nullptr;
};

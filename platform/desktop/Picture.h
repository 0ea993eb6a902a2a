// The picture list: named pictures with colour keys, turned into RGB565 pattern surfaces
// while the display is initialised, drawn through the key (keyed), opaque or additively.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/pixels/Colour.h"
#include "platform/pixels/Decode.h"
#include "platform/pixels/Surface.h"

class TDXDraw;

class TPictureCollectionItem {
 public:
  TPictureCollectionItem() = default;
  TPictureCollectionItem(std::string Name, TPicture Picture, bool Transparent, TRGB TransparentColor);
  ~TPictureCollectionItem();
  TPictureCollectionItem(const TPictureCollectionItem&) = delete;
  TPictureCollectionItem& operator=(const TPictureCollectionItem&) = delete;

  std::string Name;
  TPicture Picture;
  int32_t PatternWidth = 0;  // 0: the whole picture is one pattern
  int32_t PatternHeight = 0;
  bool Transparent = true;  // the key is applied when drawing
  TRGB TransparentColor;    // the key; the pixel test always treats it as empty
  bool SystemMemory = false;

  int32_t Width() const { return Picture.Width; }
  int32_t Height() const { return Picture.Height; }
  int32_t ImageWidth() const { return PatternWidth > 0 ? PatternWidth : Picture.Width; }
  int32_t ImageHeight() const { return PatternHeight > 0 ? PatternHeight : Picture.Height; }
  int32_t PatternCount() const;
  // (0, 0, 0, 0) and nullptr outside 0 .. PatternCount() - 1; no surface before Initialize.
  TRect PatternRect(int32_t Index) const;
  TSurface* PatternSurface(int32_t Index);

  // Copies pattern Index with its top-left corner at (X, Y), clipped to Target, through
  // the key when Transparent, opaque otherwise. Nothing when not initialised or out of range.
  // Targets are 16-bit surfaces; others are left alone.
  void DrawPattern(TSurface* Target, int32_t X, int32_t Y, int32_t Index);
  // Adds pattern Index to Target at DestRect's top-left corner, pixel for pixel (no
  // stretching: the pattern is cut to DestRect, never scaled to it), clipped to Target.
  // Every drawn channel, widened to 8 bits, becomes min(255, dst + src * Alpha div 256);
  // Alpha >= 255 adds the source unscaled. Key pixels are skipped when Transparent, as in
  // DrawPattern. Nothing when not initialised, out of range, on an empty surface, or with
  // Alpha <= 0. How channels are widened and narrowed: see Blit.h.
  void DrawAdditive(TSurface* Target, const TRect& DestRect, int32_t Index, int32_t Alpha);

  // Surfaces for the display: made (Initialize), refilled from the picture (Restore),
  // dropped (Finalize).
  bool Initialized() const;
  void Initialize();
  void Restore();
  void Finalize();

  // Builds the display's form of the picture now, before any display asks for it (on
  // another thread, say, while nothing else touches the item); the next Initialize then
  // takes it instead of building it again. Initialize builds afresh when the picture was
  // replaced or resized, or the key or the pattern width changed, in between. A picture
  // that cannot be prepared leaves nothing here; Initialize reports it.
  void PrepareAhead();

 private:
  struct TPrepared;
  // Converts the picture into Prepared's surface and finds its key runs.
  void Fill(TPrepared& Prepared) const;
  // The key and the column every key run stops at, as Fill uses them now.
  uint16_t SurfaceKey() const;
  int32_t RunCutWidth() const;
  std::unique_ptr<TPrepared> FPrepared;
  std::unique_ptr<TPrepared> FAhead;
};

class TPictureCollection {
 public:
  TPictureCollection();
  ~TPictureCollection();

  TPictureCollectionItem& Add(std::string Name, TPicture Picture, bool Transparent, TRGB TransparentColor);
  // Takes over an item made beforehand.
  TPictureCollectionItem& Add(std::unique_ptr<TPictureCollectionItem> Item);
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TPictureCollectionItem& operator[](int32_t Index) { return *FItems.at(static_cast<size_t>(Index)); }

  // Case-insensitive lookup (ASCII letters) through a hash over the lower-cased names
  // (256 buckets); the first item added wins when two names are equal. Names are indexed
  // when added: rename an item only before adding it.
  // Raises EPictureCollectionError "Image '%s' not found".
  TPictureCollectionItem& FindImage(std::string_view Name);
  // Index of the item, or -1.
  int32_t IndexOf(std::string_view Name) const;

  // 256 entries: sixteen fixed colours and the colours of the pictures' own palettes.
  // Kept so the game's code reads as it was written; it changes nothing here: the table
  // only feeds the display's palette, and 16-bit surfaces have no palette.
  std::array<TRGBQuad, 256> ColorTable{};
  void BuildColorTable();

  void Initialize();
  void Restore();
  void Finalize();

 private:
  std::vector<std::unique_ptr<TPictureCollectionItem>> FItems;
  std::array<std::vector<int32_t>, 256> FBuckets;
};

// The form's picture list: a collection that follows a display (made on its initialise
// notice, reloaded on restore, dropped on finalise).
class TDXImageList {
 public:
  TDXImageList();
  ~TDXImageList();
  TDXImageList(const TDXImageList&) = delete;
  TDXImageList& operator=(const TDXImageList&) = delete;

  TPictureCollection Items;
  void SetDXDraw(TDXDraw* Value);
  TDXDraw* DXDraw() const { return FDXDraw; }

 private:
  class TListener;
  TDXDraw* FDXDraw = nullptr;
  std::unique_ptr<TListener> FListener;
};

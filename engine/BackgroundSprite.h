// TBackgroundSprite fills an area with a grid of cells, each showing one pattern of a
// single picture, and can repeat the grid endlessly over the whole drawing surface (Tiled).
// The cell size is the size of the picture's pattern 0; cell (0, 0) lies at the sprite's
// truncated absolute position. A background takes part in collision walks only once made
// Collidable; its HitTest then asks whether a solid cell lies under the other sprite.
//
// Made with TSprite::Create, then SetGridSize (every cell shows pattern 0 and is solid),
// Image, SetZ and Tiled as the scene needs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Sprite.h"
#include "platform/base/Rect.h"
#include "platform/desktop/Picture.h"

class TBackgroundSprite : public TSprite {
 public:
  TBackgroundSprite();
  ~TBackgroundSprite() override;

  TPictureCollectionItem* Image = nullptr;  // not owned: the picture list owns it
  bool Tiled = false;                       // the grid repeats over the whole surface

  int32_t GridWidth() const { return FGridWidth; }
  int32_t GridHeight() const { return FGridHeight; }
  // Makes a W x H grid of pattern 0, all solid; earlier cells are discarded. The current
  // size keeps the cells as they are; a side of 0 or less empties the grid.
  void SetGridSize(int32_t W, int32_t H);

  // Pattern of cell (X, Y); -1 outside the grid. A negative pattern leaves a cell empty.
  int32_t PatternAt(int32_t X, int32_t Y) const;
  // Whether cell (X, Y) counts for hits; false outside the grid.
  bool SolidAt(int32_t X, int32_t Y) const;
  // Writing single cells; ignored outside the grid.
  void SetPatternAt(int32_t X, int32_t Y, int32_t Pattern);
  void SetSolidAt(int32_t X, int32_t Y, bool Solid);

  // The grid's area, or the engine's whole target rectangle when Tiled; (0, 0, 0, 0)
  // without an Image.
  TRect GetBounds() const override;
  // Draws the cells that can touch the surface (with one more row and column around it
  // when Tiled). Nothing without an Image, with an empty grid or a pattern 0 of no size.
  void OnDraw() override;
  // True when a solid cell overlaps Other's bounds; True as well without an Image, with an
  // empty grid or with a pattern 0 of no size, where no cells can be told apart.
  bool HitTest(TSprite* Other) override;

 private:
  int32_t FGridWidth = 0;
  int32_t FGridHeight = 0;
  std::vector<int32_t> FPatternGrid;  // row by row
  std::vector<uint8_t> FSolidGrid;    // row by row, non-zero: solid
};

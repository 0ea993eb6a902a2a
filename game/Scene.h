// Building the scene and throwing snowballs, for the main form.
//
//   BuildScene(*DXSpriteEngine.Engine(), ImageList.Items);     // last step of FormCreate
//   ThrowSnowball(*DXSpriteEngine.Engine(), ImageList.Items);  // DXDrawMouseDown
//
// The scene is a flat tree under the root, in this order: the tiled backdrop, the
// foreground layer, 101 snowflakes, 41 snowmen; snowballs follow as they are thrown. The
// random values are drawn in that order of creation, so a seed fixes the whole scene.
// Every actor is handed Pictures, the list it looks its pictures up in.
#pragma once

#include "engine/Sprite.h"
#include "game/Actors.h"
#include "platform/desktop/Picture.h"

inline constexpr int SnowflakeCount = 101;
inline constexpr int SnowmanCount = 41;

// Creates the whole scene under Engine. A picture missing from Pictures raises
// EPictureCollectionError; the sprites made until then stay in the tree.
void BuildScene(TSpriteEngine& Engine, TPictureCollection& Pictures);

// A snowball at the aim point (AimX + 25, AimY + 25) with Distance 1.0 and depth 20. It has
// no picture until its first move, which comes before its first drawing.
TSnSprite* ThrowSnowball(TSpriteEngine& Engine, TPictureCollection& Pictures);

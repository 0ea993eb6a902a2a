// The score line a running match shows at the top of the screen: best score, score and
// seconds left, each a label followed by its number, black, without background.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pixels/Canvas.h"
#include "platform/pixels/Colour.h"
#include "platform/pixels/Surface.h"

inline constexpr std::string_view BestScoreLabel = "Рекорд: ";
inline constexpr std::string_view ScoreLabel = "Счёт: ";
inline constexpr std::string_view TimeLeftLabel = "Время: ";

inline constexpr const char* ScoreLineFontName = "Comic Sans MS";
inline constexpr int32_t ScoreLineFontSize = 12;
inline constexpr TRGB ScoreLineFontColor{0, 0, 0};  // black
// Top-left corners of the three texts; they share the top row.
inline constexpr int32_t BestScoreX = 100;
inline constexpr int32_t ScoreX = 300;
inline constexpr int32_t TimeLeftX = 500;

// A label followed by a number in decimal ("-" when negative, no leading zeros or spaces),
// built in place so that drawing it every frame allocates nothing.
class TScoreText {
 public:
  TScoreText(std::string_view Label, int32_t Value);
  std::string_view View() const { return {FChars.data(), FLength}; }

 private:
  std::array<char, 32> FChars{};
  size_t FLength = 0;
};

// Writes the three texts on Surface through Canvas, which it opens and closes again. Keep the
// canvas from frame to frame: then unchanged numbers cost no rasterisation.
void DrawScoreLine(TCanvas& Canvas, TSurface* Surface, int32_t BestScore, int32_t Score, int32_t TimeLeft);

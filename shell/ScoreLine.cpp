/*
 * Builds each label with its number in a fixed character buffer and writes the three results side
 * by side; each buffer is a temporary, so its view is good only until the end of its TextOut
 * statement.
 */
#include "shell/ScoreLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>

TScoreText::TScoreText(std::string_view Label, int32_t Value) {
  // Room for the longest label and "-2147483648".
  static_assert(std::max({BestScoreLabel.size(), ScoreLabel.size(), TimeLeftLabel.size()}) + 11 <= 32);
  // The number keeps 11 bytes to itself, so at most 21 of the 32 go to the label.
  const size_t label = std::min(Label.size(), FChars.size() - 11);
  std::memcpy(FChars.data(), Label.data(), label);
  const auto [end, error] = std::to_chars(FChars.data() + label, FChars.data() + FChars.size(), Value);
  FLength = error == std::errc{} ? static_cast<size_t>(end - FChars.data()) : label;
}

void DrawScoreLine(TCanvas& Canvas, TSurface* Surface, int32_t BestScore, int32_t Score, int32_t TimeLeft) {
  Canvas.Open(Surface);
  // Closed again even when a text fails, so the canvas never outlives the frame's surface.
  struct TCloser {
    TCanvas& Canvas;
    ~TCloser() { Canvas.Close(); }
  } closer{Canvas};
  Canvas.Brush.Style = bsClear;
  Canvas.Font.Color = ScoreLineFontColor;
  Canvas.Font.Size = ScoreLineFontSize;
  Canvas.Font.Name = ScoreLineFontName;
  Canvas.TextOut(BestScoreX, 0, TScoreText(BestScoreLabel, BestScore).View());
  Canvas.TextOut(ScoreX, 0, TScoreText(ScoreLabel, Score).View());
  Canvas.TextOut(TimeLeftX, 0, TScoreText(TimeLeftLabel, TimeLeft).View());
}

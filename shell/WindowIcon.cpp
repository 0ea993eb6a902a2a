#include "shell/WindowIcon.h"

#include <algorithm>
#include <cstddef>

std::vector<uint8_t> WindowIconPixels(const TPicture& Picture, TRGB Key) {
  const int32_t width = Picture.Width;
  const int32_t height = Picture.Height;
  const size_t count = static_cast<size_t>(width) * height;
  std::vector<uint8_t> rgba(count * 4, 0);
  // A pixel has its colour once it is opaque or has taken one from its neighbours.
  std::vector<uint8_t> coloured(count, 0);
  const uint16_t key = RGBTo565(Key);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const TRGB c = Picture.At(x, y);
      if (RGBTo565(c) == key) continue;
      const size_t i = static_cast<size_t>(y) * width + x;
      rgba[i * 4] = c.R;
      rgba[i * 4 + 1] = c.G;
      rgba[i * 4 + 2] = c.B;
      rgba[i * 4 + 3] = 255;
      coloured[i] = 1;
    }
  }

  const auto forEachNeighbour = [width, height](size_t Index, auto Visit) {
    const int32_t x = static_cast<int32_t>(Index % static_cast<size_t>(width));
    const int32_t y = static_cast<int32_t>(Index / static_cast<size_t>(width));
    for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
      for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
        if ((nx == x && ny == y) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        Visit(static_cast<size_t>(ny) * width + nx);
      }
    }
  };

  // The colours spread one ring of pixels a pass, outwards from the opaque ones: a ring is
  // every uncoloured pixel beside a coloured one, and it takes the average of those coloured
  // neighbours. A pass reads only what earlier passes coloured, so the result does not
  // depend on the order a ring's pixels are visited in.
  std::vector<size_t> ring;
  std::vector<uint8_t> inRing(count, 0);
  for (size_t i = 0; i < count; ++i) {
    if (coloured[i]) continue;
    bool reached = false;
    forEachNeighbour(i, [&](size_t Neighbour) { reached = reached || coloured[Neighbour]; });
    if (!reached) continue;
    ring.push_back(i);
    inRing[i] = 1;
  }
  std::vector<TRGB> colours;
  std::vector<size_t> next;
  while (!ring.empty()) {
    colours.clear();
    for (const size_t i : ring) {
      uint32_t sum[3] = {0, 0, 0};
      uint32_t n = 0;
      forEachNeighbour(i, [&](size_t Neighbour) {
        if (!coloured[Neighbour]) return;
        for (size_t channel = 0; channel < 3; ++channel) sum[channel] += rgba[Neighbour * 4 + channel];
        ++n;
      });
      // A pixel joins a ring only beside a pixel coloured before it, so n is at least 1; the
      // analyser cannot follow that, and the floor costs nothing.
      const uint32_t divisor = std::max<uint32_t>(n, 1);
      const auto average = [divisor](uint32_t Sum) {
        return static_cast<uint8_t>((Sum + divisor / 2) / divisor);
      };
      colours.push_back(TRGB{average(sum[0]), average(sum[1]), average(sum[2])});
    }
    next.clear();
    for (size_t k = 0; k < ring.size(); ++k) {
      const size_t i = ring[k];
      rgba[i * 4] = colours[k].R;
      rgba[i * 4 + 1] = colours[k].G;
      rgba[i * 4 + 2] = colours[k].B;
      coloured[i] = 1;
      forEachNeighbour(i, [&](size_t Neighbour) {
        if (coloured[Neighbour] || inRing[Neighbour]) return;
        next.push_back(Neighbour);
        inRing[Neighbour] = 1;
      });
    }
    ring.swap(next);
  }
  return rgba;
}

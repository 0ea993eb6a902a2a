// Renders the game's twenty pictures into a folder (normally assets/pictures), each at its
// size, in its stored format and on its key, and reports what a player would notice:
// pixels moved off the key, and how much of the title picture's sky decodes to its key.
//
// Usage: snezhki_art OUTPUT_FOLDER            the twenty pictures (normally assets/pictures)
//        snezhki_art --icons OUTPUT_FOLDER    the desktop icons at every size the menu asks for,
//                                             laid out as in the hicolor theme:
//                                             OUTPUT_FOLDER/<n>x<n>/apps/snezhki.png (normally dist/icons)
//        snezhki_art --windows-icon FILE      the Windows icon, all its sizes in one .ico file
//                                             (normally dist/windows/snezhki.ico)
//        snezhki_art --web-icons OUTPUT_FOLDER  the web page's icons (normally dist/web/icons):
//                                             the tab's and the web app's, and the home
//                                             screen's on the title's sky

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "assets/Catalogue.h"
#include "assets/art/Pictures.h"
#include "assets/art/Raster.h"

namespace {

// Good enough that the flat sky survives exactly; full-resolution colour keeps its edge clean.
constexpr int kTitleQuality = 95;

using TPainter = std::function<TImage(TRGB Key)>;

std::map<std::string, TPainter> Painters() {
  std::map<std::string, TPainter> p;
  p["Mouse"] = DrawMouse;
  p["background"] = [](TRGB) { return DrawBackground(); };
  p["sneg"] = DrawSnowflake;
  p["s1"] = DrawForeground;
  p["Man"] = [](TRGB Key) { return DrawSnowman(Key, false); };
  p["man2"] = [](TRGB Key) { return DrawSnowman(Key, true); };
  // each snowball about 0.7 times the one before
  const int sizes[9][2] = {{156, 152}, {110, 107}, {77, 75}, {54, 53}, {38, 38},
                           {27, 27},   {19, 19},   {14, 14}, {10, 10}};
  for (int i = 0; i < 9; ++i) {
    const int w = sizes[i][0], h = sizes[i][1];
    p["sn" + std::to_string(i + 1)] = [w, h](TRGB Key) { return DrawSnowball(w, h, Key); };
  }
  for (int stage = 1; stage <= 3; ++stage)
    p["ss" + std::to_string(stage)] = [stage](TRGB Key) { return DrawSplash(stage, Key); };
  p["111"] = DrawTitle;
  p["222"] = DrawPanel;
  return p;
}

// Share of pixels whose RGB565 form is the key's, overall and within the top Rows rows.
void KeyShare(const TImage& Image, TRGB Key, int Rows, double& All, double& Top) {
  long all = 0, top = 0;
  for (int y = 0; y < Image.Height; ++y)
    for (int x = 0; x < Image.Width; ++x)
      if (RGBTo565(Image.At(x, y)) == RGBTo565(Key)) {
        ++all;
        if (y < Rows) ++top;
      }
  All = static_cast<double>(all) / (Image.Width * Image.Height);
  Top = all ? static_cast<double>(top) / all : 0;
}

// The hicolor sizes desktops look for; the same snowball at each, drawn at that size rather
// than scaled, so the small ones keep a clean outline.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

void RenderIcons(const std::string& Folder) {
  for (const int size : kIconSizes) {
    const std::string n = std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(Folder) / (n + "x" + n) / "apps";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "snezhki.png").string();
    WriteIcon(size, path);
    std::printf("%s\n", path.c_str());
  }
}

// The sizes Windows picks from for the taskbar, Explorer and the title bar, smallest first.
constexpr int kWindowsIconSizes[] = {16, 24, 32, 48, 64, 256};

// The page's icons: the browser tab's (16, 32), the web app's (192, 512, the sizes its
// manifest must have), and, on the title picture's sky, the home screen's of phones that
// cut icons into shapes (maskable, 192 and 512) and of Apple's (180, which fills what is see-
// through with black).
constexpr TRGB kTitleSky{123, 195, 255};

void RenderWebIcons(const std::string& Folder) {
  std::filesystem::create_directories(Folder);
  const auto path = [&Folder](const std::string& Name) {
    return (std::filesystem::path(Folder) / Name).string();
  };
  for (const int size : {16, 32, 192, 512}) {
    WriteIcon(size, path("icon-" + std::to_string(size) + ".png"));
    std::printf("%s\n", path("icon-" + std::to_string(size) + ".png").c_str());
  }
  for (const int size : {180, 192, 512}) {
    WriteMaskableIcon(size, kTitleSky, path("icon-" + std::to_string(size) + "-on-sky.png"));
    std::printf("%s\n", path("icon-" + std::to_string(size) + "-on-sky.png").c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  const bool icons = mode == "--icons", windowsIcon = mode == "--windows-icon",
             webIcons = mode == "--web-icons";
  if (argc != 2 && !icons && !windowsIcon && !webIcons) {
    std::fprintf(stderr, "usage: %s [--icons | --web-icons] OUTPUT_FOLDER\n       %s --windows-icon FILE\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string folder = argv[argc - 1];
  try {
    if (icons) {
      RenderIcons(folder);
      return 0;
    }
    if (webIcons) {
      RenderWebIcons(folder);
      return 0;
    }
    if (windowsIcon) {
      const std::string file = argv[2];
      WriteWindowsIcon(kWindowsIconSizes, file);
      std::printf("%s\n", file.c_str());
      return 0;
    }
    const auto painters = Painters();
    for (const TCatalogueEntry& e : CatalogueEntries) {
      const auto painter = painters.find(std::string(e.Name));
      if (painter == painters.end()) throw std::runtime_error("no art for " + std::string(e.Name));
      TImage image = painter->second(e.TransparentColor);
      const std::string path = folder + "/" + CatalogueFileName(e);
      double all = 0, top = 0;
      if (e.IsJPEG) {
        WriteJPEG(path, image, kTitleQuality);
        const TImage decoded = ReadJPEG(path);
        double drawn = 0, drawnTop = 0;
        KeyShare(image, e.TransparentColor, 250, drawn, drawnTop);
        KeyShare(decoded, e.TransparentColor, 250, all, top);
        std::printf(
            "%-10s %3dx%-3d sky drawn %.1f%%, decoded to key %.1f%% (%.1f%% of it in the top 250 rows)\n",
            path.c_str(), image.Width, image.Height, 100 * drawn, 100 * all, 100 * top);
      } else {
        const int moved = KeepClearOfKey(image, e.TransparentColor);
        WriteDIB(path, image);
        KeyShare(image, e.TransparentColor, image.Height, all, top);
        std::printf("%-10s %3dx%-3d key %.1f%%, %d pixels moved off the key\n", std::string(e.Name).c_str(),
                    image.Width, image.Height, 100 * all, moved);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "snezhki_art: %s\n", error.what());
    return 1;
  }
  return 0;
}

/*
 * Writes text onto 16-bit surfaces and measures it, through SDL_ttf. A font name goes to a face
 * file, the face and pixel size to an open font, and the font and text to a coverage map; each of
 * these steps is remembered, so repeated texts skip the lookup and the rasterising. Coverage holds
 * no colour, so one map serves a text in any colour. TextOut needs a surface set by Open, while
 * TextExtent works without one and leaves its map for a later TextOut.
 */
#include "platform/pixels/Canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/services/FontFiles.h"

namespace {

// Enough for every text of a frame plus the previous value of each number that changes.
constexpr size_t RenderedTextsKept = 16;

// SDL_ttf counts its initialisations, so each canvas can hold its own.
class TTtfSession {
 public:
  // When this throws, the destructor does not run, so TTF_Quit is called only for an
  // initialisation that succeeded.
  TTtfSession() {
    if (TTF_Init() != 0) throw Exception(std::string("Cannot start the font renderer: ") + TTF_GetError());
  }
  ~TTtfSession() { TTF_Quit(); }
  TTtfSession(const TTtfSession&) = delete;
  TTtfSession& operator=(const TTtfSession&) = delete;
};

struct TFontCloser {
  void operator()(TTF_Font* Font) const { TTF_CloseFont(Font); }
};
using TFontPtr = std::unique_ptr<TTF_Font, TFontCloser>;

struct TSurfaceFreer {
  void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};
using TSdlSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceFreer>;

// Owns the font. The TTF_Font itself stays where it is when the vector of these grows, so the bare
// pointers in TFontChoice and TRenderedText remain valid; entries are not removed while the canvas
// lives.
struct TOpenFont {
  TFaceFile Face;
  int32_t PixelSize = 0;
  TFontPtr Font;
};

// Which open font a font name and size came to, so that a frame's settings find their font
// without asking fontconfig again.
struct TFontChoice {
  std::string Name;
  int32_t PixelSize = 0;
  TTF_Font* Font = nullptr;
};

// A rasterised text as coverage (0 to 255 per pixel), independent of the colour it is drawn in.
struct TRenderedText {
  TTF_Font* Font = nullptr;
  std::string Text;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Coverage;
  // The value of UseClock at the last use; the smallest one is the first to be replaced.
  uint64_t LastUse = 0;
};

uint8_t Widen5(uint32_t V) { return static_cast<uint8_t>((V << 3) | (V >> 2)); }
uint8_t Widen6(uint32_t V) { return static_cast<uint8_t>((V << 2) | (V >> 4)); }

// The average weighted by Alpha, where adding 127 rounds the division to the nearest value. Dst
// 100, Src 200 and Alpha 64 give (19100 + 12800 + 127) / 255 = 125.
uint8_t Mix(uint8_t Dst, uint8_t Src, uint32_t Alpha) {
  return static_cast<uint8_t>((Dst * (255 - Alpha) + Src * Alpha + 127) / 255);
}

}  // namespace

// A negative Size is a height in pixels already: -13 gives 13. A positive one is in points: 8
// gives (768 + 36) / 72 = 11. Zero stays 0, for which nothing is drawn.
int32_t TFont::PixelSize() const {
  if (Size < 0) return -Size;
  // Points to pixels at 96 dpi, rounded like the desktop's own conversion.
  return static_cast<int32_t>((static_cast<int64_t>(Size) * 96 + 36) / 72);
}

struct TCanvas::TImpl {
  // Declared first so that it ends last, after every font is closed.
  std::optional<TTtfSession> Ttf;
  // Made at the first text, so that a canvas that writes nothing never reads the fonts.
  std::unique_ptr<TFontFinder> Finder;
  // std::less<> allows a search by string_view without building a string first.
  std::map<std::string, TFaceFile, std::less<>> Faces;
  std::vector<TOpenFont> OpenFonts;
  std::vector<TFontChoice> Choices;
  std::vector<TRenderedText> Texts;
  uint64_t UseClock = 0;
  int64_t FontsOpened = 0;
  int64_t TextsRendered = 0;

  // The reference stays good while other names are added, since a map does not move its elements.
  // If the finder throws, nothing is stored and the next call asks again.
  const TFaceFile& FindFace(std::string_view Name) {
    auto it = Faces.find(Name);
    if (it == Faces.end()) {
      if (!Finder) Finder = CreateFontFinder();
      std::string name(Name);
      it = Faces.emplace(name, Finder->Find(name)).first;
    }
    return it->second;
  }

  // Looks first for the name and size as asked, then for an open font of the same face file, index
  // and size. Two names that lead to one face therefore share one font, and with it their rendered
  // texts.
  TTF_Font* FontFor(const TFont& Font) {
    const int32_t pixels = Font.PixelSize();
    for (const TFontChoice& c : Choices) {
      if (c.PixelSize == pixels && c.Name == Font.Name) return c.Font;
    }
    const TFaceFile& face = FindFace(Font.Name);
    TTF_Font* font = nullptr;
    for (const TOpenFont& f : OpenFonts) {
      if (f.PixelSize == pixels && f.Face.Index == face.Index && f.Face.File == face.File) {
        font = f.Font.get();
        break;
      }
    }
    if (!font) {
      // The session must be running before the first font is opened.
      if (!Ttf) Ttf.emplace();
      // SDL_ttf sizes at 72 dpi, so its point size is the em height in pixels.
      TFontPtr opened(TTF_OpenFontIndex(face.File.c_str(), pixels, face.Index));
      if (!opened) {
        throw Exception("Cannot open the font file \"" + face.File + "\": " + TTF_GetError());
      }
      ++FontsOpened;
      font = opened.get();
      OpenFonts.push_back(TOpenFont{face, pixels, std::move(opened)});
    }
    // Reached only with an open font, so a failed opening leaves no choice behind and is tried
    // again next time.
    Choices.push_back(TFontChoice{Font.Name, pixels, font});
    return font;
  }

  // The result refers to a slot of the cache and holds only until the next call, which may
  // overwrite that slot with another text.
  const TRenderedText& Render(TTF_Font* Font, std::string_view Text) {
    for (TRenderedText& t : Texts) {
      if (t.Font == Font && t.Text == Text) {
        t.LastUse = ++UseClock;
        return t;
      }
    }
    // A string_view need not end in a zero, which the C function requires.
    const std::string text(Text);
    TSdlSurfacePtr rendered(TTF_RenderUTF8_Blended(Font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    // The loop below takes coverage from the top byte of each pixel, which is the alpha only in
    // this format.
    if (rendered && rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
      rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
    if (!rendered) throw Exception("Cannot draw the text \"" + text + "\": " + TTF_GetError());
    ++TextsRendered;

    TRenderedText* slot = nullptr;
    if (Texts.size() < RenderedTextsKept) {
      slot = &Texts.emplace_back();
    } else {
      // The cache is full: the text unused for longest gives up its slot, and its coverage buffer
      // is resized for the new one.
      slot = &*std::min_element(Texts.begin(), Texts.end(),
                                [](const auto& A, const auto& B) { return A.LastUse < B.LastUse; });
    }
    slot->Font = Font;
    slot->Text = text;
    slot->Width = rendered->w;
    slot->Height = rendered->h;
    slot->LastUse = ++UseClock;
    slot->Coverage.resize(static_cast<size_t>(rendered->w) * rendered->h);
    if (SDL_MUSTLOCK(rendered.get())) SDL_LockSurface(rendered.get());
    for (int y = 0; y < rendered->h; ++y) {
      // The pitch is in bytes and may exceed the width times 4, so rows are found through it; the
      // coverage rows are packed without gaps.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rendered->pixels) +
                                                          static_cast<size_t>(y) * rendered->pitch);
      uint8_t* out = slot->Coverage.data() + static_cast<size_t>(y) * rendered->w;
      for (int x = 0; x < rendered->w; ++x) out[x] = static_cast<uint8_t>(row[x] >> 24);
    }
    if (SDL_MUSTLOCK(rendered.get())) SDL_UnlockSurface(rendered.get());
    return *slot;
  }
};

// Reserving the full number keeps the cached texts in place while the cache fills up.
TCanvas::TCanvas() : FImpl(std::make_unique<TImpl>()) { FImpl->Texts.reserve(RenderedTextsKept); }

TCanvas::~TCanvas() = default;

// The canvas borrows the surface, which must live until Close or another Open. A refused surface
// leaves the former one in use.
void TCanvas::Open(TSurface* Surface) {
  if (!Surface) throw Exception("A text canvas needs a surface to draw on");
  if (Surface->BitCount() != 16) {
    throw Exception("A text canvas draws on 16-bit surfaces only, not " +
                    std::to_string(Surface->BitCount()) + "-bit ones");
  }
  FSurface = Surface;
}

void TCanvas::Close() { FSurface = nullptr; }

void TCanvas::TextOut(int32_t X, int32_t Y, std::string_view Utf8) {
  if (!FSurface) throw Exception("Text written on a canvas that is not open");
  // Leaves before any font is looked up or opened.
  if (Utf8.empty() || Font.PixelSize() <= 0 || FSurface->Empty()) return;
  const TRenderedText& text = FImpl->Render(FImpl->FontFor(Font), Utf8);

  // Clip in 64 bits: a text far off the surface must not wrap its coordinates around.
  const int64_t left = std::max<int64_t>(X, 0);
  const int64_t top = std::max<int64_t>(Y, 0);
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(X) + text.Width, FSurface->Width());
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(Y) + text.Height, FSurface->Height());
  if (left >= right || top >= bottom) return;
  const auto x0 = static_cast<int32_t>(left);
  const auto x1 = static_cast<int32_t>(right);

  // The whole visible text box is filled before the letters, so their soft edges mix with the
  // brush colour and not with the old picture.
  if (Brush.Style == bsSolid) {
    const uint16_t fill = RGBTo565(Brush.Color);
    for (auto y = static_cast<int32_t>(top); y < bottom; ++y) {
      std::fill(FSurface->Row16(y) + x0, FSurface->Row16(y) + x1, fill);
    }
  }

  const uint16_t solid = RGBTo565(Font.Color);
  for (auto y = static_cast<int32_t>(top); y < bottom; ++y) {
    // Skips the rows and columns clipped off at the top and left: at X = -5 drawing starts at
    // surface column 0 with coverage column 5.
    const uint8_t* coverage =
        text.Coverage.data() + static_cast<size_t>(y - Y) * text.Width + static_cast<size_t>(x0 - X);
    uint16_t* pixel = FSurface->Row16(y) + x0;
    for (int32_t x = x0; x < x1; ++x, ++coverage, ++pixel) {
      const uint32_t a = *coverage;
      if (a == 0) continue;
      // Full coverage needs no mixing; partial coverage widens the pixel's channels to 8 bits,
      // mixes them and narrows the result again.
      if (a == 255) {
        *pixel = solid;
        continue;
      }
      const uint32_t p = *pixel;
      *pixel = RGBTo565(Mix(Widen5(p >> 11), Font.Color.R, a), Mix(Widen6((p >> 5) & 0x3F), Font.Color.G, a),
                        Mix(Widen5(p & 0x1F), Font.Color.B, a));
    }
  }
}

// Measures by rendering, so the size is exactly the box that TextOut covers. An empty text has no
// width but keeps the font's height, and a font of no size gives an empty result.
TTextSize TCanvas::TextExtent(std::string_view Utf8) {
  if (Font.PixelSize() <= 0) return {};
  TTF_Font* font = FImpl->FontFor(Font);
  if (Utf8.empty()) return TTextSize{0, TTF_FontHeight(font)};
  const TRenderedText& text = FImpl->Render(font, Utf8);
  return TTextSize{text.Width, text.Height};
}

// Finds the face without opening it as a font, so FontsOpened does not change.
std::string TCanvas::FontFile(std::string_view Name) { return FImpl->FindFace(Name).File; }

int64_t TCanvas::FontsOpened() const { return FImpl->FontsOpened; }

int64_t TCanvas::TextsRendered() const { return FImpl->TextsRendered; }

#include "platform/desktop/Picture.h"

#include <algorithm>

#include "platform/base/Exception.h"
#include "platform/desktop/Display.h"
#include "platform/pixels/Blit.h"

// What an item holds while the display is up: its pictures in the display's pixel format
// and the runs of non-key pixels that keyed drawing copies.
struct TPictureCollectionItem::TPrepared {
  TSurface Surface;
  TKeyRuns Runs;
  // What it was made from.
  const uint8_t* Source = nullptr;
  int32_t CutWidth = 0;
};

TPictureCollectionItem::TPictureCollectionItem(std::string Name, TPicture Picture, bool Transparent,
                                               TRGB TransparentColor)
    : Name(std::move(Name)),
      Picture(std::move(Picture)),
      Transparent(Transparent),
      TransparentColor(TransparentColor) {}

TPictureCollectionItem::~TPictureCollectionItem() = default;

int32_t TPictureCollectionItem::PatternCount() const {
  // Every drawing asks; the game's pictures are all one pattern each, which needs no division.
  if (PatternWidth <= 0 && PatternHeight <= 0) return Picture.Width > 0 && Picture.Height > 0 ? 1 : 0;
  const int64_t w = ImageWidth();
  const int64_t h = ImageHeight();
  if (w <= 0 || h <= 0 || Picture.Width <= 0 || Picture.Height <= 0) return 0;
  const int64_t count = (Picture.Width / w) * (Picture.Height / h);
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

TRect TPictureCollectionItem::PatternRect(int32_t Index) const {
  if (Index < 0 || Index >= PatternCount()) return TRect{};
  if (PatternWidth <= 0 && PatternHeight <= 0) return Bounds(0, 0, Picture.Width, Picture.Height);
  const int32_t w = ImageWidth();
  const int32_t h = ImageHeight();
  const int32_t columns = Picture.Width / w;
  return Bounds(Index % columns * w, Index / columns * h, w, h);
}

TSurface* TPictureCollectionItem::PatternSurface(int32_t Index) {
  if (!FPrepared || Index < 0 || Index >= PatternCount()) return nullptr;
  return &FPrepared->Surface;
}

bool TPictureCollectionItem::Initialized() const { return FPrepared != nullptr; }

void TPictureCollectionItem::Initialize() {
  Finalize();
  std::unique_ptr<TPrepared> prepared = std::move(FAhead);
  const bool current = prepared && prepared->Source == Picture.RGB.data() &&
                       prepared->Surface.Width() == Picture.Width &&
                       prepared->Surface.Height() == Picture.Height &&
                       prepared->Surface.ColorKey == SurfaceKey() && prepared->CutWidth == RunCutWidth();
  if (!current) {
    prepared = std::make_unique<TPrepared>();
    Fill(*prepared);
  }
  FPrepared = std::move(prepared);
}

void TPictureCollectionItem::PrepareAhead() {
  auto prepared = std::make_unique<TPrepared>();
  try {
    Fill(*prepared);
  } catch (const EPictureCollectionError&) {
    FAhead.reset();
    return;
  }
  FAhead = std::move(prepared);
}

uint16_t TPictureCollectionItem::SurfaceKey() const { return RGBTo565(TransparentColor); }

int32_t TPictureCollectionItem::RunCutWidth() const { return PatternWidth > 0 ? ImageWidth() : 0; }

void TPictureCollectionItem::Restore() {
  if (!FPrepared) return;
  if (FPrepared->Surface.Width() != Picture.Width || FPrepared->Surface.Height() != Picture.Height) {
    Initialize();
    return;
  }
  Fill(*FPrepared);
}

void TPictureCollectionItem::Finalize() { FPrepared.reset(); }

void TPictureCollectionItem::Fill(TPrepared& Prepared) const {
  const int32_t w = std::max(Picture.Width, 0);
  const int32_t h = std::max(Picture.Height, 0);
  if (Picture.RGB.size() < static_cast<size_t>(w) * h * 3) {
    throw EPictureCollectionError("Picture '" + Name + "' holds fewer pixels than its size");
  }
  if (Prepared.Surface.Width() != w || Prepared.Surface.Height() != h) Prepared.Surface = TSurface(w, h, 16);
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* row = Prepared.Surface.Row16(y);
    const uint8_t* p = Picture.RGB.data() + static_cast<size_t>(y) * w * 3;
    for (int32_t x = 0; x < w; ++x, p += 3) row[x] = RGBTo565(p[0], p[1], p[2]);
  }
  // The key is compared in the surface's format, so a colour that differs from it only in
  // the bits RGB565 drops is see-through too. Every surface carries it, drawn through or not.
  const uint16_t key = SurfaceKey();
  Prepared.Surface.ColorKey = key;
  Prepared.CutWidth = RunCutWidth();
  Prepared.Runs.Build(Prepared.Surface, key, Prepared.CutWidth);
  Prepared.Source = Picture.RGB.data();
}

void TPictureCollectionItem::DrawPattern(TSurface* Target, int32_t X, int32_t Y, int32_t Index) {
  if (!FPrepared || !Target || Target->BitCount() != 16) return;
  if (Index < 0 || Index >= PatternCount()) return;
  TBlitArea area;
  if (!ClipBlit(PatternRect(Index), X, Y, Target->Width(), Target->Height(), area)) return;
  if (Transparent) {
    BlitKeyed(FPrepared->Runs, *Target, area);
  } else {
    BlitOpaque(FPrepared->Surface, *Target, area);
  }
}

void TPictureCollectionItem::DrawAdditive(TSurface* Target, const TRect& DestRect, int32_t Index,
                                          int32_t Alpha) {
  if (!FPrepared || !Target || Target->BitCount() != 16 || Alpha <= 0) return;
  if (Target->Empty() || FPrepared->Surface.Empty()) return;
  if (Index < 0 || Index >= PatternCount()) return;
  // The pattern is not stretched: it is drawn pixel for pixel from the rectangle's corner
  // and cut to the rectangle.
  TRect source = PatternRect(Index);
  const int64_t width =
      std::min<int64_t>(source.Width(), static_cast<int64_t>(DestRect.Right) - DestRect.Left);
  const int64_t height =
      std::min<int64_t>(source.Height(), static_cast<int64_t>(DestRect.Bottom) - DestRect.Top);
  if (width <= 0 || height <= 0) return;
  source.Right = source.Left + static_cast<int32_t>(width);
  source.Bottom = source.Top + static_cast<int32_t>(height);
  TBlitArea area;
  if (!ClipBlit(source, DestRect.Left, DestRect.Top, Target->Width(), Target->Height(), area)) return;
  BlitAdditive(FPrepared->Surface, Transparent ? &FPrepared->Runs : nullptr, *Target, area, Alpha);
}

namespace {

char LowerAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// FNV-1a over the lower-cased name, folded to a byte.
size_t Bucket(std::string_view Name) {
  uint32_t hash = 2166136261u;
  for (char c : Name) {
    hash ^= static_cast<uint8_t>(LowerAscii(c));
    hash *= 16777619u;
  }
  return (hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24)) & 0xFF;
}

bool SameName(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                            [](char L, char R) { return LowerAscii(L) == LowerAscii(R); });
}

}  // namespace

TPictureCollection::TPictureCollection() = default;
TPictureCollection::~TPictureCollection() = default;

TPictureCollectionItem& TPictureCollection::Add(std::string Name, TPicture Picture, bool Transparent,
                                                TRGB TransparentColor) {
  return Add(std::make_unique<TPictureCollectionItem>(std::move(Name), std::move(Picture), Transparent,
                                                      TransparentColor));
}

TPictureCollectionItem& TPictureCollection::Add(std::unique_ptr<TPictureCollectionItem> Item) {
  if (!Item) throw EPictureCollectionError("No picture to add");
  const size_t bucket = Bucket(Item->Name);
  FItems.push_back(std::move(Item));
  FBuckets[bucket].push_back(Count() - 1);
  return *FItems.back();
}

int32_t TPictureCollection::IndexOf(std::string_view Name) const {
  for (int32_t index : FBuckets[Bucket(Name)]) {
    if (SameName(FItems[static_cast<size_t>(index)]->Name, Name)) return index;
  }
  return -1;
}

TPictureCollectionItem& TPictureCollection::FindImage(std::string_view Name) {
  const int32_t index = IndexOf(Name);
  if (index < 0) throw EPictureCollectionError("Image '" + std::string(Name) + "' not found");
  return *FItems[static_cast<size_t>(index)];
}

void TPictureCollection::BuildColorTable() {
  // The sixteen colours every 256-colour desktop keeps for itself, at both ends of the
  // table. Our pictures are 24-bit and bring no palettes of their own, so the rest stays 0.
  static constexpr std::array<TRGB, 16> kFixed = {{
      {0, 0, 0},
      {128, 0, 0},
      {0, 128, 0},
      {128, 128, 0},
      {0, 0, 128},
      {128, 0, 128},
      {0, 128, 128},
      {192, 192, 192},
      {128, 128, 128},
      {255, 0, 0},
      {0, 255, 0},
      {255, 255, 0},
      {0, 0, 255},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  ColorTable.fill(TRGBQuad{});
  for (size_t i = 0; i < 8; ++i) {
    ColorTable[i] = TRGBQuad{kFixed[i].B, kFixed[i].G, kFixed[i].R, 0};
    ColorTable[248 + i] = TRGBQuad{kFixed[8 + i].B, kFixed[8 + i].G, kFixed[8 + i].R, 0};
  }
}

void TPictureCollection::Initialize() {
  for (auto& item : FItems) item->Initialize();
}

void TPictureCollection::Restore() {
  for (auto& item : FItems) item->Restore();
}

void TPictureCollection::Finalize() {
  for (auto& item : FItems) item->Finalize();
}

// Follows the display's notices on behalf of the list.
class TDXImageList::TListener : public IDisplayListener {
 public:
  explicit TListener(TDXImageList& Owner) : FOwner(Owner) {}

  void DisplayNotify(TDisplayNotice Notice) override {
    switch (Notice) {
      case TDisplayNotice::Initialized:
        FOwner.Items.Initialize();
        break;
      case TDisplayNotice::Restored:
        FOwner.Items.Restore();
        break;
      case TDisplayNotice::Finalized:
        FOwner.Items.Finalize();
        break;
      case TDisplayNotice::Destroying:
        // The display drops its listeners itself; unregistering now would talk to it
        // while it is being torn down.
        FOwner.FDXDraw = nullptr;
        break;
      case TDisplayNotice::Initializing:
        break;
    }
  }

 private:
  TDXImageList& FOwner;
};

TDXImageList::TDXImageList() : FListener(std::make_unique<TListener>(*this)) {}

TDXImageList::~TDXImageList() { SetDXDraw(nullptr); }

void TDXImageList::SetDXDraw(TDXDraw* Value) {
  if (Value == FDXDraw) return;
  if (TDXDraw* old = FDXDraw) {
    FDXDraw = nullptr;
    // An initialised display answers with Finalized: the surfaces go with it.
    old->UnregisterNotify(FListener.get());
  }
  FDXDraw = Value;
  // An initialised display answers with Initialized: the surfaces are made at once.
  if (Value) Value->RegisterNotify(FListener.get());
}

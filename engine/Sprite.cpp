#include "engine/Sprite.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Right and Bottom of bounds far off the surface wrap instead of overflowing.
int32_t WrapAdd(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}

// Takes Item, which List holds once at most, out of List. The search starts from the back,
// where the sprites that come and go stand: the latest made, drawn on top, killed last.
template <class T, class TMatch>
void EraseOnce(std::vector<T>& List, TMatch&& Matches) {
  const auto it = std::find_if(List.rbegin(), List.rend(), Matches);
  if (it != List.rend()) List.erase(std::next(it).base());
}

// Children this far ahead in a walk are asked into the cache before they are visited: the
// sprites lie scattered over the heap, and a walk that waits for each one in turn spends
// its time on memory, not on the sprites.
constexpr size_t kPrefetchAhead = 4;

// The first cache lines of a sprite, where the fields the walks and GetBounds read lie.
inline void PrefetchSprite(const TSprite* Sprite) {
  const char* p = reinterpret_cast<const char*>(Sprite);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
}

}  // namespace

// ---- TSprite ----

TSprite::TSprite() = default;

TSprite::~TSprite() {
  // A sprite in a tree has lost its children already (Destroy); this frees the subtree of
  // a sprite that its maker owns, and the engine's tree.
  FreeChildren();
}

void TSprite::RequireParent(const TSprite* Parent) {
  if (Parent == nullptr) throw std::invalid_argument("TSprite::Create needs a parent");
}

void TSprite::AttachChild(std::unique_ptr<TSprite> Child) {
  TSprite* c = Child.get();
  c->FParent = this;
  FChildren.push_back(std::move(Child));
  InsertByDepth(c);
  auto* asEngine = dynamic_cast<TSpriteEngine*>(this);
  c->FEngine = asEngine != nullptr ? asEngine : FEngine;
  // A sprite hung below a parentless sprite belongs to no engine and is not counted.
  if (c->FEngine != nullptr) ++c->FEngine->FSpriteCount;
}

std::unique_ptr<TSprite> TSprite::DetachChild(TSprite* Child) {
  std::unique_ptr<TSprite> owned;
  const auto it = std::find_if(FChildren.rbegin(), FChildren.rend(),
                               [Child](const std::unique_ptr<TSprite>& P) { return P.get() == Child; });
  if (it != FChildren.rend()) {
    owned = std::move(*it);
    FChildren.erase(std::next(it).base());
  }
  EraseOnce(FDrawOrder, [Child](const TSprite* P) { return P == Child; });
  if (FChildren.empty()) {
    // A leaf keeps no lists.
    std::vector<std::unique_ptr<TSprite>>().swap(FChildren);
    std::vector<TSprite*>().swap(FDrawOrder);
  }
  return owned;
}

void TSprite::InsertByDepth(TSprite* Child) {
  // First place whose Z is not less than the child's: among equals the newcomer goes first.
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(FDrawOrder.size()) - 1;
  while (hi >= lo) {
    const int32_t mid = (lo + hi) / 2;
    if (FDrawOrder[mid]->FZ < Child->FZ) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  FDrawOrder.insert(FDrawOrder.begin() + lo, Child);
}

void TSprite::SetZ(int32_t Value) {
  if (Value == FZ) return;
  FZ = Value;
  if (FParent != nullptr) {
    std::erase(FParent->FDrawOrder, this);
    FParent->InsertByDepth(this);
  }
}

TSprite* TSprite::ChildAt(int32_t Index) const {
  if (FChildren.empty()) {
    throw ESpriteError("Index of the list exceeds the range. (" + std::to_string(Index) + ")");
  }
  if (Index < 0 || Index >= ChildCount()) {
    throw ESpriteError("List index out of bounds (" + std::to_string(Index) + ")");
  }
  return FChildren[static_cast<size_t>(Index)].get();
}

TRect TSprite::GetBounds() const {
  double x, y;
  AbsolutePosition(x, y);
  const int32_t left = TruncPos(x);
  const int32_t top = TruncPos(y);
  return TRect{left, top, WrapAdd(left, Width), WrapAdd(top, Height)};
}

void TSprite::Kill() {
  if (FEngine == nullptr || FIsDead) return;
  FIsDead = true;
  FEngine->FKillList.push_back(this);
}

void TSprite::FreeChildren() {
  while (!FChildren.empty()) Destroy(FChildren.back().get());
}

void TSprite::Destroy(TSprite* Child) {
  Child->FreeChildren();
  TSprite* parent = Child->FParent;
  TSpriteEngine* engine = Child->FEngine;
  if (engine != nullptr) --engine->FSpriteCount;
  std::unique_ptr<TSprite> owned = parent->DetachChild(Child);
  // A killed sprite freed with its parent must not be freed again by the sweep.
  if (engine != nullptr) EraseOnce(engine->FKillList, [Child](const TSprite* P) { return P == Child; });
  owned.reset();
}

void TSprite::MoveTree(int32_t Step) {
  if (!Movable) return;
  OnMove(Step);
  const int32_t n = ChildCount();
  // Hooks never free a sprite and only append children, so the first n stay where they are.
  for (int32_t i = 0; i < n; ++i) FChildren[static_cast<size_t>(i)]->MoveTree(Step);
}

void TSprite::DrawTree() {
  if (!Visible) return;
  if (FEngine != nullptr && RectsOverlap(FEngine->FTargetRect, GetBounds())) {
    OnDraw();
    ++FEngine->FDrawnCount;
  }
  // Children are drawn whether or not the parent itself was on the surface.
  const size_t n = FDrawOrder.size();
  for (size_t i = 0; i < n; ++i) FDrawOrder[i]->DrawTree();
}

int32_t TSprite::CheckCollisions() {
  if (FEngine == nullptr || FIsDead || !Collidable) return 0;
  TSpriteEngine& e = *FEngine;
  e.FHitCount = 0;
  e.FCollisionStop = false;
  e.FCheckerRect = GetBounds();
  e.FChecker = this;
  e.CollisionVisitChildren(e);
  return e.FHitCount;
}

inline void TSprite::TestAgainstChecker(TSpriteEngine& Engine) {
  TSprite* checker = Engine.FChecker;
  if (this == checker || !RectsOverlap(GetBounds(), Engine.FCheckerRect)) return;
  if (checker->HitTest(this) && HitTest(checker)) {
    ++Engine.FHitCount;
    checker->OnCollide(this, Engine.FCollisionStop);
    if (!checker->Collidable || checker->FIsDead) Engine.FCollisionStop = true;
  }
}

inline void TSprite::CollisionVisit(TSpriteEngine& Engine) {
  if (!Collidable) return;
  TestAgainstChecker(Engine);
  // The stop flag only keeps the walk out of this sprite's children; the loops above go on.
  if (!Engine.FCollisionStop && !FChildren.empty()) CollisionVisitChildren(Engine);
}

void TSprite::CollisionVisitChildren(TSpriteEngine& Engine) {
  const size_t n = FChildren.size();
  // Hooks may append children, which can move the list: it is read anew for every child.
  for (size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) PrefetchSprite(FChildren[i + kPrefetchAhead].get());
    // Inlined here: most children are leaves, and a leaf's visit costs no call.
    FChildren[i]->CollisionVisit(Engine);
  }
}

void TSprite::OnCollide(TSprite* /*Other*/, bool& /*Stop*/) {}
void TSprite::OnDraw() {}
void TSprite::OnMove(int32_t /*Step*/) {}
bool TSprite::HitTest(TSprite* /*Other*/) { return true; }

// ---- TSpriteEngine ----

TSpriteEngine::TSpriteEngine() = default;

TSpriteEngine::~TSpriteEngine() {
  // Every sprite leaves the kill list as it goes, before the list itself is released.
  FreeChildren();
}

void TSpriteEngine::SetTargetSurface(TSurface* Surface) {
  FTargetSurface = Surface;
  if (Surface != nullptr) {
    FTargetRect = TRect{0, 0, Surface->Width(), Surface->Height()};
    Width = Surface->Width();
    Height = Surface->Height();
  }
}

void TSpriteEngine::SweepDead() {
  while (!FKillList.empty()) Destroy(FKillList.back());
}

void TSpriteEngine::DrawSprites() {
  FDrawnCount = 0;
  DrawTree();
}

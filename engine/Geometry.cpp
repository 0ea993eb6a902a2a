#include "engine/Geometry.h"

#include <cmath>

int32_t PosMod(int32_t A, int32_t B) {
  // Widened so that INT32_MIN mod -1 cannot trap.
  const int64_t r = static_cast<int64_t>(A) % B;
  return static_cast<int32_t>(r < 0 ? r + B : r);
}

int32_t TruncPosWrapped(double Value) {
  const double t = std::trunc(Value);
  if (!std::isfinite(t)) return 0;
  // fmod is exact, so this keeps the low 32 bits of any representable integer.
  const double low = std::fmod(t, 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(low)));
}

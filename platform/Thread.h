// For threads the program starts itself (std::thread, std::async) that use the platform's
// SDL-based parts, such as the picture decoders: SDL keeps data per thread (its error text,
// for one) and frees it by itself only for threads it made. A TThreadScope at the top of
// such a thread's function frees it when the function returns.
#pragma once

class TThreadScope {
 public:
  TThreadScope() = default;
  ~TThreadScope();
  TThreadScope(const TThreadScope&) = delete;
  TThreadScope& operator=(const TThreadScope&) = delete;
};

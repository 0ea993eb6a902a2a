// For threads the program starts itself (std::thread, std::async) that use the platform's
// SDL-based parts, such as the picture decoders: SDL keeps data per thread (its error text,
// for one) and frees it by itself only for threads it made. A TThreadScope at the top of
// such a thread's function frees it when the function returns.
#pragma once

// Whether this build of the program can start threads at all. The web build has none (no
// -pthread: a page that may start threads needs its host to send cross-origin isolation
// headers). There std::async does not fail: its thread's start fails inside, and the future
// then waits for ever for a task that never runs. So whoever would start a thread asks here
// first.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

class TThreadScope {
 public:
  TThreadScope() = default;
  ~TThreadScope();
  TThreadScope(const TThreadScope&) = delete;
  TThreadScope& operator=(const TThreadScope&) = delete;
};

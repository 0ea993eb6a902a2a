#include "platform/Thread.h"

#include <SDL.h>

TThreadScope::~TThreadScope() { SDL_TLSCleanup(); }

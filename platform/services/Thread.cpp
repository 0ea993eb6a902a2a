/*
 * Frees SDL's data for whichever thread runs the scope's destructor.
 */
#include "platform/services/Thread.h"

#include <SDL.h>

TThreadScope::~TThreadScope() { SDL_TLSCleanup(); }

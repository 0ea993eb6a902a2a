// The pictures at start-up: decoding the catalogue takes a while, so the program starts it
// on a thread of its own before it opens its display, and the form takes the result.
#pragma once

class TPictureCollection;

// Starts decoding the whole catalogue on a thread of its own, so that the work runs while
// the program opens its display; the pictures are prepared for the display there as well
// (PrepareAhead). The next LoadPictures then takes those pictures (and their error, if one
// failed) instead of decoding again. A second start before that does nothing, and so does
// a start where the program can have no thread (kThreadsAvailable, platform/services/Thread.h).
void StartDecodingPictures();

// Adds the catalogue's pictures to Items, in list order, with their names and keys: those
// decoded ahead if decoding was started, or else decoded now. A picture that fails to decode
// raises EPictureCollectionError.
void LoadPictures(TPictureCollection& Items);


// Limits that the programs and the code that feeds them must agree on. This
// file is written in the part of GLSL that C++ reads alike (SharedLimits.h
// includes it), so each value has this one home.

// The blur window reaches this far at most: Blur Strength's largest value.
const int MAX_BLUR_REACH = 20;

// The blur passes keep four pixels of a row in one texel; the packed key
// distances reach this many texels beyond each side of the frame, enough for
// the widest window.
const int PACK_MARGIN = (MAX_BLUR_REACH + 3) / 4;

// Side in pixels of the tiles of the frame that the overlay's items are
// sorted into; a tile's items are the ones whose reach touches it.
const int TILE_SIZE = 16;

// Connections one overlay draw evaluates at a pixel at most. A connection
// costs a pixel under 120 loop iterations (dashes: 50 + 50 + 6 + 4, the
// nearly straight search 3, screening 1), so a draw stays under 15,400: less
// than a quarter of the 65,535 that a software rasteriser allows one
// invocation before it leaves every loop.
const int LINE_BATCH = 128;

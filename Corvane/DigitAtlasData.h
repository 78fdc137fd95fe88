// The embedded digit-atlas PNG (Corvane/resources/arial_digit_atlas.png).
#pragma once

extern const unsigned char arial_digit_atlas_png[];
extern const unsigned int arial_digit_atlas_png_len;

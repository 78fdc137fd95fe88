// The embedded program texts, without a terminating zero; pass them with
// their lengths.
#pragma once

extern const unsigned char vertex_shader_data[];
extern const unsigned int vertex_shader_data_len;
extern const unsigned char fragment_shader_data[];  // overlay program
extern const unsigned int fragment_shader_data_len;
extern const unsigned char fragment_shader2_data[]; // swizzle program
extern const unsigned int fragment_shader2_data_len;
// Keying programs of the mask pass: the key mask without blur; with blur the
// key distances four pixels a texel, their sums along rows, then along
// columns, and the cut of the result into the key mask.
extern const unsigned char key_mask_shader_data[];
extern const unsigned int key_mask_shader_data_len;
extern const unsigned char key_distance_shader_data[];
extern const unsigned int key_distance_shader_data_len;
extern const unsigned char key_rows_shader_data[];
extern const unsigned int key_rows_shader_data_len;
extern const unsigned char key_columns_shader_data[];
extern const unsigned int key_columns_shader_data_len;
extern const unsigned char key_cut_shader_data[];
extern const unsigned int key_cut_shader_data_len;

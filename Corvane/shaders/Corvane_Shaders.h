// The embedded program texts, without a terminating zero; pass them with
// their lengths.
#pragma once

extern const unsigned char vertex_shader_data[];
extern const unsigned int vertex_shader_data_len;
extern const unsigned char fragment_shader_data[];  // overlay program
extern const unsigned int fragment_shader_data_len;
extern const unsigned char fragment_shader2_data[]; // swizzle program
extern const unsigned int fragment_shader2_data_len;

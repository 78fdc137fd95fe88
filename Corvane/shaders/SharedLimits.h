// The limits that the programs and the code feeding them agree on, read from
// the very file that the programs are joined from.
#pragma once

namespace corvane_shader_limits {
#include "shared/limits.glsl"
} // namespace corvane_shader_limits

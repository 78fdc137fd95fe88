// Overlay programs specialised to what holds for a whole frame: the switches
// become constants, so the code they rule out is compiled away instead of
// being walked through by every pixel group. Built lazily per render context
// and kept in its render data, the few used last.
#pragma once

#include "AESDK_OpenGL.h"
#include "OverlayUniforms.h"

#include <cstdint>
#include <string>

namespace corvane {

// The switches of one program, each 0 where it decides no code of it (a
// layer that is off, no boxes), so that frames drawn alike share a program.
struct OverlayVariant {
    // The frame's line draws: the line coverage of a batch of connections,
    // ruled by the dash and arrow switches alone. Otherwise the layer stack
    // over the picture, with the line coverage those draws left.
    bool linePass = false;
    int showMask = 0;
    int alphaLayer = 0;
    int boxEnabled = 0;
    int gapEnabled = 0;
    bool fillShown = false;
    int textEnabled = 0;
    int markerEnabled = 0;
    int markerType = 0; // 0..2; 3 for any type that draws nothing
    int linesEnabled = 0; // 0 too when fewer than two boxes or an unknown type
    int dashEnabled = 0;
    int arrowEnabled = 0;
    int arrowFilled = 0;
};

// The layer stack of the frame of u.
OverlayVariant VariantFor(const OverlayUniforms &u);

// The line draws of the frame of u.
OverlayVariant LinePassVariant(const OverlayUniforms &u);

// Whether the layer stack draws anything over the picture.
bool HasLayers(const OverlayVariant &v);

// The same frame's picture alone, with every layer off.
OverlayVariant PictureVariant(const OverlayVariant &v);

// One number per variant; equal variants, equal codes.
uint32_t VariantCode(const OverlayVariant &v);

// The overlay program's text with the variant's constants in front.
std::string VariantSource(const OverlayVariant &v);

// Programs a render data keeps: a frame draws with three, so the last two
// frames' programs stay when a switch is flipped back.
constexpr std::size_t kKeptVariantPrograms = 6;

// The render data's program for the variant, built on first use; when more
// than kKeptVariantPrograms are kept, the one used longest ago is deleted.
// Throws AESDK_OpenGL_Fault as any program build does.
gl::GLuint VariantProgram(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, const OverlayVariant &v);

} // namespace corvane

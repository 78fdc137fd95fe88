// Overlay programs specialised to what holds for a whole frame: the switches
// become constants, so the code they rule out is compiled away instead of
// being walked through by every pixel group. Built lazily, one per render
// context and set of switches, and kept in the render data.
#pragma once

#include "AESDK_OpenGL.h"
#include "OverlayUniforms.h"

#include <cstdint>
#include <string>

namespace corvane {

// The switches of one frame, each set to 0 where it decides no code (no
// boxes, a layer that is off), so that frames drawn alike share a program.
struct OverlayVariant {
    int showMask = 0;
    int alphaLayer = 0;
    int boxEnabled = 0;
    int gapEnabled = 0;
    bool fillShown = false;
    int textEnabled = 0;
    int markerEnabled = 0;
    int markerType = 0; // 0..2; 3 for any type that draws nothing
    int linesEnabled = 0; // 0 too when fewer than two boxes or an unknown type
    int connectionType = 0;
    int dashEnabled = 0;
    int arrowEnabled = 0;
    int arrowFilled = 0;
    bool anyBox = false;
    bool anyPair = false;
    // Draws only the pixels that a line (1), marker (2) or label (3) may
    // cover; 0 draws every pixel.
    int nearOnly = 0;
};

OverlayVariant VariantFor(const OverlayUniforms &u);

// Whether the variant draws lines, markers or labels, which cover few pixels.
bool HasNearLayers(const OverlayVariant &v);

// The same frame without lines, markers and labels.
OverlayVariant WithoutNearLayers(const OverlayVariant &v);

// The same frame without box fills and borders.
OverlayVariant WithoutBoxLayers(const OverlayVariant &v);

// One number per variant; equal variants, equal codes.
uint32_t VariantCode(const OverlayVariant &v);

// The overlay program's text with the variant's constants in front.
std::string VariantSource(const OverlayVariant &v);

// The render data's program for the variant, built on first use. Throws
// AESDK_OpenGL_Fault as any program build does.
gl::GLuint VariantProgram(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, const OverlayVariant &v);

} // namespace corvane

/*
 * Reads one frame's values out of the parameter records, indexed by parameter, into a
 * RenderValues. Colours, sliders, checkboxes and popups are each read through the matching member
 * of the record's union, so each index must name a parameter of that kind. Detection Quality alone
 * is turned into a pixel step.
 */
#include "RenderValues.h"

namespace corvane {

// Each better quality halves the step, from 64 pixels at Draft down to 2 at Extreme. Popup 3 gives
// the same 8 as any value outside 1..6.
int DetectionQualityStep(PF_ParamValue popupValue) {
    switch (popupValue) {
    case 1: return 2;  // Extreme
    case 2: return 4;  // High
    case 3: return 8;  // Standard
    case 4: return 16; // Medium
    case 5: return 32; // Low
    case 6: return 64; // Draft
    default: return 8;
    }
}

RenderValues TakeRenderValues(const PF_ParamDef (&p)[PARAM_COUNT]) {
    auto colour = [&](int i) { return p[i].u.cd.value; };
    // The slider's value is narrowed to float, the precision the uniforms take.
    auto number = [&](int i) { return float(p[i].u.fs_d.value); };
    auto flag = [&](int i) { return p[i].u.bd.value != 0; };
    // Popups count from 1; the shader codes from 0, not clamped.
    auto code = [&](int i) { return int(p[i].u.pd.value) - 1; };

    RenderValues v{};
    v.keyColor = colour(PARAM_KEY_COLOR);
    v.threshold = number(PARAM_THRESHOLD);
    v.showMask = flag(PARAM_SHOW_MASK);
    v.blurStrength = number(PARAM_BLUR_STRENGTH);
    v.alphaLayer = flag(PARAM_ALPHA_LAYER);
    v.boxEnabled = flag(PARAM_BOX_ENABLED);
    v.borderColor = colour(PARAM_BORDER_COLOR);
    v.borderThickness = number(PARAM_BORDER_THICKNESS);
    v.fillColor = colour(PARAM_FILL_COLOR);
    v.fillOpacity = number(PARAM_FILL_OPACITY);
    v.textColor = colour(PARAM_TEXT_COLOR);
    v.fontScale = number(PARAM_FONT_SCALE);
    v.textVerticalOffset = number(PARAM_TEXT_VERTICAL_OFFSET);
    v.textEnabled = flag(PARAM_TEXT_ENABLED);
    // For example, popup 1 gives marker type 0. A popup value of 0 would give -1, which VariantFor
    // treats as a type that draws nothing.
    v.markerType = code(PARAM_MARKER_TYPE);
    v.markerColor = colour(PARAM_MARKER_COLOR);
    v.markerSize = number(PARAM_MARKER_SIZE);
    v.markerLineThickness = number(PARAM_MARKER_LINE_THICKNESS);
    v.markersEnabled = flag(PARAM_MARKERS_ENABLED);
    v.lineColor = colour(PARAM_LINE_COLOR);
    v.lineOpacity = number(PARAM_LINE_OPACITY);
    v.lineThickness = number(PARAM_LINE_THICKNESS);
    v.curvature = number(PARAM_CURVATURE);
    v.dashesEnabled = flag(PARAM_DASHES_ENABLED);
    v.dashLength = number(PARAM_DASH_LENGTH);
    v.dashGapLength = number(PARAM_DASH_GAP_LENGTH);
    v.arrowsEnabled = flag(PARAM_ARROWS_ENABLED);
    v.arrowSize = number(PARAM_ARROW_SIZE);
    v.arrowAngle = number(PARAM_ARROW_ANGLE);
    v.arrowPosition = number(PARAM_ARROW_POSITION);
    v.arrowsFilled = flag(PARAM_ARROWS_FILLED);
    v.linesEnabled = flag(PARAM_LINES_ENABLED);
    // VariantFor enables lines only for codes 0..3.
    v.connectionType = code(PARAM_CONNECTION_TYPE);
    // Read raw, not through code(), because DetectionQualityStep counts from 1.
    v.samplingStep = DetectionQualityStep(p[PARAM_DETECTION_QUALITY].u.pd.value);
    v.gapsEnabled = flag(PARAM_GAPS_ENABLED);
    v.gapSize = number(PARAM_GAP_SIZE);
    return v;
}

} // namespace corvane

// The values one frame renders with, taken from the checked-out parameter records.
#pragma once

#include "AE_Host.h"
#include "Corvane.h"

namespace corvane {

// The 36 value parameters in the order SMART_RENDER checks them out.
constexpr int kCheckoutOrder[36] = {
    PARAM_KEY_COLOR,         PARAM_THRESHOLD,         PARAM_SHOW_MASK,
    PARAM_BLUR_STRENGTH,     PARAM_ALPHA_LAYER,       PARAM_BOX_ENABLED,
    PARAM_BORDER_COLOR,      PARAM_BORDER_THICKNESS,  PARAM_FILL_COLOR,
    PARAM_FILL_OPACITY,      PARAM_TEXT_COLOR,        PARAM_FONT_SCALE,
    PARAM_TEXT_VERTICAL_OFFSET, PARAM_TEXT_ENABLED,   PARAM_MARKER_TYPE,
    PARAM_MARKER_COLOR,      PARAM_MARKER_SIZE,       PARAM_MARKER_LINE_THICKNESS,
    PARAM_MARKERS_ENABLED,   PARAM_LINE_COLOR,        PARAM_LINE_OPACITY,
    PARAM_LINE_THICKNESS,    PARAM_CURVATURE,         PARAM_DASHES_ENABLED,
    PARAM_DASH_LENGTH,       PARAM_DASH_GAP_LENGTH,   PARAM_ARROWS_ENABLED,
    PARAM_ARROW_SIZE,        PARAM_ARROW_ANGLE,       PARAM_ARROW_POSITION,
    PARAM_ARROWS_FILLED,     PARAM_LINES_ENABLED,     PARAM_CONNECTION_TYPE,
    PARAM_DETECTION_QUALITY, PARAM_GAPS_ENABLED,      PARAM_GAP_SIZE,
};

// Check-ins: these records, then the input layer's pixels, then kCheckinOrderLast.
constexpr int kCheckinOrderFirst[32] = {
    PARAM_KEY_COLOR,       PARAM_THRESHOLD,        PARAM_SHOW_MASK,
    PARAM_BLUR_STRENGTH,   PARAM_ALPHA_LAYER,      PARAM_BORDER_COLOR,
    PARAM_BORDER_THICKNESS, PARAM_FILL_COLOR,      PARAM_FILL_OPACITY,
    PARAM_TEXT_COLOR,      PARAM_FONT_SCALE,       PARAM_TEXT_VERTICAL_OFFSET,
    PARAM_TEXT_ENABLED,    PARAM_MARKER_TYPE,      PARAM_MARKER_COLOR,
    PARAM_MARKER_SIZE,     PARAM_MARKER_LINE_THICKNESS, PARAM_MARKERS_ENABLED,
    PARAM_LINE_COLOR,      PARAM_LINE_OPACITY,     PARAM_LINE_THICKNESS,
    PARAM_CURVATURE,       PARAM_DASHES_ENABLED,   PARAM_DASH_LENGTH,
    PARAM_DASH_GAP_LENGTH, PARAM_LINES_ENABLED,    PARAM_CONNECTION_TYPE,
    PARAM_ARROWS_ENABLED,  PARAM_ARROW_SIZE,       PARAM_ARROW_ANGLE,
    PARAM_ARROW_POSITION,  PARAM_ARROWS_FILLED,
};
constexpr int kCheckinOrderLast[4] = {PARAM_BOX_ENABLED, PARAM_DETECTION_QUALITY,
                                      PARAM_GAPS_ENABLED, PARAM_GAP_SIZE};

struct RenderValues {
    PF_Pixel keyColor;
    float threshold;
    bool showMask;
    float blurStrength;
    bool alphaLayer;
    bool boxEnabled;
    PF_Pixel borderColor;
    float borderThickness;
    PF_Pixel fillColor;
    float fillOpacity;
    PF_Pixel textColor;
    float fontScale;
    float textVerticalOffset;
    bool textEnabled;
    int markerType;
    PF_Pixel markerColor;
    float markerSize;
    float markerLineThickness;
    bool markersEnabled;
    PF_Pixel lineColor;
    float lineOpacity;
    float lineThickness;
    float curvature;
    bool dashesEnabled;
    float dashLength;
    float dashGapLength;
    bool arrowsEnabled;
    float arrowSize;
    float arrowAngle;
    float arrowPosition;
    bool arrowsFilled;
    bool linesEnabled;
    int connectionType;
    int samplingStep;
    bool gapsEnabled;
    float gapSize;
};

// Detection Quality's popup value (from 1) to the sampling step in pixels; 8 for
// any value outside the choices.
int DetectionQualityStep(PF_ParamValue popupValue);

// params is indexed by parameter index and holds the checked-out records.
RenderValues TakeRenderValues(const PF_ParamDef (&params)[PARAM_COUNT]);

} // namespace corvane

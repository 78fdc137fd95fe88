// The layer stack over the base colour, one pixel.

#ifdef FRAME_NEAR_ONLY
// Whether a line (FRAME_NEAR_ONLY 1), a marker (2) or a label (3) may cover
// the pixel, by that layer's own screening.
bool nearLayerMayReach(vec2 pos, vec2 uv, vec2 resolution)
{
    int n = min(bboxCount, MAX_BOXES);
    if (FRAME_NEAR_ONLY == 1)
        return ANY_PAIR && CONNECTION_LINE_ENABLED != 0 && anyConnectionMayReach(pos, resolution);
    float reach = markerReach();
    for (int k = 0; k < n; ++k) {
        vec2 fragPos;
        int X;
        int Y;
        if (FRAME_NEAR_ONLY == 2 ? markerMayReach(pos, boxCentre(k, resolution), reach)
                                 : isInsideBBoxTextArea(uv, bboxes[k], resolution, fragPos, X, Y))
            return true;
    }
    return false;
}
#endif

void main()
{
    vec2 resolution = vec2(textureSize(videoTexture, 0));
#ifdef FRAME_NEAR_ONLY
    // This draw redoes only the pixels that one of the lines, markers or
    // labels may cover, over draws that left them out; a pixel group whose
    // pixels are all discarded here does no more work.
    if (!nearLayerMayReach(out_uvs * resolution, out_uvs, resolution))
        discard;
#endif
    vec4 P = convertARGBtoPremultipliedRGBA(texture(videoTexture, out_uvs) * multiplier16bit);

    vec4 B;
    if (alphaLayerMode != 0) {
        B = vec4(0.0);
    } else if (showMask != 0) {
        // The mask pass's own key mask, so Show Mask shows what was detected.
        float binaryMask = texelFetch(maskTexture, ivec2(gl_FragCoord.xy), 0).r;
        B = vec4(binaryMask, binaryMask, binaryMask, 1.0);
    } else {
        B = P;
    }

    vec2 currentPos = out_uvs * resolution;
    vec4 layers[5];
    float layerAlpha[5];
    for (int i = 0; i < 5; ++i) {
        layers[i] = vec4(0.0);
        layerAlpha[i] = 0.0;
    }

    if (FILL_SHOWN && isInsideAnyBoxFill(out_uvs)) {
        float a = BOX_FILL_COLOR.a * BOX_FILL_OPACITY;
        layers[0] = vec4(BOX_FILL_COLOR.rgb * a, a);
        layerAlpha[0] = a;
    }

    if (isInsideAnyBorder(out_uvs, BOX_BORDER_THICKNESS)) {
        float a = BOX_BORDER_COLOR.a;
        layers[1] = vec4(BOX_BORDER_COLOR.rgb * a, a);
        layerAlpha[1] = a;
    }

    if (ANY_PAIR && CONNECTION_LINE_ENABLED != 0) {
        float lineCoverage = connectionCoverage(currentPos, resolution);
        if (lineCoverage > 0.0) {
            float a = lineCoverage * CONNECTION_LINE_COLOR.a;
            layers[2] = vec4(CONNECTION_LINE_COLOR.rgb * a, a);
            layerAlpha[2] = a;
        }
    }

    float markerCoverage = markerCoverageAt(currentPos, resolution);
    if (markerCoverage > 0.0) {
        float a = markerCoverage * MARKER_COLOR.a;
        layers[3] = vec4(MARKER_COLOR.rgb * a, a);
        layerAlpha[3] = a;
    }

    vec4 text = renderBBoxCoordinates(out_uvs, resolution);
    if (text.a > 0.0) {
        layers[4] = text;
        layerAlpha[4] = text.a;
    }

    vec4 G = vec4(0.0);
    for (int i = 0; i < 5; ++i) {
        float a = layerAlpha[i];
        if (a > 0.0) {
            G.rgb = G.rgb * (1.0 - a) + layers[i].rgb;
            G.a = G.a + a * (1.0 - G.a);
        }
    }

    if (alphaLayerMode != 0)
        colourOut = G.a > 0.0 ? G : B;
    else if (G.a > 0.0)
        colourOut = vec4(mix(B.rgb, G.rgb / max(0.001, G.a), G.a), 1.0);
    else
        colourOut = vec4(B.rgb, 1.0);
}

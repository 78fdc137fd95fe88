// The layer stack over the base colour, one pixel.

#ifdef FRAME_CONSTANTS
// The line coverage that the frame's line draws left for this pixel.
uniform sampler2D lineCoverageTexture;
#endif

#ifdef FRAME_LINE_PASS
void main()
{
    vec2 resolution = vec2(textureSize(videoTexture, 0));
    colourOut = vec4(batchLineCoverage(out_uvs * resolution, resolution), 0.0, 0.0, 0.0);
}
#else
void main()
{
    vec2 resolution = vec2(textureSize(videoTexture, 0));
#ifdef FRAME_CONSTANTS
    findBoxList();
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
#ifdef FRAME_CONSTANTS
        float lineCoverage = texelFetch(lineCoverageTexture, ivec2(gl_FragCoord.xy), 0).r;
#else
        float lineCoverage = connectionCoverage(currentPos, resolution);
#endif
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
#endif

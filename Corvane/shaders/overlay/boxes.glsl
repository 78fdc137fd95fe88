// Box fills, borders and centre markers.

const int MARKER_TYPE_DOT = 0;
const int MARKER_TYPE_PLUS = 1;
const int MARKER_TYPE_CROSS = 2;

bool isInsideBorder(vec2 uv, vec4 bbox, float pixelWidth)
{
    vec2 res = vec2(textureSize(videoTexture, 0));
    float e = max(1.0, pixelWidth);
    vec2 p = uv * res;
    float L = bbox.x * res.x;
    float T = bbox.y * res.y;
    float R = bbox.z * res.x;
    float B = bbox.w * res.y;
    bool nearH = abs(p.y - T) < e || abs(p.y - B) < e;
    bool nearV = abs(p.x - L) < e || abs(p.x - R) < e;
    bool inside = bbox.x <= uv.x && uv.x <= bbox.z && bbox.y <= uv.y && uv.y <= bbox.w;
    if (BOX_ENABLE_GAP != 0 && inside && (nearH || nearV)) {
        float bw = (bbox.z - bbox.x) * res.x;
        float bh = (bbox.w - bbox.y) * res.y;
        float cx = (L + R) * 0.5;
        float cy = (T + B) * 0.5;
        float gx = bw * BOX_GAP_SIZE * 0.5;
        float gy = bh * BOX_GAP_SIZE * 0.5;
        if (nearH && abs(p.x - cx) < gx)
            return false;
        if (nearV && abs(p.y - cy) < gy)
            return false;
    }
    return inside && (nearH || nearV);
}

bool isInsideAnyBorder(vec2 uv, float pixelWidth)
{
    if (!ANY_BOX || BOX_ENABLED == 0)
        return false;
    int n = boxesHere();
    for (int i = 0; i < n; ++i)
        if (isInsideBorder(uv, bboxes[boxAt(i)], pixelWidth))
            return true;
    return false;
}

bool isInsideBoxFill(vec2 uv, vec4 bbox)
{
    if (bbox.z <= bbox.x || bbox.w <= bbox.y)
        return false;
    return bbox.x <= uv.x && uv.x <= bbox.z && bbox.y <= uv.y && uv.y <= bbox.w;
}

bool isInsideAnyBoxFill(vec2 uv)
{
    if (!ANY_BOX || BOX_ENABLED == 0)
        return false;
    int n = boxesHere();
    for (int i = 0; i < n; ++i)
        if (isInsideBoxFill(uv, bboxes[boxAt(i)]))
            return true;
    return false;
}

float getLineDistance(vec2 pos, vec2 lineStart, vec2 lineEnd)
{
    vec2 d = lineEnd - lineStart;
    vec2 v = pos - lineStart;
    float len = length(d);
    if (len == 0.0)
        return length(v);
    vec2 dir = d / len;
    vec2 n = vec2(-dir.y, dir.x);
    float t = dot(v, dir);
    float q = abs(dot(v, n));
    if (t >= 0.0 && t <= len)
        return q;
    return min(length(pos - lineStart), length(pos - lineEnd));
}

float softEdge(float d, float r)
{
    return 1.0 - smoothstep(r - MARKER_AA_SOFTNESS, r + MARKER_AA_SOFTNESS, d);
}

float drawDotAA(vec2 pos, vec2 center)
{
    return softEdge(length(pos - center), MARKER_SIZE);
}

float drawPlusAA(vec2 pos, vec2 center)
{
    float h = MARKER_SIZE * 0.5;
    float d = min(getLineDistance(pos, center - vec2(h, 0.0), center + vec2(h, 0.0)),
                  getLineDistance(pos, center - vec2(0.0, h), center + vec2(0.0, h)));
    return softEdge(d, MARKER_LINE_THICKNESS);
}

float drawCrossAA(vec2 pos, vec2 center)
{
    float h = MARKER_SIZE * 0.5;
    float d = min(getLineDistance(pos, center + vec2(-h, -h), center + vec2(h, h)),
                  getLineDistance(pos, center + vec2(-h, h), center + vec2(h, -h)));
    return softEdge(d, MARKER_LINE_THICKNESS);
}

float drawCenterMarkerAA(vec2 pos, vec2 center, int markerType)
{
    if (markerType == MARKER_TYPE_DOT)
        return drawDotAA(pos, center);
    if (markerType == MARKER_TYPE_PLUS)
        return drawPlusAA(pos, center);
    if (markerType == MARKER_TYPE_CROSS)
        return drawCrossAA(pos, center);
    return 0.0;
}

float markerCoverageAt(vec2 pos, vec2 resolution)
{
    float cover = 0.0;
    if (MARKER_ENABLED == 0 || !ANY_BOX)
        return cover;
    float reach = markerReach();
    int n = boxesHere();
    for (int first = 0; first < n; first += BATCH) {
        uint near = 0u;
        for (int k = 0; k < min(BATCH, n - first); ++k)
            if (markerMayReach(pos, boxCentre(boxAt(first + k), resolution), reach))
                near |= 1u << uint(k);
        while (near != 0u) {
            int k = boxAt(first + takeLowest(near));
            cover = max(cover, drawCenterMarkerAA(pos, boxCentre(k, resolution), MARKER_TYPE));
        }
    }
    return cover;
}

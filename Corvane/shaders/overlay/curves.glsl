// Connection curves: one curved, dashed, arrowed connection between two centres.

const int arcSamples = 50;
const int findSamples = 50;

vec2 generateBezierControlPoint(vec2 start, vec2 end, float curveFactor)
{
    vec2 d = end - start;
    float len = length(d);
    vec2 n = vec2(-d.y, d.x) / len;
    vec2 mid = (start + end) * 0.5;
    if (curveFactor == 0.0)
        return mid + 0.5 * n;
    return mid + n * len * curveFactor;
}

vec2 bezierPoint(vec2 p0, vec2 p1, vec2 p2, float t)
{
    float s = 1.0 - t;
    return s * s * p0 + 2.0 * s * t * p1 + t * t * p2;
}

vec2 bezierTangent(vec2 p0, vec2 p1, vec2 p2, float t)
{
    return 2.0 * (1.0 - t) * (p1 - p0) + 2.0 * t * (p2 - p1);
}

float cbrtSigned(float x)
{
    return sign(x) * pow(abs(x), 1.0 / 3.0);
}

vec3 solveCubic(float a, float b, float c)
{
    float alpha = b - a * a / 3.0;
    float beta = a * (2.0 * a * a - 9.0 * b) / 27.0 + c;
    float delta = beta * beta + 4.0 * alpha * alpha * alpha / 27.0;
    float offset = -a / 3.0;
    if (delta >= 0.0) {
        float z = sqrt(delta);
        float u = cbrtSigned((z - beta) * 0.5);
        float v = cbrtSigned((-z - beta) * 0.5);
        return vec3(offset + u + v);
    }
    // Rounding can push the cosine a hair past 1; clamp so acos stays defined.
    float cosine = clamp(-sqrt(-27.0 / (alpha * alpha * alpha)) * beta * 0.5, -1.0, 1.0);
    float phi = acos(cosine) / 3.0;
    float m = cos(phi);
    float w = 1.732050808 * sin(phi);
    return vec3(2.0 * m, -w - m, w - m) * sqrt(-alpha / 3.0) + offset;
}

// Distance to a curve whose control point lies within a sliver of its chord.
// In the chord's own frame the curve is (L t, 2 h t (1 - t)), h being the
// control point's offset across the chord, taken directly rather than as a
// difference of large coordinates. The nearest t follows from a few Newton
// steps started at the pixel's projection on the chord; far out on the hollow
// side, where the slope could turn, the step is kept short. Any t is a point
// of the curve, so a step that falls short can only lengthen the distance.
float sdNearlyStraightBezier(vec2 p0, vec2 p1, vec2 p2, vec2 pos)
{
    vec2 chord = p2 - p0;
    float L = length(chord);
    vec2 along = chord / L;
    vec2 across = vec2(-along.y, along.x);
    float h = dot(p1 - (p0 + p2) * 0.5, across);
    float qx = dot(pos - p0, along);
    float qy = dot(pos - p0, across);
    float t = clamp(qx / L, 0.0, 1.0);
    for (int i = 0; i < 3; ++i) {
        float y = 2.0 * h * t * (1.0 - t);
        float slope = 2.0 * h * (1.0 - 2.0 * t);
        float g = L * (L * t - qx) + (y - qy) * slope;
        float dg = max(L * L + slope * slope - 4.0 * h * (y - qy), 0.5 * L * L);
        t = clamp(t - g / dg, 0.0, 1.0);
    }
    return length(vec2(L * t - qx, 2.0 * h * t * (1.0 - t) - qy));
}

float sdBezier(vec2 p0, vec2 p1, vec2 p2, vec2 pos)
{
    // As the control point's offset shrinks, the cubic's coefficients turn
    // into ratios of rounding noise and Cardano's formula cancels away the
    // root; below 1/32 of the chord the search in the chord's frame is the
    // more exact of the two, above it the cubic draws as it always has.
    vec2 chord = p2 - p0;
    if (abs(dot(p1 - (p0 + p2) * 0.5, vec2(-chord.y, chord.x))) < dot(chord, chord) / 32.0)
        return sdNearlyStraightBezier(p0, p1, p2, pos);
    vec2 bend = 2.0 * p1 - p0 - p2;
    if (bend.x == 0.0) p1.x += 1e-4;
    if (bend.y == 0.0) p1.y += 1e-4;
    vec2 a = p1 - p0;
    vec2 b = p0 - 2.0 * p1 + p2;
    vec2 rho = p0 - pos;
    float bb = dot(b, b);
    float k2 = 3.0 * dot(a, b) / bb;
    float k1 = (2.0 * dot(a, a) + dot(rho, b)) / bb;
    float k0 = dot(rho, a) / bb;
    vec3 t = clamp(solveCubic(k2, k1, k0), 0.0, 1.0);
    float d = length(p0 + (2.0 * a + b * t.x) * t.x - pos);
    d = min(d, length(p0 + (2.0 * a + b * t.y) * t.y - pos));
    d = min(d, length(p0 + (2.0 * a + b * t.z) * t.z - pos));
    return d;
}

float strokeProfile(float dist)
{
    float T = CONNECTION_LINE_THICKNESS;
    return 1.0 - smoothstep(T - MARKER_AA_SOFTNESS, T + MARKER_AA_SOFTNESS, dist);
}

// Whether pos falls in a dash; the pattern is anchored at the end point.
// The 50-step loops run as 10 x 5 with a constant inner count that the
// compiler unrolls: software rasterisers that cap a pixel's loop iterations
// then have room for many connections near one pixel.
bool isInDash(vec2 pos, vec2 p0, vec2 p1, vec2 p2)
{
    float arcLengths[arcSamples + 1];
    arcLengths[0] = 0.0;
    vec2 prev = p0;
    for (int outer = 0; outer < arcSamples / 5; ++outer) {
        for (int inner = 0; inner < 5; ++inner) {
            int i = outer * 5 + inner;
            vec2 next = bezierPoint(p0, p1, p2, float(i + 1) / float(arcSamples));
            arcLengths[i + 1] = arcLengths[i] + length(next - prev);
            prev = next;
        }
    }
    float L = arcLengths[arcSamples];

    // Nearest of the samples i/50, i = 0..50; a strict less-than keeps the first.
    float tBest = 0.0;
    float best = length(pos - p0);
    for (int outer = 0; outer < findSamples / 5; ++outer) {
        for (int inner = 0; inner < 5; ++inner) {
            float t = float(outer * 5 + inner + 1) / float(findSamples);
            float dist = length(pos - bezierPoint(p0, p1, p2, t));
            if (dist < best) {
                best = dist;
                tBest = t;
            }
        }
    }

    float dt = 1.0 / float(findSamples);
    float tlo = max(0.0, tBest - dt);
    float thi = min(1.0, tBest + dt);
    for (int i = 0; i < 6; ++i) {
        float tm = (tlo + thi) * 0.5;
        if (length(pos - bezierPoint(p0, p1, p2, tm)) < length(pos - bezierPoint(p0, p1, p2, tBest)))
            tBest = tm;
        float dLow = length(pos - bezierPoint(p0, p1, p2, (tlo + tm) * 0.5));
        float dHigh = length(pos - bezierPoint(p0, p1, p2, (tm + thi) * 0.5));
        if (dLow < dHigh)
            thi = tm;
        else
            tlo = tm;
    }

    // The first piece i with i/50 <= t <= (i+1)/50 lies within two of
    // floor(50 t) whatever the rounding; 0 if there is none.
    int j = 0;
    bool found = false;
    int guess = int(floor(tBest * float(arcSamples)));
    for (int k = -2; k <= 1; ++k) {
        int i = guess + k;
        if (!found && i >= 0 && i < arcSamples
            && float(i) / float(arcSamples) <= tBest && tBest <= float(i + 1) / float(arcSamples)) {
            j = i;
            found = true;
        }
    }
    float u = (tBest - float(j) / float(arcSamples)) * float(arcSamples);
    float s;
    if (j >= 1 && j <= arcSamples - 2) {
        float l0 = arcLengths[j - 1];
        float l1 = arcLengths[j];
        float l2 = arcLengths[j + 1];
        float l3 = arcLengths[j + 2];
        float c0 = l1;
        float c1 = 0.5 * (l2 - l0);
        float c2 = l0 - 2.5 * l1 + 2.0 * l2 - 0.5 * l3;
        float c3 = -0.5 * l0 + 1.5 * l1 - 1.5 * l2 + 0.5 * l3;
        s = ((c3 * u + c2) * u + c1) * u + c0;
    } else {
        s = mix(arcLengths[j], arcLengths[j + 1], u);
    }

    float e = round(L - s);
    float D = CONNECTION_LINE_DASH_LENGTH;
    float period = D + CONNECTION_LINE_GAP_LENGTH;
    float N = floor(e / period);
    float f = e - N * period;
    return f < D || e < D;
}

float drawBezierLineAA(vec2 pos, vec2 start, vec2 end, float curvature)
{
    vec2 p1 = generateBezierControlPoint(start, end, curvature);
    float coverage = strokeProfile(sdBezier(start, p1, end, pos));
    if (CONNECTION_ENABLE_DASH != 0 && coverage > 0.0 && !isInDash(pos, start, p1, end))
        coverage = 0.0;
    return coverage;
}

float drawArrowHead(vec2 pos, vec2 tip, vec2 tangent)
{
    float tangentLength = length(tangent);
    if (tangentLength == 0.0)
        return 0.0;
    vec2 g = tangent / tangentLength;
    vec2 h = vec2(-g.y, g.x);
    float S = ARROW_SIZE;
    vec2 left = tip - S * g - S * ARROW_ANGLE * h;
    vec2 right = tip - S * g + S * ARROW_ANGLE * h;
    if (ARROW_FILLED != 0) {
        vec2 a1 = right - tip;
        vec2 a2 = left - tip;
        vec2 a3 = pos - tip;
        float p11 = dot(a1, a1);
        float p12 = dot(a1, a2);
        float p22 = dot(a2, a2);
        float p31 = dot(a3, a1);
        float p32 = dot(a3, a2);
        float den = p11 * p22 - p12 * p12;
        if (den != 0.0) {
            float l1 = (p22 * p31 - p12 * p32) / den;
            float l2 = (p11 * p32 - p12 * p31) / den;
            float l0 = 1.0 - l1 - l2;
            if (l0 >= 0.0 && l1 >= 0.0 && l2 >= 0.0)
                return 1.0;
        }
        float dist = min(min(getLineDistance(pos, tip, left), getLineDistance(pos, tip, right)),
                         getLineDistance(pos, left, right));
        return 1.0 - smoothstep(1.0 - MARKER_AA_SOFTNESS, 1.0 + MARKER_AA_SOFTNESS, dist);
    }
    float dist = min(getLineDistance(pos, tip, left), getLineDistance(pos, tip, right));
    return strokeProfile(dist);
}

float drawBezierArrow(vec2 pos, vec2 start, vec2 end, float curvature)
{
    if (ARROW_ENABLED == 0)
        return 0.0;
    vec2 p1 = generateBezierControlPoint(start, end, curvature);
    vec2 tip = bezierPoint(start, p1, end, ARROW_POSITION);
    return drawArrowHead(pos, tip, bezierTangent(start, p1, end, ARROW_POSITION));
}

float drawBezierConnectionWithArrow(vec2 pos, vec2 start, vec2 end, float curvature)
{
    return max(drawBezierLineAA(pos, start, end, curvature),
               drawBezierArrow(pos, start, end, curvature));
}

// A zero-length connection has no direction and draws nothing.
float drawConnection(vec2 pos, vec2 startPoint, vec2 endPoint)
{
    vec2 chord = endPoint - startPoint;
    if (dot(chord, chord) == 0.0)
        return 0.0;
    return drawBezierConnectionWithArrow(pos, startPoint, endPoint, CONNECTION_BEZIER_CURVATURE);
}

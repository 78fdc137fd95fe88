// Screening: cheap bounds that let a pixel group skip the boxes and
// connections that cannot reach it.

// Software rasterisers shade a group of pixels in lockstep: both sides of a
// branch run for the whole group, and a loop runs its body at least once and
// until no pixel of the group is left in it. So work per box or connection is
// spared only by screening a batch of them into a bit set with cheap tests,
// then drawing the members in one loop: the group pays one pass per batch
// plus one per member that some pixel of it needs. The screening loops run
// as many times as there are boxes (an unrolled batch would pay for all 32
// even with none), well within the rasteriser's cap on loop iterations.
const int BATCH = 32;

// Takes the lowest member out of a non-empty bit set and returns its index.
int takeLowest(inout uint members)
{
    uint lowest = members & (~members + 1u);
    members ^= lowest;
    return ((lowest & 0xFFFF0000u) != 0u ? 16 : 0) + ((lowest & 0xFF00FF00u) != 0u ? 8 : 0)
         + ((lowest & 0xF0F0F0F0u) != 0u ? 4 : 0) + ((lowest & 0xCCCCCCCCu) != 0u ? 2 : 0)
         + ((lowest & 0xAAAAAAAAu) != 0u ? 1 : 0);
}

// Far bound of a marker's coverage from its centre (shared/reach.glsl).
float markerReach()
{
    return markerReach(MARKER_SIZE, MARKER_LINE_THICKNESS);
}

bool markerMayReach(vec2 pos, vec2 centre, float reach)
{
#if CORVANE_CULL
    vec2 offset = pos - centre;
    return reach > 0.0 && dot(offset, offset) < reach * reach;
#else
    return true;
#endif
}


// Far bounds of a connection's coverage (shared/reach.glsl): x from the
// curve (the stroke's ramp), y from the arrow head's tip, or -1 without heads.
vec2 connectionReach()
{
    return vec2(strokeReach(CONNECTION_LINE_THICKNESS),
                arrowHeadReach(ARROW_ENABLED, ARROW_FILLED, ARROW_SIZE, ARROW_ANGLE, CONNECTION_LINE_THICKNESS));
}

// Whether the connection from p0 to p2 can cover pos at all. In the chord's
// own frame (u along it from p0, v across it) the curve is the parabola
// v = 2 a (1 - a) h with a = u / |d| from 0 to 1, where h is the control
// point's offset from the chord's midpoint; its slope stays within 2 |h| / |d|.
// A point within r of the curve lies within r of the chord's span along it,
// and within r (1 + slope) across of the parabola at its clamped u. The head
// lies around its tip, taken on that same parabola.
bool connectionMayReach(vec2 pos, vec2 p0, vec2 p2, vec2 reach)
{
#if CORVANE_CULL
    vec2 d = p2 - p0;
    float lengthSquared = dot(d, d);
    float len = sqrt(lengthSquared);
    vec2 q = pos - p0;
    float u = dot(q, d) / len;
    float v = dot(q, vec2(-d.y, d.x)) / len;
    float h = CONNECTION_BEZIER_CURVATURE == 0.0 ? 0.5 : CONNECTION_BEZIER_CURVATURE * len;
    float a = clamp(u / len, 0.0, 1.0);
    float r = reach.x;
    bool stroke = u >= -r && u <= len + r && abs(v - 2.0 * a * (1.0 - a) * h) <= r * (1.0 + 2.0 * abs(h) / len);
    float t = ARROW_POSITION;
    vec2 tip = vec2(t * len, 2.0 * t * (1.0 - t) * h) - vec2(u, v);
    bool head = reach.y >= 0.0 && dot(tip, tip) <= reach.y * reach.y;
    return lengthSquared != 0.0 && (stroke || head);
#else
    return true;
#endif
}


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

// Far bound of a marker's coverage from its centre: the dot's radius, or a
// bar's end (at most half the size times the square root of 2 away) plus its
// half-width, then the soft edge and a pixel of slack for rounding.
float markerReach()
{
    float bars = abs(MARKER_SIZE) * 0.7072 + MARKER_LINE_THICKNESS;
    return max(MARKER_SIZE, bars) + MARKER_AA_SOFTNESS + 1.0;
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


// Far bound of any coverage from the curve: the stroke, and the head around
// its tip (which lies on the curve), plus a pixel of slack for rounding. At
// Curvature 0 the control point sits 0.5 px off the chord and the curve up to
// 0.25 px, which connectionMayReach leaves to this bound; the distance's
// 1e-4 nudge of the control point is covered here too.
float connectionReach()
{
    float reach = CONNECTION_LINE_THICKNESS + MARKER_AA_SOFTNESS;
    if (ARROW_ENABLED != 0) {
        float head = ARROW_SIZE * (1.0 + ARROW_ANGLE);
        head += ARROW_FILLED != 0 ? 1.0 + MARKER_AA_SOFTNESS
                                  : CONNECTION_LINE_THICKNESS + MARKER_AA_SOFTNESS;
        reach = max(reach, head);
    }
    return reach + 1.0 + 1e-4 + (CONNECTION_BEZIER_CURVATURE == 0.0 ? 0.5 : 0.0);
}

// Whether the connection from p0 to p2 can cover pos at all. In the chord's
// own frame the curve is simple: its control point projects onto the chord's
// midpoint, so the curve runs evenly from 0 to |d| along the chord while it
// bows out to half the control point's offset c |d| across it. Outside that
// rectangle widened by the reach nothing is drawn. Both coordinates are kept
// scaled by |d| to spare a division.
bool connectionMayReach(vec2 pos, vec2 p0, vec2 p2, float reach)
{
#if CORVANE_CULL
    vec2 d = p2 - p0;
    float lengthSquared = dot(d, d);
    float margin = reach * sqrt(lengthSquared);
    vec2 q = pos - p0;
    float along = dot(q, d);
    float across = dot(q, vec2(-d.y, d.x));
    float bow = 0.5 * CONNECTION_BEZIER_CURVATURE * lengthSquared;
    return lengthSquared != 0.0
        && along >= -margin && along <= lengthSquared + margin
        && across >= min(0.0, bow) - margin && across <= max(0.0, bow) + margin;
#else
    return true;
#endif
}


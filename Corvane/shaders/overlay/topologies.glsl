// Connection topologies: which pairs of boxes are connected, and the line
// coverage of a pixel over all of them.

const int CONNECTION_TYPE_SEQUENTIAL = 0;
const int CONNECTION_TYPE_STAR = 1;
const int CONNECTION_TYPE_FULL = 2;
const int CONNECTION_TYPE_MST = 3;
const int MAX_MST_VERTICES = 64;

#ifndef FRAME_CONSTANTS
// Prim's algorithm over the first MAX_MST_VERTICES boxes; the edges go in
// order of joining, from the tree box to the new one. Each box outside the
// tree keeps its nearest tree box (the lowest index among equals), so a step
// costs O(m) and the pair chosen is the one an exhaustive scan of tree box i,
// then new box j, both ascending, with a strict less-than would choose. Some
// software rasterisers cap a pixel's total loop iterations; O(m^3) at 64
// boxes would exceed that cap.
int buildMinimumSpanningTree(vec2 resolution, out ivec2 edges[MAX_MST_VERTICES - 1])
{
    int m = min(bboxCount, MAX_MST_VERTICES);
    bool inMST[MAX_MST_VERTICES];
    float nearest[MAX_MST_VERTICES];
    int nearestFrom[MAX_MST_VERTICES];
    int edgeCount = 0;
    for (int i = 0; i < MAX_MST_VERTICES; ++i) {
        inMST[i] = false;
        nearest[i] = 3.0e38;
        nearestFrom[i] = 0;
    }
    for (int i = 0; i < MAX_MST_VERTICES - 1; ++i)
        edges[i] = ivec2(0);
    vec2 centres[MAX_MST_VERTICES];
    for (int i = 0; i < m; ++i)
        centres[i] = boxCentre(i, resolution);
    // Each scan brings every box outside the tree up to date with the box
    // joined last and, in the same pass, picks the pair to join next.
    int joined = 0;
    inMST[0] = true;
    for (int added = 1; added < m; ++added) {
        vec2 cj = centres[joined];
        float best = 1e10;
        int bestFrom = 0;
        int bestTo = 0;
        bool found = false;
        for (int j = 0; j < m; ++j) {
            if (inMST[j])
                continue;
            float dist = length(centres[j] - cj);
            float near = nearest[j];
            int from = nearestFrom[j];
            if (dist < near || (dist == near && joined < from)) {
                near = dist;
                from = joined;
                nearest[j] = near;
                nearestFrom[j] = from;
            }
            if (near < best || (found && near == best && from < bestFrom)) {
                best = near;
                bestFrom = from;
                bestTo = j;
                found = true;
            }
        }
        inMST[bestTo] = true;
        edges[edgeCount] = ivec2(bestFrom, bestTo);
        ++edgeCount;
        joined = bestTo;
    }
    return edgeCount;
}

// Boxes joined by connection c of a Sequential or Star topology of n boxes.
ivec2 chainEnds(int c, int n)
{
    if (CONNECTION_TYPE == CONNECTION_TYPE_STAR)
        return ivec2(0, c + 1);
    int last = min(n - 1, MAX_BOXES - 1);
    return c < last ? ivec2(c, c + 1) : ivec2(last, 0);
}

// Connections of a Sequential or Star topology; an unknown type has none.
int chainCount(int n)
{
    if (CONNECTION_TYPE == CONNECTION_TYPE_STAR)
        return min(n, MAX_BOXES) - 1;
    if (CONNECTION_TYPE == CONNECTION_TYPE_SEQUENTIAL)
        return min(n - 1, MAX_BOXES - 1) + (n >= 3 ? 1 : 0);
    return 0;
}

// Full: every pair i < j. Pairs are screened eight at a time in a loop the
// compiler unrolls, so that software rasterisers that cap a pixel's loop
// iterations still get through all 130,816 pairs of 512 boxes.
float fullCoverage(vec2 pos, vec2 resolution, vec2 reach)
{
    float cover = 0.0;
    int m = min(bboxCount, MAX_BOXES);
    for (int i = 0; i < m; ++i) {
        vec2 a = boxCentre(i, resolution);
        for (int first = i + 1; first < m; first += 8) {
            uint candidates = 0u;
            for (int k = 0; k < 8; ++k) {
                int j = first + k;
                if (j < m && connectionMayReach(pos, a, boxCentre(j, resolution), reach))
                    candidates |= 1u << uint(k);
            }
            while (candidates != 0u)
                cover = max(cover, drawConnection(pos, a, boxCentre(first + takeLowest(candidates), resolution)));
        }
    }
    return cover;
}

// Sequential, Star and the spanning tree: their connections are screened in
// batches, and only those that may reach the pixel are drawn.
float connectionCoverage(vec2 pos, vec2 resolution)
{
    vec2 reach = connectionReach();
    if (CONNECTION_TYPE == CONNECTION_TYPE_FULL)
        return fullCoverage(pos, resolution, reach);
    bool tree = CONNECTION_TYPE == CONNECTION_TYPE_MST;
    ivec2 treeEdges[MAX_MST_VERTICES - 1];
    int count = tree ? buildMinimumSpanningTree(resolution, treeEdges) : chainCount(bboxCount);
    float cover = 0.0;
    for (int first = 0; first < count; first += BATCH) {
        uint candidates = 0u;
        for (int k = 0; k < min(BATCH, count - first); ++k) {
            int c = first + k;
            ivec2 ends = tree ? treeEdges[min(c, MAX_MST_VERTICES - 2)] : chainEnds(c, bboxCount);
            if (connectionMayReach(pos, boxCentre(ends.x, resolution), boxCentre(ends.y, resolution), reach))
                candidates |= 1u << uint(k);
        }
        while (candidates != 0u) {
            int c = first + takeLowest(candidates);
            ivec2 ends = tree ? treeEdges[min(c, MAX_MST_VERTICES - 2)] : chainEnds(c, bboxCount);
            cover = max(cover, drawConnection(pos, boxCentre(ends.x, resolution), boxCentre(ends.y, resolution)));
        }
    }
    return cover;
}
#endif

#ifdef FRAME_LINE_PASS
// One line draw of a frame. The CPU has sorted the frame's connections into
// the tiles of the frame that they may reach (TileLists.cpp); this draw
// takes the pixel's tile's entries from batchStart on, LINE_BATCH at most,
// and writes their largest coverage. The draws of the other batches, and of
// further chunks of connections, meet in the target by max blending, so the
// pixel ends with the largest coverage of all, whatever the order.
uniform usamplerBuffer lineTileTable;   // per tile: first entry, number of entries
uniform usamplerBuffer lineTileEntries; // per entry: start box | end box << 16
uniform int batchStart;

ivec2 entryEnds(int entry)
{
    uint ends = texelFetch(lineTileEntries, entry).r;
    return ivec2(int(ends & 0xFFFFu), int(ends >> 16));
}

float batchLineCoverage(vec2 pos, vec2 resolution)
{
    ivec2 tile = ivec2(gl_FragCoord.xy) / TILE_SIZE;
    uvec4 span = texelFetch(lineTileTable, tile.y * tileColumns + tile.x);
    int first = int(span.x) + batchStart;
    int count = min(int(span.y) - batchStart, LINE_BATCH);
    vec2 reach = connectionReach();
    float cover = 0.0;
    for (int start = 0; start < count; start += BATCH) {
        uint candidates = 0u;
        for (int k = 0; k < min(BATCH, count - start); ++k) {
            ivec2 ends = entryEnds(first + start + k);
            if (connectionMayReach(pos, boxCentre(ends.x, resolution), boxCentre(ends.y, resolution), reach))
                candidates |= 1u << uint(k);
        }
        while (candidates != 0u) {
            ivec2 ends = entryEnds(first + start + takeLowest(candidates));
            cover = max(cover, drawConnection(pos, boxCentre(ends.x, resolution), boxCentre(ends.y, resolution)));
        }
    }
    return cover;
}
#endif

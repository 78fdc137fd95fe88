/*
 * Lists the frame's connections as pairs of box indices, then sorts the tiles each connection may
 * cover into per-tile bins. SortConnectionsIntoSquares bounds every connection with
 * ConnectionRects and records a (tile, entry) pair for each tile its rectangles meet. Once the
 * pairs reach maxEntries, it counting-sorts them into a LineBins, hands that to draw and carries
 * on. So draw may run several times, each time with a batch of whole connections, while reached
 * collects every tile any connection met.
 */
#include "LineBins.h"

#include <algorithm>
#include <limits>

namespace corvane {

std::vector<Connection> FrameConnections(const OverlayUniforms &u, const std::vector<TreeEdge> &tree) {
    std::vector<Connection> connections;
    // At most 512 boxes take part; fewer than two boxes, or lines switched off, give no
    // connections.
    const int n = std::min(u.bboxCount, 512);
    if (n < 2 || u.linesEnabled == 0) return connections;
    switch (u.connectionType) {
    // A chain through the boxes in order, closed back to box 0 only when there are three or more:
    // four boxes give (0,1), (1,2), (2,3), (3,0).
    case 0: {
        const int last = std::min(n - 1, 511);
        for (int i = 0; i < last; ++i) connections.push_back({i, i + 1});
        if (n >= 3) connections.push_back({last, 0});
        break;
    }
    case 1:
        // Each other box is joined to box 0, giving n - 1 connections.
        for (int i = 1; i < n; ++i) connections.push_back({0, i});
        break;
    case 2:
        connections.reserve(std::size_t(n) * (n - 1) / 2);
        // Every pair once, n(n-1)/2 connections in all: 512 boxes give 130816.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) connections.push_back({i, j});
        break;
    case 3:
        // The tree's edges are taken as given.
        for (const TreeEdge &e : tree) connections.push_back({e[0], e[1]});
        break;
    default:
        break;
    }
    return connections;
}

namespace {

// One chunk's (square, entry) pairs, in the order they were found.
struct Pairs {
    std::vector<uint32_t> squares;
    std::vector<uint32_t> entries;
};

// Counting sort of the pairs by square into bins.
void Sort(const Pairs &pairs, int squares, LineBins &bins) {
    // Two words per square: the index of its first entry, then its count.
    bins.table.assign(std::size_t(squares) * 2, 0);
    for (uint32_t s : pairs.squares) ++bins.table[std::size_t(s) * 2 + 1];
    uint32_t first = 0;
    bins.mostInOneSquare = 0;
    // Prefix sums of the counts give each square's first index: counts 1, 0, 2 give firsts 0, 1,
    // 1.
    for (int s = 0; s < squares; ++s) {
        bins.table[std::size_t(s) * 2] = first;
        first += bins.table[std::size_t(s) * 2 + 1];
        bins.mostInOneSquare = std::max(bins.mostInOneSquare, bins.table[std::size_t(s) * 2 + 1]);
    }
    bins.entries.resize(pairs.entries.size());
    std::vector<uint32_t> next(static_cast<std::size_t>(squares));
    for (int s = 0; s < squares; ++s) next[std::size_t(s)] = bins.table[std::size_t(s) * 2];
    // Pairs are scattered in the order they were found, so a square's entries keep the order of
    // their connections.
    for (std::size_t i = 0; i < pairs.squares.size(); ++i) bins.entries[next[pairs.squares[i]]++] = pairs.entries[i];
}

} // namespace

void SortConnectionsIntoSquares(const OverlayUniforms &u, const BoundingBox &boxes,
                                const std::vector<Connection> &connections, const TileGrid &grid,
                                std::size_t maxEntries, const std::function<void(const LineBins &)> &draw,
                                std::vector<bool> &reached) {
    const double W = grid.width(), H = grid.height();
    auto centre = [&](int k, double &x, double &y) {
        const float *b = &boxes.coords[std::size_t(k) * 4];
        x = (double(b[0]) + b[2]) * 0.5 * W;
        y = (double(b[1]) + b[3]) * 0.5 * H;
    };
    // The connection that last listed each square, so that one whose
    // rectangles overlap lists a square once.
    std::vector<uint32_t> listedBy(std::size_t(grid.count()), std::numeric_limits<uint32_t>::max());
    Pairs pairs;
    LineBins bins;
    auto flush = [&] {
        if (pairs.squares.empty()) return;
        Sort(pairs, grid.count(), bins);
        draw(bins);
        pairs.squares.clear();
        pairs.entries.clear();
    };
    std::vector<PixelRect> rects;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        const Connection &ends = connections[c];
        double x0, y0, x2, y2;
        centre(ends[0], x0, y0);
        centre(ends[1], x2, y2);
        rects.clear();
        ConnectionRects(u, x0, y0, x2, y2, rects);
        // Both box indices are packed into one word, 16 bits each; indices below 512 fit.
        const uint32_t entry = uint32_t(ends[0]) | uint32_t(ends[1]) << 16;
        for (const PixelRect &r : rects) {
            int c0, r0, c1, r1;
            if (!grid.span(r, c0, r0, c1, r1)) continue;
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col) {
                    const std::size_t s = std::size_t(row) * grid.columns() + col;
                    // Connection indices are distinct, so the marks never need resetting between
                    // connections.
                    if (listedBy[s] == uint32_t(c)) continue;
                    listedBy[s] = uint32_t(c);
                    reached[s] = true;
                    pairs.squares.push_back(uint32_t(s));
                    pairs.entries.push_back(entry);
                }
        }
        // Flushing only between connections keeps each connection's squares in one batch, so a
        // batch may exceed maxEntries by one connection's pairs.
        if (pairs.squares.size() >= maxEntries) flush();
    }
    // This flushes the remainder; draw is never called when no connection met any tile.
    flush();
}

} // namespace corvane

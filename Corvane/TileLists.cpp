/*
 * Turns a frame's overlay settings into the box pairs to join, then sorts connections and boxes
 * into the tiles of a TileGrid so the draws can read them a tile at a time. FrameConnections picks
 * the pairs. SortConnectionsIntoTiles and SortBoxesIntoTiles each walk their items, get from
 * ConnectionRects or BoxRects the pixel rectangles an item may touch, and feed them to a Gathered,
 * whose counting sort fills a TileLists. Connections are sorted and handed to the draw callback in
 * chunks, while boxes must fit in one list or are refused. Both mark every tile they list in the
 * caller's reached flags.
 */
#include "TileLists.h"

#include <algorithm>
#include <limits>

namespace corvane {

std::vector<Connection> FrameConnections(const OverlayUniforms &u, const std::vector<TreeEdge> &tree) {
    std::vector<Connection> connections;
    const int n = std::min(u.bboxCount, 512);
    if (n < 2 || u.linesEnabled == 0) return connections;
    switch (u.connectionType) {
    case 0: {
        // Since n is at most 512, last is always n - 1: for n = 4 the chain is 0-1, 1-2, 2-3, then
        // 3-0 closes the ring.
        const int last = std::min(n - 1, 511);
        for (int i = 0; i < last; ++i) connections.push_back({i, i + 1});
        // With only two boxes a closing edge would repeat 0-1, so the ring is closed only from
        // three boxes up.
        if (n >= 3) connections.push_back({last, 0});
        break;
    }
    case 1:
        for (int i = 1; i < n; ++i) connections.push_back({0, i});
        break;
    case 2:
        // Every unordered pair is listed once: n = 4 gives 4*3/2 = 6 pairs, so the vector is sized
        // before filling.
        connections.reserve(std::size_t(n) * (n - 1) / 2);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) connections.push_back({i, j});
        break;
    case 3:
        // Tree edges are taken in the order they were found, tree box first.
        for (const TreeEdge &e : tree) connections.push_back({e[0], e[1]});
        break;
    default:
        break;
    }
    return connections;
}

namespace {

// Items and the tiles they may touch, gathered item by item, then sorted.
class Gathered {
public:
    // listedBy_ starts at the largest uint32_t, so every tile starts unlisted for any item
    // numbered below that.
    explicit Gathered(const TileGrid &grid)
        : grid_(grid), listedBy_(std::size_t(grid.count()), std::numeric_limits<uint32_t>::max()) {}

    std::size_t size() const { return tiles_.size(); }

    // Lists entry in every tile that rects meet, once a tile; item
    // numbers the caller's items, one number each.
    void add(const std::vector<PixelRect> &rects, uint32_t item, uint32_t entry, std::vector<bool> &reached) {
        for (const PixelRect &r : rects)
            grid_.forEachTile(r, [&](int tile) {
                // Several rects of one item may cover the same tile, but the tile gets only one
                // entry per item. listedBy_ is never reset, so item numbers must not repeat over a
                // Gathered's life, or a later item would skip tiles.
                if (listedBy_[std::size_t(tile)] == item) return;
                listedBy_[std::size_t(tile)] = item;
                reached[std::size_t(tile)] = true;
                tiles_.push_back(uint32_t(tile));
                entries_.push_back(entry);
            });
    }

    // A counting sort by tile, which keeps each tile's entries in order;
    // then forgets what it gathered.
    void sortInto(TileLists &lists) {
        const std::size_t count = std::size_t(grid_.count());
        lists.table.assign(count * 2, 0);
        // The first pass counts entries into each tile's second slot, and the second turns the
        // counts into starts. Counts 2, 0, 3 for tiles 0-2 give starts 0, 2, 2 and mostInOneTile
        // 3.
        for (uint32_t s : tiles_) ++lists.table[std::size_t(s) * 2 + 1];
        uint32_t first = 0;
        lists.mostInOneTile = 0;
        for (std::size_t s = 0; s < count; ++s) {
            lists.table[s * 2] = first;
            first += lists.table[s * 2 + 1];
            lists.mostInOneTile = std::max(lists.mostInOneTile, lists.table[s * 2 + 1]);
        }
        lists.entries.resize(entries_.size());
        std::vector<uint32_t> next(count);
        for (std::size_t s = 0; s < count; ++s) next[s] = lists.table[s * 2];
        // Scattering in gathering order keeps each tile's entries in the order they were added.
        for (std::size_t i = 0; i < tiles_.size(); ++i) lists.entries[next[tiles_[i]]++] = entries_[i];
        // Only the gathered pairs are cleared. listedBy_ keeps its marks, which causes no skipped
        // tiles as long as later items carry new numbers.
        tiles_.clear();
        entries_.clear();
    }

private:
    const TileGrid &grid_;
    std::vector<uint32_t> listedBy_; // the item that last listed each tile
    std::vector<uint32_t> tiles_, entries_;
};

} // namespace

void SortConnectionsIntoTiles(const OverlayUniforms &u, const BoundingBox &boxes,
                              const std::vector<Connection> &connections, const TileGrid &grid,
                              std::size_t maxEntries, const std::function<void(const TileLists &)> &draw,
                              std::vector<bool> &reached) {
    Gathered gathered(grid);
    TileLists lists;
    // One lists object serves every chunk, because sortInto reassigns its table and resizes its
    // entries each time.
    auto flush = [&] {
        if (gathered.size() == 0) return;
        gathered.sortInto(lists);
        draw(lists);
    };
    std::vector<PixelRect> rects;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        const Connection &ends = connections[c];
        rects.clear();
        ConnectionRects(u, BoxCentre(boxes, ends[0], grid.width(), grid.height()),
                        BoxCentre(boxes, ends[1], grid.width(), grid.height()), rects);
        // The connection index is the item number, so it stays unique across flushes. Box indices
        // below 512 fit in the 16-bit halves.
        gathered.add(rects, uint32_t(c), uint32_t(ends[0]) | uint32_t(ends[1]) << 16, reached);
        // The check runs only after a whole connection is added, so its entries never split across
        // chunks. A chunk may therefore pass maxEntries by one connection's entries.
        if (gathered.size() >= maxEntries) flush();
    }
    flush();
}

bool SortBoxesIntoTiles(const OverlayUniforms &u, const BoxLayers &on, const BoundingBox &boxes,
                        const TileGrid &grid, std::size_t maxEntries, TileLists &lists,
                        std::vector<bool> &reached) {
    Gathered gathered(grid);
    // Tiles are gathered into mine first, so reached changes only when the whole set fits.
    std::vector<bool> mine(reached.size(), false);
    std::vector<PixelRect> rects;
    for (int k = 0; k < u.bboxCount; ++k) {
        rects.clear();
        BoxRects(u, on, boxes, k, grid.width(), grid.height(), rects);
        gathered.add(rects, uint32_t(k), uint32_t(k), mine);
        // On overflow, lists is not written, reached is left as it was, and the caller gets false.
        if (gathered.size() > maxEntries) return false;
    }
    gathered.sortInto(lists);
    for (std::size_t s = 0; s < mine.size(); ++s)
        if (mine[s]) reached[s] = true;
    return true;
}

} // namespace corvane

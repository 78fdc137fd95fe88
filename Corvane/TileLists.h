// What may show in each tile of the frame: the frame's connections, and
// its boxes, listed per tile for the overlay's draws to read a tile at a
// time.
#pragma once

#include "Detection.h"
#include "LayerRects.h"
#include "OverlayUniforms.h"
#include "SpanningTree.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace corvane {

using Connection = std::array<int, 2>; // start box, end box

// The connections of u's type in the order the general program evaluates
// them: Sequential, Star, Full, or the spanning tree (tree). None when lines
// are off, with fewer than two boxes, or for an unknown type.
std::vector<Connection> FrameConnections(const OverlayUniforms &u, const std::vector<TreeEdge> &tree);

// Items sorted into tiles: per tile its first entry and its number of
// entries (two numbers a tile, row by row), then the entries, each
// tile's in the order the items were given.
struct TileLists {
    std::vector<uint32_t> table;
    std::vector<uint32_t> entries;
    uint32_t mostInOneTile = 0;
};

// Sorts the connections into the tiles of grid that their reach may touch,
// in chunks of about maxEntries entries, a connection's entries all in one
// chunk, and hands each chunk to draw. An entry is start box | end box << 16.
// Sets reached[tile] for every tile that any chunk lists a connection in.
void SortConnectionsIntoTiles(const OverlayUniforms &u, const BoundingBox &boxes,
                              const std::vector<Connection> &connections, const TileGrid &grid,
                              std::size_t maxEntries, const std::function<void(const TileLists &)> &draw,
                              std::vector<bool> &reached);

// The first u.bboxCount boxes sorted into the tiles of grid that their
// layers in `on` may touch, each tile's in box order; an entry is the
// box's index. False, and lists left empty, when that takes more than
// maxEntries entries. Sets reached[tile] for every tile listed.
bool SortBoxesIntoTiles(const OverlayUniforms &u, const BoxLayers &on, const BoundingBox &boxes,
                        const TileGrid &grid, std::size_t maxEntries, TileLists &lists,
                        std::vector<bool> &reached);

} // namespace corvane

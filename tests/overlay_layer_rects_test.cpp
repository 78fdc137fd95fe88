// The tiles that the frame's later draws keep to hold every pixel where the
// model shows a border, fill, line, marker or label.
#include "LayerRects.h"
#include "TileLists.h"
#include "overlay_gpu.h"
#include "overlay_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>

using namespace overlay_model;
using namespace corvane_test;

namespace {

// Frame size shared by every case.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

struct RectCase {
    std::string name;
    // Connection type; the case names pair 0 to 3 with Sequential, Star, Full and Mst.
    int type;
    float curvature;
    int arrowFilled;
    float fillOpacity;
    float textScale;
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// The test is half-open: a rect covers x through x + width − 1 and y through y + height − 1.
bool inside(const std::vector<corvane::ScissorRect>& rects, int x, int y)
{
    for (const auto& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return true;
    return false;
}

class LayerRects : public testing::TestWithParam<RectCase> {};

TEST_P(LayerRects, HoldEveryPixelTheModelShows)
{
    const RectCase c = GetParam();
    // The seed depends on the type, so each topology gets its own layout, and every run repeats
    // the same one.
    unsigned seed = 99u + unsigned(c.type) * 7u;
    auto next = [&]() {
        // A linear congruential step wrapping modulo 2^32; next drops the low 8 bits and returns a
        // value from 0 to 0.9999 in steps of 1e-4.
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10000) / 10000.0;
    };
    // Centres fall from −15 to 215 in x and −15 to 165 in y, so some boxes reach past the frame;
    // half-sizes run from 2 to 14.
    Boxes boxes;
    // Full connects every pair: fewer boxes keep the model quick.
    for (int i = 0; i < (c.type == 2 ? 8 : 16); ++i)
        boxes.push_back(boxAround(next() * (kWidth + 30) - 15, next() * (kHeight + 30) - 15, 2 + 12 * next(), kWidth,
                                  kHeight));
    Uniforms u;
    u.boxEnabled = 1;
    u.borderThickness = 3;
    u.fillOpacity = c.fillOpacity;
    u.markerEnabled = 1;
    u.markerType = 2;
    u.markerSize = 9;
    u.markerLineThickness = 2;
    u.textEnabled = 1;
    u.textScale = c.textScale;
    u.textVerticalOffset = -0.05f;
    u.linesEnabled = 1;
    u.connectionType = c.type;
    u.curvature = c.curvature;
    u.lineThickness = 2.5f;
    u.arrowEnabled = 1;
    u.arrowFilled = c.arrowFilled;
    u.arrowSize = 14;
    u.arrowAngle = 1.4f;
    u.arrowPosition = 0.85f;

    const Frame f = solidFrame(kWidth, kHeight, {1, 0, 0, 0});
    const Scene s = makeScene(f, u, boxes, std::nullopt);
    // The same boxes in the effect's own list, for the effect's rect and tile functions.
    corvane::BoundingBox list;
    for (const Vec4f& b : boxes)
        list.addBox(b[0], b[1], b[2], b[3]);
    // The test's uniforms converted to the effect's record, including the box count.
    const corvane::OverlayUniforms p = programUniforms(u, int(boxes.size()));
    const auto tree = corvane::SpanningTreeEdges(list, kWidth, kHeight);
    // The tiles that the rectangles of one layer of every box meet.
    const corvane::TileGrid grid(kWidth, kHeight);
    // Gathers the pixel rects of the given layer of every box, marks each tile they meet, and
    // returns the marked tiles merged by grid.runs into rects.
    auto tilesOf = [&](corvane::BoxLayers on) {
        std::vector<corvane::PixelRect> rects;
        for (int k = 0; k < p.bboxCount; ++k)
            corvane::BoxRects(p, on, list, k, kWidth, kHeight, rects);
        std::vector<bool> marked(size_t(grid.count()), false);
        corvane::MarkTiles(grid, rects, marked);
        return grid.runs([marked](int tile) { return bool(marked[size_t(tile)]); });
    };
    corvane::BoxLayers boxLayers, markers, labels;
    // Fill is only asked for when its opacity is above zero, matching the model check at inFill
    // below.
    boxLayers.fill = u.fillOpacity > 0;
    boxLayers.border = true;
    markers.marker = true;
    labels.label = true;
    const auto boxRects = tilesOf(boxLayers);
    // The tiles that the line draws list some connection in.
    std::vector<bool> reached(size_t(grid.count()), false);
    // Up to 1000 entries per chunk; the chunk callback ignores the lists, and only the reached
    // tiles are used.
    corvane::SortConnectionsIntoTiles(p, list, corvane::FrameConnections(p, tree), grid, 1000,
                                        [](const corvane::TileLists&) {}, reached);
    const auto lineRects = grid.runs([&](int tile) { return bool(reached[size_t(tile)]); });
    const auto markerRects = tilesOf(markers);
    const auto labelRects = tilesOf(labels);

    int shown = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The model is sampled at the pixel centre.
            const V2 q{x + 0.5, y + 0.5};
            bool box = false, marker = false, label = false;
            for (const BoxGeometry& b : s.boxes) {
                box = box || inBorder(b, q, u) || (u.fillOpacity > 0 && inFill(b, q));
                marker = marker || markerCoverage(q, b.centre, u) > 0;
            }
            for (const LabelLayout& l : s.labels)
                for (const GlyphBox& g : l.glyphs)
                    label = label || (q.x >= g.x0 && q.x < g.x1 && q.y >= g.y0 && q.y < g.y1);
            const bool line = lineCoverage(s, q) > 0;
            // Each kind counts once per pixel, so one pixel can add up to 4.
            shown += box + marker + label + line;
            // Each layer shown at a pixel must fall in that layer's rects, or a draw kept to those
            // rects would lose the pixel; ASSERT stops at the first such pixel.
            ASSERT_TRUE(!box || inside(boxRects, x, y)) << "box layer at " << x << ", " << y;
            ASSERT_TRUE(!line || inside(lineRects, x, y)) << "line at " << x << ", " << y;
            ASSERT_TRUE(!marker || inside(markerRects, x, y)) << "marker at " << x << ", " << y;
            ASSERT_TRUE(!label || inside(labelRects, x, y)) << "label at " << x << ", " << y;
        }
    EXPECT_GT(shown, 1000); // the scene draws something of every kind
}

INSTANTIATE_TEST_SUITE_P(EveryTopology, LayerRects,
                         testing::Values(RectCase{"SequentialBowedRight", 0, 0.5f, 0, 0.0f, 3},
                                         RectCase{"SequentialStraightFilledHeads", 0, 0.0f, 1, 0.5f, 1},
                                         RectCase{"StarBowedLeftFully", 1, -1.0f, 0, 0.0f, 5},
                                         RectCase{"FullBowedRightFully", 2, 1.0f, 1, 0.0f, 2},
                                         RectCase{"MstSlightBow", 3, 0.2f, 0, 0.3f, 7}),
                         [](const testing::TestParamInfo<RectCase>& info) { return info.param.name; });

} // namespace

namespace {

// Every (tile, entry) pair of the lists, with the chunk it came in.
struct Listed {
    // The index of the callback call that delivered this pair, counting from 0.
    int chunk;
    uint32_t tile, entry;
};

// Lists every connection of the frame, built here from an empty tree, and records each tile's
// entries per chunk; table[s * 2] is tile s's offset into entries and table[s * 2 + 1] its count.
std::vector<Listed> listed(const corvane::OverlayUniforms& p, const corvane::BoundingBox& boxes,
                           const corvane::TileGrid& grid, size_t maxEntries)
{
    std::vector<Listed> all;
    std::vector<bool> reached(size_t(grid.count()), false);
    int chunk = 0;
    corvane::SortConnectionsIntoTiles(p, boxes, corvane::FrameConnections(p, {}), grid, maxEntries,
                                        [&](const corvane::TileLists& lists) {
                                            for (uint32_t s = 0; s < uint32_t(grid.count()); ++s)
                                                for (uint32_t i = 0; i < lists.table[s * 2 + 1]; ++i)
                                                    all.push_back({chunk, s, lists.entries[lists.table[s * 2] + i]});
                                            // Incremented after each call, so the first chunk is 0
                                            // and the last pair's chunk is the number of chunks
                                            // minus one.
                                            ++chunk;
                                        },
                                        reached);
    return all;
}

// Small chunks list the very pairs that one chunk does, each connection's
// tiles all in one chunk, each tile's entries in the connections' order.
TEST(TileLists, ChunksListEveryPairOnceAndKeepAConnectionWhole)
{
    const int w = 100, h = 70;
    Uniforms u;
    u.linesEnabled = 1;
    u.connectionType = 2;
    u.arrowEnabled = 1;
    u.lineThickness = 2;
    corvane::BoundingBox boxes;
    for (int i = 0; i < 12; ++i) {
        const Vec4f b = boxAround(8 + 7.3 * i, 10 + 4.1 * (i % 5), 2, w, h);
        boxes.addBox(b[0], b[1], b[2], b[3]);
    }
    const corvane::OverlayUniforms p = programUniforms(u, 12);
    const corvane::TileGrid grid(w, h);
    // A limit of 2^20 entries fits everything in one chunk; a limit of 7 forces many chunks.
    const std::vector<Listed> whole = listed(p, boxes, grid, 1u << 20);
    const std::vector<Listed> chunked = listed(p, boxes, grid, 7);
    ASSERT_EQ(whole.back().chunk, 0);
    EXPECT_GT(chunked.back().chunk, 10);
    auto pairs = [](const std::vector<Listed>& l) {
        std::multiset<std::pair<uint32_t, uint32_t>> s;
        for (const Listed& x : l)
            s.insert({x.tile, x.entry});
        return s;
    };
    // Multisets, so the same pairs must appear the same number of times.
    EXPECT_EQ(pairs(chunked), pairs(whole));
    std::map<uint32_t, int> chunkOf;
    for (const Listed& x : chunked)
        ASSERT_EQ(chunkOf.emplace(x.entry, x.chunk).first->second, x.chunk) << "connection " << x.entry;
    // Full lists its pairs by start box, then end box: so does each tile.
    auto order = [](uint32_t entry) { return std::make_pair(entry & 0xFFFFu, entry >> 16); };
    for (size_t i = 1; i < whole.size(); ++i) {
        // Only neighbours in the same tile are compared; the callback lists each tile's entries
        // contiguously.
        if (whole[i].tile == whole[i - 1].tile) {
            ASSERT_LT(order(whole[i - 1].entry), order(whole[i].entry));
        }
    }
}

// Boxes are listed in box order in every tile; more entries than allowed
// list none, and the caller takes every box instead.
TEST(TileLists, BoxesInBoxOrderOrNoneBeyondTheLimit)
{
    const int w = 64, h = 48;
    Uniforms u;
    u.boxEnabled = 1;
    u.fillOpacity = 0.5f;
    corvane::BoundingBox boxes;
    for (int i = 0; i < 5; ++i) {
        // Boxes grow from nested corners and overlap around pixels 14 to 40 by 10 to 30, so some
        // tile holds all five.
        const Vec4f b = pixelBox(2 + 3 * i, 2 + 2 * i, 40 + 4 * i, 30 + 3 * i, w, h);
        boxes.addBox(b[0], b[1], b[2], b[3]);
    }
    const corvane::OverlayUniforms p = programUniforms(u, 5);
    const corvane::TileGrid grid(w, h);
    corvane::BoxLayers on;
    on.fill = on.border = true;
    corvane::TileLists lists;
    std::vector<bool> reached(size_t(grid.count()), false);
    ASSERT_TRUE(corvane::SortBoxesIntoTiles(p, on, boxes, grid, 1000, lists, reached));
    EXPECT_EQ(lists.mostInOneTile, 5u);
    for (int s = 0; s < grid.count(); ++s)
        for (uint32_t i = 1; i < lists.table[size_t(s) * 2 + 1]; ++i)
            ASSERT_LT(lists.entries[lists.table[size_t(s) * 2] + i - 1], lists.entries[lists.table[size_t(s) * 2] + i]);
    corvane::TileLists none;
    std::vector<bool> untouched(size_t(grid.count()), false);
    // One entry fewer than the full lists need makes the sort refuse: it returns false, lists
    // nothing and marks no tile.
    EXPECT_FALSE(corvane::SortBoxesIntoTiles(p, on, boxes, grid, lists.entries.size() - 1, none, untouched));
    EXPECT_TRUE(none.entries.empty());
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), true), 0);
}

} // namespace

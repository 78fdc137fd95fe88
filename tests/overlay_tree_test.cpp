// The spanning tree built once on the CPU against the general program's own
// Prim at a pixel, read back through a small program made of the overlay
// program's text with a main of its own, on layouts full of ties.
#include "Passes.h"
#include "SpanningTree.h"
#include "overlay_gpu.h"
#include "overlay_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace gl;
using namespace corvane_test;

namespace {

// The general program's tree, edge k in texel k as (from, to), the count in texel 63.
std::vector<corvane::TreeEdge> treeOfTheProgram(const corvane::BoundingBox& boxes, int width, int height)
{
    auto& rd = overlayRenderData(); // current before the program is made
    static const GlProgram program = [] {
        // The program's own main renamed out of the way, then this one.
        std::string text = overlaySource();
        text.insert(text.find('\n') + 1, "#define main programMain\n");
        text += "#undef main\n"
                "uniform vec2 frameSize;\n"
                "void main()\n"
                "{\n"
                "    ivec2 edges[MAX_MST_VERTICES - 1];\n"
                "    int count = buildMinimumSpanningTree(frameSize, edges);\n"
                "    int k = int(gl_FragCoord.x);\n"
                "    colourOut = k < MAX_MST_VERTICES - 1 ? vec4(vec2(edges[k]), 0.0, 0.0) : vec4(float(count));\n"
                "}\n";
        const std::string vertex = vertexSource();
        return GlProgram(AESDK_OpenGL::AESDK_OpenGL_InitShaderFromBinary(
            vertex.data(), uint32_t(vertex.size()), text.data(), uint32_t(text.size())));
    }();
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, 64, 1);
    corvane::ClearTarget(rd, rd.outputTexture, 64, 1);
    const GLuint p = program.get();
    glUseProgram(p);
    glUniformMatrix4fv(glGetUniformLocation(p, "ModelviewProjection"), 1, GL_FALSE,
                       corvane::FrameProjection(64, 1).data());
    glUniform2f(glGetUniformLocation(p, "frameSize"), float(width), float(height));
    const int n = int(std::min<size_t>(boxes.boxCount(), 512));
    glUniform1i(glGetUniformLocation(p, "bboxCount"), n);
    glUniformBlockBinding(p, glGetUniformBlockIndex(p, "BBoxData"), 0);
    glBindBuffer(GL_UNIFORM_BUFFER, rd.boxUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, n * 16, boxes.coords.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindVertexArray(rd.quadVertexArray);
    corvane::RenderQuad(rd.quadVertexBuffer);
    glBindVertexArray(0);
    glUseProgram(0);
    float texels[64 * 4];
    glReadPixels(0, 0, 64, 1, GL_RGBA, GL_FLOAT, texels);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<corvane::TreeEdge> edges;
    for (int k = 0; k < int(texels[63 * 4]); ++k)
        edges.push_back({int(texels[k * 4]), int(texels[k * 4 + 1])});
    return edges;
}

struct Layout {
    std::string name;
    int width, height;
    corvane::BoundingBox boxes;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// A box of half-size 0.01 whose centre lies at (x, y) pixels, as detection
// would pad it: the corners are normalised, so the centre is not exact.
void addAround(corvane::BoundingBox& boxes, double x, double y, int width, int height)
{
    boxes.addBox(float(x / width - 0.01), float(y / height - 0.01), float(x / width + 0.01), float(y / height + 0.01));
}

std::vector<Layout> layouts()
{
    std::vector<Layout> all;
    {
        // Box 0 at a corner, 1 and 2 at its neighbours, 3 opposite; binary
        // fractions, so the four sides are exactly equal.
        Layout l{"SquareCase", 512, 512, {}};
        for (auto [x, y] : {std::pair{0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.5f}})
            l.boxes.addBox(x - 0.0625f, y - 0.0625f, x + 0.0625f, y + 0.0625f);
        all.push_back(l);
    }
    {
        Layout l{"EightByEightGrid", 1920, 1080, {}};
        for (int i = 0; i < 64; ++i)
            addAround(l.boxes, 100 + 200 * (i % 8), 80 + 120 * (i / 8), l.width, l.height);
        all.push_back(l);
    }
    {
        Layout l{"SquareGridOddFrame", 1001, 777, {}};
        for (int i = 0; i < 49; ++i)
            addAround(l.boxes, 37.5 + 101.25 * (i % 7), 21.25 + 101.25 * (i / 7), l.width, l.height);
        all.push_back(l);
    }
    {
        Layout l{"DuplicateCentres", 640, 480, {}};
        for (int i = 0; i < 30; ++i)
            addAround(l.boxes, 50 + 90 * (i % 5 % 3), 40 + 70 * (i / 5 % 2), l.width, l.height);
        all.push_back(l);
    }
    {
        // Offsets (a, b) and (b, a) from shared centres: equal lengths reached
        // through different roundings.
        Layout l{"MirroredOffsets", 1920, 1080, {}};
        const double offsets[][2] = {{37.3, 91.7}, {91.7, 37.3}, {-37.3, 91.7}, {91.7, -37.3}, {13.1, 5.9}, {5.9, 13.1}};
        for (int hub = 0; hub < 6; ++hub) {
            const double hx = 300 + 250 * (hub % 3), hy = 300 + 400 * (hub / 3);
            addAround(l.boxes, hx, hy, l.width, l.height);
            for (const auto& o : offsets)
                addAround(l.boxes, hx + o[0], hy + o[1], l.width, l.height);
        }
        all.push_back(l);
    }
    {
        // A length along an axis against the same length on a diagonal, equal
        // when the squares are added and rounded once each, unequal with a
        // fused multiply-add: whichever way the program rounds, the CPU must
        // break the tie the same way. Centres are exact: degenerate boxes on
        // binary fractions of a 1024-pixel frame.
        const float axis[2][2] = {{177.269409f, 0.0f}, {324.263489f, 0.0f}};
        const float diagonal[2][2] = {{107.183594f, 141.195312f}, {125.109375f, 299.15625f}};
        for (int k = 0; k < 2; ++k) {
            Layout l{k == 0 ? "RoundingTieAxisFirst" : "RoundingTieDiagonalFirst", 1024, 1024, {}};
            const float* points[3] = {nullptr, k == 0 ? axis[0] : diagonal[1], k == 0 ? diagonal[0] : axis[1]};
            for (const float* p : points) {
                const float x = p ? p[0] / 1024.0f : 0.0f, y = p ? p[1] / 1024.0f : 0.0f;
                l.boxes.addBox(x, y, x, y);
            }
            all.push_back(l);
        }
    }
    {
        // A lattice at detection's sampling step of 8 pixels, padded by 0.005.
        Layout l{"DetectionLattice", 1920, 1080, {}};
        unsigned seed = 7u;
        for (int i = 0; i < 100; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int cx = int((seed >> 8) % 24), cy = int((seed >> 16) % 13);
            const float x0 = float((cx * 80 + 0.5) / 1920 - 0.005), y0 = float((cy * 80 + 0.5) / 1080 - 0.005);
            l.boxes.addBox(x0, y0, x0 + 40.0f / 1920 + 0.01f, y0 + 40.0f / 1080 + 0.01f);
        }
        all.push_back(l);
    }
    return all;
}

class SpanningTree : public testing::TestWithParam<Layout> {};

TEST_P(SpanningTree, EdgesAreThoseOfThePerPixelPrim)
{
    const Layout& l = GetParam();
    const auto cpu = corvane::SpanningTreeEdges(l.boxes, l.width, l.height);
    const auto gpu = treeOfTheProgram(l.boxes, l.width, l.height);
    ASSERT_EQ(cpu.size(), std::min<size_t>(l.boxes.boxCount(), 64) - 1);
    EXPECT_EQ(cpu, gpu);
}

INSTANTIATE_TEST_SUITE_P(TieHeavyLayouts, SpanningTree, testing::ValuesIn(layouts()),
                         [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

// Equal lengths go to the lowest tree box, then the lowest new box.
TEST(SpanningTreeTies, SquareJoinsNeighboursOfBoxZeroFirst)
{
    const auto edges = corvane::SpanningTreeEdges(layouts().front().boxes, 512, 512);
    const std::vector<corvane::TreeEdge> expected{{0, 1}, {0, 2}, {1, 3}};
    EXPECT_EQ(edges, expected);
}

TEST(SpanningTreeTies, NoTreeBelowTwoBoxes)
{
    corvane::BoundingBox one;
    one.addBox(0.1f, 0.1f, 0.2f, 0.2f);
    EXPECT_TRUE(corvane::SpanningTreeEdges(one, 100, 100).empty());
    EXPECT_TRUE(corvane::SpanningTreeEdges(corvane::BoundingBox{}, 100, 100).empty());
}

} // namespace

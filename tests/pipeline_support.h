// Frames for the render pipeline's tests: a host that has set the effect up,
// an instance with Show Mask and Alpha Layer off, and worlds with known pixels.
#pragma once

#include "Corvane.h"
#include "corvane_test_host/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace pipeline_test {

using namespace corvane_test;

constexpr uint8_t kOutputFill = 0xCD;  // every output byte before a render
constexpr uint8_t kPaddingFill = 0xEE; // the input's row padding

// Opaque pixels of varied colour, at the depth's own scale (16-bit white is
// 32768); the row padding holds kPaddingFill.
inline void FillOpaque(World &w, unsigned seed) {
    std::fill(w.bytes().begin(), w.bytes().end(), kPaddingFill);
    uint32_t s = seed * 2654435761u + 1;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    };
    for (A_long y = 0; y < w.height(); ++y)
        for (A_long x = 0; x < w.width(); ++x) {
            switch (w.depth()) {
            case Depth::Bits8:
                w.At8(x, y) = {255, uint8_t(next()), uint8_t(next()), uint8_t(next())};
                break;
            case Depth::Bits16:
                w.At16(x, y) = {32768, uint16_t(next() % 32769), uint16_t(next() % 32769),
                                uint16_t(next() % 32769)};
                break;
            case Depth::Float32:
                w.AtF(x, y) = {1.0f, float(next() % 4097) / 4096.0f, float(next() % 4097) / 4096.0f,
                               float(next() % 4097) / 4096.0f};
                break;
            }
        }
}

inline std::shared_ptr<World> OutputWorld(A_long width, A_long height, Depth depth, A_long padding = 16) {
    auto w = std::make_shared<World>(width, height, depth, padding);
    std::fill(w->bytes().begin(), w->bytes().end(), kOutputFill);
    return w;
}

// The pixel bytes of row y (without padding).
inline std::vector<uint8_t> RowPixels(const World &w, A_long y, A_long width) {
    const uint8_t *row = w.Row(y);
    return std::vector<uint8_t>(row, row + size_t(width) * PixelSize(w.depth()));
}

// The top-left width x height pixels of out equal those of in: byte for byte
// at 8 and 16 bits; within 1e-5 at float, where the input texture's linear
// filtering, sampled at texel centres, leaves a trace of the neighbours.
inline ::testing::AssertionResult SamePixels(const World &out, const World &in, A_long width, A_long height) {
    for (A_long y = 0; y < height; ++y) {
        if (in.depth() != Depth::Float32) {
            if (RowPixels(out, y, width) != RowPixels(in, y, width))
                return ::testing::AssertionFailure() << "row " << y << " differs";
            continue;
        }
        const auto *o = reinterpret_cast<const float *>(out.Row(y));
        const auto *i = reinterpret_cast<const float *>(in.Row(y));
        for (A_long k = 0; k < width * 4; ++k)
            if (!(std::fabs(o[k] - i[k]) <= 1e-5f))
                return ::testing::AssertionFailure()
                       << "pixel " << k / 4 << "," << y << " channel " << k % 4 << ": " << o[k] << " for " << i[k];
    }
    return ::testing::AssertionSuccess();
}

inline bool PaddingUntouched(const World &w, A_long written_width) {
    const size_t from = size_t(written_width) * PixelSize(w.depth());
    for (A_long y = 0; y < w.height(); ++y)
        for (size_t i = from; i < size_t(w.rowbytes()); ++i)
            if (w.Row(y)[i] != kOutputFill) return false;
    return true;
}

inline bool AllBytes(const World &w, uint8_t value) {
    for (uint8_t b : w.bytes())
        if (b != value) return false;
    return true;
}

#ifdef CORVANE_PLUGIN_PATH
// A host with the plug-in set up (GLOBAL_SETUP, PARAMS_SETUP) and torn down
// again at the end.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderCall setup(host);
        ASSERT_EQ(host.GlobalSetup(setup), PF_Err_NONE);
        RenderCall params(host);
        ASSERT_EQ(host.ParamsSetup(params), PF_Err_NONE);
        instance = std::make_unique<Instance>(host);
        instance->SetCheckbox(PARAM_SHOW_MASK, false);
        instance->SetCheckbox(PARAM_ALPHA_LAYER, false);
    }
    void TearDown() override {
        RenderCall down(host);
        EXPECT_EQ(host.GlobalSetdown(down), PF_Err_NONE);
    }

    // A frame call over a filled input and an output filled with kOutputFill.
    std::unique_ptr<RenderCall> Frame(A_long width, A_long height, Depth depth, unsigned seed = 1,
                                      A_long input_padding = 32) {
        auto call = std::make_unique<RenderCall>(host, instance.get());
        auto input = std::make_shared<World>(width, height, depth, input_padding);
        FillOpaque(*input, seed);
        call->SetInput(input);
        call->SetOutput(OutputWorld(width, height, depth));
        return call;
    }

    // The kth call of this kind from now on fails with code.
    void FailNext(HostCall which, long k, PF_Err code, int index = -1) {
        host.faults().FailCall(which, host.faults().Calls(which) + k, code, false, index);
    }

    TestHost host{CORVANE_PLUGIN_PATH};
    std::unique_ptr<Instance> instance;
};
#endif

} // namespace pipeline_test

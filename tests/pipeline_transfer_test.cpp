// Pixels through a whole frame: upload, passes and read-back at each depth,
// seen from the host.
#include "pipeline_support.h"

#include <string>
#include <utility>

using namespace pipeline_test;

namespace {

const Depth kDepths[] = {Depth::Bits8, Depth::Bits16, Depth::Float32};

std::string Name(Depth d) {
    return d == Depth::Bits8 ? "8-bit" : d == Depth::Bits16 ? "16-bit" : "float";
}

} // namespace

// With the picture shown as it is, an opaque frame comes back unchanged: the
// upload reads each row at the input's pitch, the read-back writes each row at
// the output's pitch and nothing beyond the pixels.
TEST_F(PipelineTest, OpaqueFrameComesBackUnchangedAtEachDepth) {
    for (Depth depth : kDepths) {
        SCOPED_TRACE(Name(depth));
        auto call = Frame(64, 48, depth, 7, 48);
        call->SetOutput(OutputWorld(64, 48, depth, 80));
        ASSERT_EQ(host.PreRender(*call), PF_Err_NONE);
        ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
        EXPECT_TRUE(SamePixels(*call->output(), *call->input(), 64, 48));
        EXPECT_TRUE(PaddingUntouched(*call->output(), 64));
    }
}

// The swizzle divides by the 16-bit multiplier and the read-back rounds: host
// white and black and a spread of values in between survive exactly.
TEST_F(PipelineTest, SixteenBitValuesSurviveTheMultiplier) {
    auto call = Frame(8, 4, Depth::Bits16);
    World &in = *call->input();
    const uint16_t values[] = {0, 1, 2, 127, 128, 255, 256, 1000, 12345, 16384, 20000, 32767, 32768};
    int i = 0;
    for (A_long y = 0; y < 4; ++y)
        for (A_long x = 0; x < 8; ++x, ++i)
            in.At16(x, y) = {32768, values[i % 13], values[(i + 5) % 13], values[(i + 9) % 13]};
    ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
    for (A_long y = 0; y < 4; ++y)
        for (A_long x = 0; x < 8; ++x) {
            const PF_Pixel16 a = call->output()->At16(x, y), b = in.At16(x, y);
            EXPECT_EQ(a.alpha, 32768);
            EXPECT_EQ(a.red, b.red) << x << "," << y;
            EXPECT_EQ(a.green, b.green) << x << "," << y;
            EXPECT_EQ(a.blue, b.blue) << x << "," << y;
        }
}

TEST_F(PipelineTest, UnsupportedFormatEndsWith516AndLeavesOutputAlone) {
    auto call = Frame(16, 8, Depth::Bits8);
    call->input()->set_format(0x12345678);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
    EXPECT_EQ(host.LiveHandles(), 0);
}

// The read-back handle cannot be made: out of memory, output untouched,
// nothing left allocated.
TEST_F(PipelineTest, FailingNewHandleGives4AndLeavesOutputUntouched) {
    for (Depth depth : kDepths) {
        SCOPED_TRACE(Name(depth));
        auto call = Frame(16, 8, depth);
        host.faults().Clear();
        FailNext(HostCall::NewHandle, 1, 1);
        EXPECT_EQ(host.SmartRender(*call), PF_Err_OUT_OF_MEMORY);
        EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
        EXPECT_EQ(host.LiveHandles(), 0);
        EXPECT_EQ(call->Count(HostCall::CheckinLayerPixels), 1);
    }
}

// A failed lock of the handle is an error too, and the handle is still disposed of.
TEST_F(PipelineTest, FailingLockDisposesTheHandle) {
    auto call = Frame(16, 8, Depth::Bits8);
    FailNext(HostCall::LockHandle, 1, 1);
    EXPECT_NE(host.SmartRender(*call), PF_Err_NONE);
    EXPECT_EQ(host.LiveHandles(), 0);
    EXPECT_EQ(host.BadDisposals(), 0);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
}

// The float read-back goes through the host's iteration, which must reach
// every pixel; rows split over several host threads.
TEST_F(PipelineTest, FloatPathWritesEveryOutputPixel) {
    host.SetIterateThreads(3);
    auto call = Frame(37, 23, Depth::Float32, 3);
    ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
    EXPECT_EQ(call->Count(HostCall::Iterate), 2); // upload and read-back
    EXPECT_TRUE(SamePixels(*call->output(), *call->input(), 37, 23));
    EXPECT_TRUE(PaddingUntouched(*call->output(), 37));
}

TEST_F(PipelineTest, FailingPixelAddressIsAnErrorNotACrash) {
    struct Case {
        Depth depth;
        HostCall call;
    };
    for (Case c : {Case{Depth::Bits8, HostCall::GetPixelData8}, Case{Depth::Bits16, HostCall::GetPixelData16}}) {
        SCOPED_TRACE(Name(c.depth));
        auto call = Frame(16, 8, c.depth);
        host.faults().Clear();
        FailNext(c.call, 1, PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(host.SmartRender(*call), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
        EXPECT_EQ(host.LiveHandles(), 0);
    }
}

TEST_F(PipelineTest, NullPixelAddressIsAnErrorNotACrash) {
    auto null8 = [](PF_EffectWorld *, PF_PixelPtr, PF_Pixel8 **p) -> PF_Err {
        *p = nullptr;
        return PF_Err_NONE;
    };
    auto null16 = [](PF_EffectWorld *, PF_PixelPtr, PF_Pixel16 **p) -> PF_Err {
        *p = nullptr;
        return PF_Err_NONE;
    };
    for (Depth depth : {Depth::Bits8, Depth::Bits16}) {
        SCOPED_TRACE(Name(depth));
        auto call = Frame(16, 8, depth);
        call->utils.get_pixel_data8 = null8;
        call->utils.get_pixel_data16 = null16;
        EXPECT_NE(host.SmartRender(*call), PF_Err_NONE);
        EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
        EXPECT_EQ(host.LiveHandles(), 0);
    }
}

// A missing utility table or callback is an error as well.
TEST_F(PipelineTest, MissingPixelCallbackIsAnError) {
    auto call = Frame(16, 8, Depth::Bits8);
    call->utils.get_pixel_data8 = nullptr;
    EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
}

// An output world smaller than the input receives the frame's top-left part
// and nothing beyond its own rows (the worlds' bytes are exactly sized, so an
// address sanitizer build sees any overrun).
TEST_F(PipelineTest, SmallerOutputStaysWithinItsBounds) {
    for (Depth depth : kDepths) {
        SCOPED_TRACE(Name(depth));
        auto call = Frame(64, 48, depth, 5);
        call->SetOutput(OutputWorld(40, 30, depth, 32));
        ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
        EXPECT_TRUE(SamePixels(*call->output(), *call->input(), 40, 30));
        EXPECT_TRUE(PaddingUntouched(*call->output(), 40));
    }
}

// A larger output receives the frame in its top-left part; the rest stays as
// the host gave it.
TEST_F(PipelineTest, LargerOutputKeepsWhatLiesBeyondTheFrame) {
    for (Depth depth : kDepths) {
        SCOPED_TRACE(Name(depth));
        auto call = Frame(32, 24, depth, 9);
        call->SetOutput(OutputWorld(40, 30, depth, 0));
        ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
        EXPECT_TRUE(SamePixels(*call->output(), *call->input(), 32, 24));
        const size_t pixel = PixelSize(depth);
        for (A_long y = 0; y < 30; ++y) {
            const std::vector<uint8_t> row = RowPixels(*call->output(), y, 40);
            for (size_t i = (y < 24 ? 32 * pixel : 0); i < row.size(); ++i)
                ASSERT_EQ(row[i], kOutputFill) << "row " << y << " byte " << i;
        }
    }
}

// The frame objects hold 16-bit sizes: a wider layer is refused as out of
// memory before anything is drawn or written.
TEST_F(PipelineTest, LayerWiderThan65535IsRefused) {
    auto call = Frame(65536, 1, Depth::Bits8);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_OUT_OF_MEMORY);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
    EXPECT_EQ(host.LiveHandles(), 0);
    auto next = Frame(16, 8, Depth::Bits8);
    ASSERT_EQ(host.SmartRender(*next), PF_Err_NONE);
    EXPECT_TRUE(SamePixels(*next->output(), *next->input(), 16, 8));
}

// A layer without pixels, in either direction or both, makes an image of
// zero size for the mask's render target, which is never complete: the frame
// ends with out of memory before anything is written, and the next one works.
TEST_F(PipelineTest, EmptyLayerEndsWithOutOfMemoryAndTheNextFrameWorks) {
    for (Depth depth : kDepths)
        for (auto [width, height] : {std::pair<A_long, A_long>{0, 0}, {0, 8}, {16, 0}}) {
            SCOPED_TRACE(Name(depth) + " " + std::to_string(width) + "x" + std::to_string(height));
            auto call = Frame(width, height, depth);
            EXPECT_EQ(host.SmartRender(*call), PF_Err_OUT_OF_MEMORY);
            EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
            EXPECT_EQ(host.LiveHandles(), 0);
            EXPECT_EQ(call->Count(HostCall::CheckinLayerPixels), 1);
        }
    auto next = Frame(16, 8, Depth::Bits8);
    ASSERT_EQ(host.SmartRender(*next), PF_Err_NONE);
    EXPECT_TRUE(SamePixels(*next->output(), *next->input(), 16, 8));
}

// What a frame does when a host service fails: what is still checked in,
// released and reported, and what the effect answers.
#include "pipeline_support.h"

#include <algorithm>

using namespace pipeline_test;

namespace {

// The 36 parameter indices in the order a good frame checks them out. Index 18 is at position 10,
// so it is the eleventh. In kCheckinOrder, the 36 indices come back in a different order, and -1,
// the input pixels, comes at position 32, after 44 and before 8, 6, 13 and 14.
const int kCheckoutOrder[36] = {1,  2,  3,  4,  5,  8,  9,  10, 11, 12, 18, 19, 20, 17, 24, 25, 26, 27,
                                23, 32, 33, 34, 35, 36, 37, 38, 40, 41, 42, 43, 44, 30, 31, 6,  13, 14};
// -1 stands for the input layer's pixels.
const int kCheckinOrder[37] = {1,  2,  3,  4,  5,  9,  10, 11, 12, 18, 19, 20, 17, 24, 25, 26, 27, 23, 32,
                               33, 34, 35, 36, 37, 38, 30, 31, 40, 41, 42, 43, 44, -1, 8,  6,  13, 14};

// Indices of the events of one host call, in the order they were logged.
std::vector<int> Sequence(const RenderCall &call, HostCall which) {
    std::vector<int> seen;
    for (const CallEvent &e : call.Events())
        if (e.call == which) seen.push_back(e.index);
    return seen;
}

// Parameter check-ins and the pixels' check-in, in the order made.
std::vector<int> Checkins(const RenderCall &call) {
    // A check-in of an all-zero record is logged as 0 instead of an index, and the pixels'
    // check-in is logged as -1.
    std::vector<int> seen;
    for (const CallEvent &e : call.Events()) {
        if (e.call == HostCall::CheckinParam) seen.push_back(e.zero_record ? 0 : e.index);
        if (e.call == HostCall::CheckinLayerPixels) seen.push_back(-1);
    }
    return seen;
}

} // namespace

TEST_F(PipelineTest, GoodFrameChecksOutAndInInOrder) {
    auto call = Frame(16, 8, Depth::Bits8);
    // A good frame returns PF_Err_NONE.
    ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
    EXPECT_EQ(Sequence(*call, HostCall::CheckoutParam), std::vector<int>(kCheckoutOrder, kCheckoutOrder + 36));
    EXPECT_EQ(Checkins(*call), std::vector<int>(kCheckinOrder, kCheckinOrder + 37));
    // No check-in lacks a matching check-out.
    EXPECT_EQ(call->UnmatchedCheckins(), 0);
    // The world suite is acquired and released the same number of times, and so is every suite.
    EXPECT_EQ(host.SuiteBalance(kPFWorldSuite), 0);
    EXPECT_EQ(host.faults().Calls(HostCall::AcquireSuite), host.faults().Calls(HostCall::ReleaseSuite));
    // Abort is polled exactly once in a good frame.
    EXPECT_EQ(call->Count(HostCall::Abort), 1);
    EXPECT_EQ(host.LiveHandles(), 0);
}

// The eleventh check-out (index 18) fails: ten were made, 25 are never asked,
// and still every record and the pixels are checked in once.
TEST_F(PipelineTest, FailedCheckoutOfIndex18StillChecksEverythingIn) {
    auto call = Frame(16, 8, Depth::Bits8);
    // The checkout of index 18 fails with PF_Err_INTERNAL_STRUCT_DAMAGED, and that error is the
    // frame's result.
    host.faults().FailCall(HostCall::CheckoutParam, 1, PF_Err_INTERNAL_STRUCT_DAMAGED, false, 18);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_INTERNAL_STRUCT_DAMAGED);

    // Eleven checkouts were asked: the ten made and the failed one for 18.
    EXPECT_EQ(Sequence(*call, HostCall::CheckoutParam), std::vector<int>(kCheckoutOrder, kCheckoutOrder + 11));
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(call->Checkouts(kCheckoutOrder[i]), i <= 10 ? 1 : 0) << "index " << kCheckoutOrder[i];
    // The ten made come back by index; the other 26 as all-zero records.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(call->Checkins(kCheckoutOrder[i]), 1);
    // Each of the 36 records is still checked in once.
    EXPECT_EQ(call->Count(HostCall::CheckinParam), 36);
    // 26 check-ins have no checkout behind them: the 25 never asked plus index 18, which failed.
    EXPECT_EQ(call->UnmatchedCheckins(), 26);
    // The pixels are checked in once even though they were never checked out.
    EXPECT_EQ(call->Count(HostCall::CheckinLayerPixels), 1);
    std::vector<int> checkins = Checkins(*call);
    // The pixels' check-in stays at position 32, where kCheckinOrder puts it, even with zero
    // records among the check-ins.
    EXPECT_EQ(std::find(checkins.begin(), checkins.end(), -1) - checkins.begin(), 32);

    // Nothing after the parameters starts: no pixels, no output, no abort poll and no suite. The
    // output keeps kOutputFill.
    EXPECT_EQ(call->Count(HostCall::CheckoutLayerPixels), 0);
    EXPECT_EQ(call->Count(HostCall::CheckoutOutput), 0);
    EXPECT_EQ(call->Count(HostCall::Abort), 0);
    EXPECT_EQ(host.faults().Calls(HostCall::AcquireSuite), 0);
    EXPECT_EQ(host.faults().Calls(HostCall::ReleaseSuite), 0);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
}

TEST_F(PipelineTest, FailedPixelOrOutputCheckoutSkipsTheRestButChecksIn) {
    for (HostCall which : {HostCall::CheckoutLayerPixels, HostCall::CheckoutOutput}) {
        SCOPED_TRACE(HostCallName(which));
        auto call = Frame(16, 8, Depth::Bits8);
        // The host outlives one iteration of the loop, so the previous iteration's faults are
        // cleared first.
        host.faults().Clear();
        FailNext(which, 1, PF_Err_OUT_OF_MEMORY);
        // The number of suite acquisitions must not grow, which shows that the failure comes
        // before any suite is acquired.
        const long acquired = host.faults().Calls(HostCall::AcquireSuite);
        EXPECT_EQ(host.SmartRender(*call), PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(host.faults().Calls(HostCall::AcquireSuite), acquired);
        EXPECT_EQ(call->Count(HostCall::Abort), 0);
        // The full check-in order still holds, including the pixels.
        EXPECT_EQ(Checkins(*call), std::vector<int>(kCheckinOrder, kCheckinOrder + 37));
        EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
    }
}

TEST_F(PipelineTest, MissingWorldSuiteGives516AndItsMessage) {
    host.WithholdSuite(kPFWorldSuite);
    auto call = Frame(16, 8, Depth::Bits8);
    // A missing world suite gives PF_Err_BAD_CALLBACK_PARAM and sets the display flag with its
    // message.
    EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(call->out_data.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_STREQ(call->out_data.return_msg, "Couldn't load suite.");
    // Nothing was acquired, so nothing is released.
    EXPECT_EQ(host.faults().Calls(HostCall::ReleaseSuite), 0);
    EXPECT_EQ(call->Count(HostCall::Abort), 0);
    EXPECT_EQ(call->Count(HostCall::Iterate), 0);
    EXPECT_EQ(Checkins(*call), std::vector<int>(kCheckinOrder, kCheckinOrder + 37));
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
}

// A suite that a frame needs and the host does not supply ends the frame with
// 516: the handle suite at the read-back of every depth, the float iteration
// at a float frame's upload. Nothing reaches the output and nothing is left
// allocated; an 8-bit frame needs no float iteration and renders without it.
TEST_F(PipelineTest, MissingHandleSuiteGives516AtEveryDepth) {
    // The same withheld suite applies at all three depths, on one host.
    host.WithholdSuite(kPFHandleSuite);
    for (Depth depth : {Depth::Bits8, Depth::Bits16, Depth::Float32}) {
        SCOPED_TRACE(::testing::Message() << "depth " << int(depth));
        auto call = Frame(16, 8, depth);
        EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
        // After every depth, no handle is left allocated and the world suite is balanced.
        EXPECT_EQ(host.LiveHandles(), 0);
        EXPECT_EQ(host.SuiteBalance(kPFWorldSuite), 0);
        EXPECT_EQ(Checkins(*call), std::vector<int>(kCheckinOrder, kCheckinOrder + 37));
    }
}

TEST_F(PipelineTest, MissingFloatIterationGives516ForAFloatFrameOnly) {
    // Only the float iteration suite is withheld.
    host.WithholdSuite(kPFIterateFloatSuite);
    auto call = Frame(16, 8, Depth::Float32);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(call->Count(HostCall::Iterate), 0);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
    EXPECT_EQ(host.LiveHandles(), 0);
    EXPECT_EQ(host.SuiteBalance(kPFWorldSuite), 0);

    // On the same host, an 8-bit frame needs no float iteration, so it succeeds and copies the
    // input.
    auto eightBit = Frame(16, 8, Depth::Bits8);
    ASSERT_EQ(host.SmartRender(*eightBit), PF_Err_NONE);
    EXPECT_TRUE(SamePixels(*eightBit->output(), *eightBit->input(), 16, 8));
}

// The world suite's release is the first release of a frame.
TEST_F(PipelineTest, FailedReleaseAfterAGoodFrameGives516AndItsMessage) {
    auto call = Frame(16, 8, Depth::Bits8);
    // The first suite release fails. By the comment above, that release is the world suite's.
    FailNext(HostCall::ReleaseSuite, 1, 1);
    // The host's error is not passed on. The result is PF_Err_BAD_CALLBACK_PARAM, with the release
    // message.
    EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(call->out_data.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_STREQ(call->out_data.return_msg, "Couldn't release suite.");
    // Row 3 matches the input, so the frame was written before the release failed.
    EXPECT_EQ(RowPixels(*call->output(), 3, 16), RowPixels(*call->input(), 3, 16)); // frame written
    EXPECT_EQ(Checkins(*call), std::vector<int>(kCheckinOrder, kCheckinOrder + 37));
}

// After an earlier error the failed release neither changes the result nor
// puts its message in front of the host.
TEST_F(PipelineTest, FailedReleaseAfterAnEarlierErrorIsNotReported) {
    auto call = Frame(16, 8, Depth::Bits8);
    // The failed handle allocation makes PF_Err_OUT_OF_MEMORY the result.
    FailNext(HostCall::NewHandle, 1, 1);
    FailNext(HostCall::ReleaseSuite, 1, 1);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_OUT_OF_MEMORY);
    EXPECT_FALSE(call->out_data.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_STREQ(call->out_data.return_msg, "");
    // The handle suite is still released after the world suite's release fails.
    EXPECT_EQ(host.faults().Calls(HostCall::ReleaseSuite), 2); // world suite, then the handle suite
}

TEST_F(PipelineTest, FailedCheckinCountsOnlyFirstAndStopsNoOther) {
    auto call = Frame(16, 8, Depth::Bits8);
    // The parameter check-in fails, and later the pixels' check-in fails too. Only the first error
    // becomes the result, and every check-in is still made.
    FailNext(HostCall::CheckinParam, 3, PF_Err_INVALID_INDEX);
    FailNext(HostCall::CheckinLayerPixels, 1, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_INVALID_INDEX);
    EXPECT_EQ(Checkins(*call), std::vector<int>(kCheckinOrder, kCheckinOrder + 37));
}

TEST_F(PipelineTest, AbortAfterAGoodFrameIsTheResultAndTheFrameIsWritten) {
    auto call = Frame(16, 8, Depth::Bits16);
    // The frame is drawn in full, and then the abort poll returns PF_Interrupt_CANCEL as the
    // result.
    FailNext(HostCall::Abort, 1, PF_Interrupt_CANCEL);
    EXPECT_EQ(host.SmartRender(*call), PF_Interrupt_CANCEL);
    EXPECT_TRUE(SamePixels(*call->output(), *call->input(), 16, 8));
    EXPECT_EQ(host.SuiteBalance(kPFWorldSuite), 0);
    EXPECT_EQ(Checkins(*call), std::vector<int>(kCheckinOrder, kCheckinOrder + 37));
}

TEST_F(PipelineTest, PixelFormatQueryFailureIsTheResult) {
    auto call = Frame(16, 8, Depth::Bits8);
    // The pixel format query's error is the result. The world suite stays balanced and the output
    // is untouched.
    FailNext(HostCall::GetPixelFormat, 1, PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(host.SuiteBalance(kPFWorldSuite), 0);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
}

// The float read-back's iteration fails after the frame was drawn; a second
// frame on the same thread works again.
TEST_F(PipelineTest, FailedFloatReadBackThenAGoodFrame) {
    auto call = Frame(16, 8, Depth::Float32);
    // The float read-back's iteration fails. The handles allocated for the read-back are all
    // freed.
    FailNext(HostCall::Iterate, 2, PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(host.LiveHandles(), 0);
    // A second float frame on the same host renders normally.
    auto again = Frame(16, 8, Depth::Float32, 2);
    ASSERT_EQ(host.SmartRender(*again), PF_Err_NONE);
    EXPECT_TRUE(SamePixels(*again->output(), *again->input(), 16, 8));
}

// Without the basic suite the frame cannot begin: nothing is checked out or in.
TEST_F(PipelineTest, NoSuiteAccessGives516AndTouchesNothing) {
    // The basic suite itself is withheld, so no check-out and no check-in of any kind happens.
    host.Withhold(HostCall::BasicSuite);
    auto call = Frame(16, 8, Depth::Bits8);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(call->Count(HostCall::CheckoutParam), 0);
    EXPECT_EQ(call->Count(HostCall::CheckinParam), 0);
    EXPECT_EQ(call->Count(HostCall::CheckoutLayerPixels), 0);
    EXPECT_EQ(call->Count(HostCall::CheckinLayerPixels), 0);
    EXPECT_TRUE(AllBytes(*call->output(), kOutputFill));
}

// ---- pre-render ----

TEST_F(PipelineTest, PreRenderEmptyOutputTakesTheInputRectangles) {
    auto call = Frame(64, 48, Depth::Bits8);
    ASSERT_EQ(host.PreRender(*call), PF_Err_NONE);
    // PF_LRect is left, top, right, bottom, so this is the whole 64 by 48 frame.
    const PF_LRect whole{0, 0, 64, 48};
    EXPECT_EQ(std::memcmp(&call->pre_output.result_rect, &whole, sizeof whole), 0);
    EXPECT_EQ(std::memcmp(&call->pre_output.max_result_rect, &whole, sizeof whole), 0);
    // Exactly one layer is checked out: index 0, checkout_id 0, and the request covers the whole
    // frame.
    const std::vector<LayerCheckout> checkouts = call->LayerCheckouts();
    ASSERT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(checkouts[0].index, 0);
    EXPECT_EQ(checkouts[0].checkout_id, 0);
    EXPECT_EQ(std::memcmp(&checkouts[0].request.rect, &whole, sizeof whole), 0);
}

TEST_F(PipelineTest, PreRenderUnitesWithWhatTheOutputHolds) {
    auto call = Frame(64, 48, Depth::Bits8);
    call->pre_input.output_request.rect = {10, 5, 30, 20};
    call->pre_output.result_rect = {20, 10, 80, 15};
    call->pre_output.max_result_rect = {-5, -5, 10, 10};
    ASSERT_EQ(host.PreRender(*call), PF_Err_NONE);
    // Worked union: the request {10,5,30,20} with the old result {20,10,80,15} gives {10,5,80,20}.
    // The old max {-5,-5,10,10} with the frame {0,0,64,48} gives {-5,-5,64,48}.
    const PF_LRect result{10, 5, 80, 20}, max{-5, -5, 64, 48};
    EXPECT_EQ(std::memcmp(&call->pre_output.result_rect, &result, sizeof result), 0);
    EXPECT_EQ(std::memcmp(&call->pre_output.max_result_rect, &max, sizeof max), 0);
}

TEST_F(PipelineTest, PreRenderCheckoutFailureIsReturnedAndChangesNothing) {
    auto call = Frame(64, 48, Depth::Bits8);
    call->pre_output.result_rect = {1, 2, 3, 4};
    // When the layer checkout fails, its error is returned. result_rect keeps {1,2,3,4}, and
    // max_result_rect stays all zero.
    FailNext(HostCall::CheckoutLayer, 1, PF_Err_INVALID_INDEX);
    EXPECT_EQ(host.PreRender(*call), PF_Err_INVALID_INDEX);
    const PF_LRect kept{1, 2, 3, 4}, empty{0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&call->pre_output.result_rect, &kept, sizeof kept), 0);
    EXPECT_EQ(std::memcmp(&call->pre_output.max_result_rect, &empty, sizeof empty), 0);
}

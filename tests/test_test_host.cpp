// The stand-in host itself: what later render tests rely on.
#include "Corvane.h"
#include "PluginFixture.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace corvane_test;

namespace {

// hits holds one counter per pixel, indexed row by row. The counters are atomic because iterate
// calls the callback from several threads.
struct VisitCounts {
    A_long width;
    std::vector<std::atomic<int>> hits;
};

PF_Err CountVisit(void *refcon, A_long x, A_long y, PF_PixelFloat *in, PF_PixelFloat *out) {
    auto *counts = static_cast<VisitCounts *>(refcon);
    // For example, with width 7, pixel x = 2, y = 1 lands at counter 9.
    ++counts->hits[size_t(y) * size_t(counts->width) + size_t(x)];
    // Writes to the destination pixel, so the padding check below catches a write outside the
    // row's pixels.
    out->red = in->red + 1.0f;
    return PF_Err_NONE;
}

} // namespace

TEST_F(PluginTest, IterateVisitsEveryPixelOnceOverThreads) {
    host.SetIterateThreads(4);
    auto src = std::make_shared<World>(7, 13, Depth::Float32, 20);
    auto dst = std::make_shared<World>(7, 13, Depth::Float32, 20);
    // Fills the whole destination, padding included, with 0x7F so that stray writes are visible.
    std::memset(dst->bytes().data(), 0x7F, dst->bytes().size());
    RenderCall call(host);
    VisitCounts counts{7, std::vector<std::atomic<int>>(7 * 13)};
    const PF_Err err = host.tables().iterate.iterate(&call.in_data, 0, 13, src->def(), nullptr,
                                                     &counts, &CountVisit, dst->def());
    ASSERT_EQ(err, PF_Err_NONE);
    for (const auto &hit : counts.hits) EXPECT_EQ(hit.load(), 1);
    // A float pixel takes 16 bytes, so bytes 0 to 111 of each row are the 7 pixels. Anything from
    // there up to rowbytes is padding.
    for (A_long y = 0; y < 13; ++y) // row padding of the destination untouched
        for (A_long i = 7 * 16; i < dst->rowbytes(); ++i) EXPECT_EQ(dst->Row(y)[i], 0x7F);
}

TEST_F(PluginTest, CheckoutsServeInstanceValuesAndCountPerIndex) {
    RenderCall setup(host);
    ASSERT_EQ(host.ParamsSetup(setup), PF_Err_NONE);
    Instance inst(host);
    // The threshold slider is set on this instance. SetFloat throws for the checkbox index,
    // because that parameter is not a float slider.
    inst.SetFloat(PARAM_THRESHOLD, 12.5);
    EXPECT_THROW(inst.SetFloat(PARAM_SHOW_MASK, 1.0), std::invalid_argument);
    // The first checkout of the curvature index fails with a cancel. The checkout is still counted
    // below.
    host.faults().FailCall(HostCall::CheckoutParam, 1, PF_Interrupt_CANCEL, false, PARAM_CURVATURE);

    RenderCall call(host, &inst);
    PF_ParamDef threshold{}, mask{}, curvature{}, never{};
    auto &inter = call.in_data.inter;
    ASSERT_EQ(inter.checkout_param(call.in_data.effect_ref, PARAM_THRESHOLD, 0, 1, 24, &threshold), 0);
    ASSERT_EQ(inter.checkout_param(call.in_data.effect_ref, PARAM_SHOW_MASK, 0, 1, 24, &mask), 0);
    EXPECT_EQ(inter.checkout_param(call.in_data.effect_ref, PARAM_CURVATURE, 0, 1, 24, &curvature),
              PF_Interrupt_CANCEL);
    EXPECT_EQ(threshold.u.fs_d.value, 12.5);
    // The mask was never set, so the table default of 0 is served.
    EXPECT_EQ(mask.u.bd.value, 0);
    EXPECT_EQ(inter.checkin_param(call.in_data.effect_ref, &threshold), 0);
    // never was not checked out, so this checkin counts as unmatched. Its record is all zero, and
    // the last event shows that.
    EXPECT_EQ(inter.checkin_param(call.in_data.effect_ref, &never), 0);
    EXPECT_EQ(call.Checkouts(PARAM_THRESHOLD), 1);
    EXPECT_EQ(call.Checkouts(PARAM_CURVATURE), 1);
    EXPECT_EQ(call.Checkins(PARAM_THRESHOLD), 1);
    EXPECT_EQ(call.Checkins(PARAM_SHOW_MASK), 0);
    EXPECT_EQ(call.UnmatchedCheckins(), 1);
    EXPECT_TRUE(call.Events().back().zero_record);
}

TEST_F(PluginTest, LayerCheckoutsAndHandlesBehaveAsAHost) {
    RenderCall call(host);
    call.SetInput(std::make_shared<World>(40, 30, Depth::Bits16));
    call.SetOutput(std::make_shared<World>(40, 30, Depth::Bits16));
    PF_RenderRequest req = call.pre_input.output_request;
    // The rect is left, top, right, bottom. Clipping to the 40 x 30 layer gives left 0 and right
    // 40 and keeps top at 10, while the largest possible result reaches the layer's bottom, 30.
    req.rect = {-5, 10, 100, 20};
    PF_CheckoutResult result{};
    ASSERT_EQ(call.pre_callbacks.checkout_layer(call.in_data.effect_ref, 0, 0, &req, 0, 1, 24, &result), 0);
    EXPECT_EQ(result.result_rect.left, 0);
    EXPECT_EQ(result.result_rect.right, 40);
    EXPECT_EQ(result.result_rect.top, 10);
    EXPECT_EQ(result.max_result_rect.bottom, 30);

    PF_EffectWorld *pixels = nullptr;
    ASSERT_EQ(call.smart_callbacks.checkout_layer_pixels(call.in_data.effect_ref, 0, &pixels), 0);
    // The pixels handed out are the input world's own record.
    EXPECT_EQ(pixels, call.input()->def());
    PF_Pixel16 *first = nullptr;
    EXPECT_EQ(call.utils.get_pixel_data16(pixels, nullptr, &first), 0);
    EXPECT_EQ(static_cast<void *>(first), pixels->data);
    PF_Pixel8 *wrong = nullptr;
    // A 16-bit world refuses the 8-bit accessor.
    EXPECT_NE(call.utils.get_pixel_data8(pixels, nullptr, &wrong), 0);

    const long before = host.LiveHandles();
    // The second NewHandle call fails, so the first allocation below succeeds and the next one
    // returns null.
    host.faults().FailCall(HostCall::NewHandle, 2, PF_Err_OUT_OF_MEMORY);
    PF_Handle h = call.utils.host_new_handle(100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(call.utils.host_new_handle(100), nullptr);
    EXPECT_NE(call.utils.host_lock_handle(h), nullptr);
    call.utils.host_unlock_handle(h);
    // Only the successful allocation is live. The failed one created nothing.
    EXPECT_EQ(host.LiveHandles(), before + 1);
    call.utils.host_dispose_handle(h);
    EXPECT_EQ(host.LiveHandles(), before);
}

TEST_F(PluginTest, WithheldServicesAreNullInTheRecords) {
    // Withheld services are left null, while services that are not withheld, such as add_param,
    // stay set.
    host.Withhold(HostCall::Abort);
    host.Withhold(HostCall::Iterate);
    host.WithholdSuite(kPFWorldSuite);
    RenderCall call(host);
    EXPECT_EQ(call.in_data.inter.abort, nullptr);
    EXPECT_NE(call.in_data.inter.add_param, nullptr);
    EXPECT_EQ(host.tables().iterate.iterate, nullptr);
    const void *suite = nullptr;
    // A withheld suite cannot be acquired. Other suites still can.
    EXPECT_NE(call.in_data.pica_basicP->AcquireSuite(kPFWorldSuite, 2, &suite), kSPNoError);
    EXPECT_EQ(call.in_data.pica_basicP->AcquireSuite(kPFHandleSuite, 2, &suite), kSPNoError);
    EXPECT_NE(suite, nullptr);
}

TEST_F(PluginTest, CallsOnSeveralThreadsKeepTheirOwnCounts) {
    RenderCall setup(host);
    ASSERT_EQ(host.ParamsSetup(setup), PF_Err_NONE);
    Instance inst(host);
    constexpr int kThreads = 4, kRounds = 50;
    std::vector<std::unique_ptr<RenderCall>> calls;
    // All RenderCalls are created before any thread starts, so the vector is not changed while
    // threads read it.
    for (int t = 0; t < kThreads; ++t) calls.push_back(std::make_unique<RenderCall>(host, &inst));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread uses only its own RenderCall, so per-call counts must come out at
            // exactly kRounds each.
            RenderCall &call = *calls[size_t(t)];
            for (int r = 0; r < kRounds; ++r) {
                PF_ParamDef p{};
                call.in_data.inter.checkout_param(call.in_data.effect_ref, PARAM_GAP_SIZE, 0, 1, 24, &p);
                call.in_data.inter.checkin_param(call.in_data.effect_ref, &p);
                PF_Handle h = call.utils.host_new_handle(16);
                call.utils.host_dispose_handle(h);
            }
        });
    for (std::thread &t : threads) t.join();
    for (const auto &call : calls) {
        EXPECT_EQ(call->Checkouts(PARAM_GAP_SIZE), kRounds);
        EXPECT_EQ(call->Checkins(PARAM_GAP_SIZE), kRounds);
    }
    // The host-wide fault counter sees every thread's checkouts: 4 times 50 gives 200.
    EXPECT_EQ(host.faults().Calls(HostCall::CheckoutParam), kThreads * kRounds);
    EXPECT_EQ(host.BadDisposals(), 0);
}

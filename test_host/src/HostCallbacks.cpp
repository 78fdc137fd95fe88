// The callbacks the host hands over in its records: interact, utilities,
// pre-render and smart render, and the announcement callback.
#include "HostServices.h"

#include <algorithm>
#include <cstring>

namespace corvane_test {
namespace {

// The effect reference the host hands the plug-in is the RenderCall itself, so each callback gets
// back its own call.
RenderCall *CallOf(PF_ProgPtr effect_ref) { return static_cast<RenderCall *>(effect_ref); }

// A null string becomes an empty one.
std::string Text(const A_u_char *s) { return s ? reinterpret_cast<const char *>(s) : std::string(); }

PF_Err AddParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef *def) {
    RenderCall *call = CallOf(effect_ref);
    if (!call || !def) return PF_Err_BAD_CALLBACK_PARAM;
    // Noted before the fault is injected, so the attempt is recorded even when it fails; the
    // definition is recorded only without a fault.
    call->Note(HostCall::AddParam, index);
    if (const PF_Err err = Inject(HostCall::AddParam)) return err;
    call->host().RecordParam(index, *def);
    return PF_Err_NONE;
}

PF_Err CheckoutParam(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_ParamDef *param) {
    RenderCall *call = CallOf(effect_ref);
    if (!call || !param) return PF_Err_BAD_CALLBACK_PARAM;
    // Every check beyond the null tests is left to the RenderCall.
    return call->OnCheckout(index, what_time, time_step, time_scale, param);
}

PF_Err CheckinParam(PF_ProgPtr effect_ref, PF_ParamDef *param) {
    RenderCall *call = CallOf(effect_ref);
    if (!call || !param) return PF_Err_BAD_CALLBACK_PARAM;
    return call->OnCheckin(param);
}

PF_Err Abort(PF_ProgPtr effect_ref) {
    if (RenderCall *call = CallOf(effect_ref)) call->Note(HostCall::Abort);
    // With no fault these return PF_Err_NONE, so the plug-in is never asked to stop; the progress
    // counts are ignored.
    return Inject(HostCall::Abort);
}

PF_Err Progress(PF_ProgPtr effect_ref, A_long, A_long) {
    if (RenderCall *call = CallOf(effect_ref)) call->Note(HostCall::Progress);
    return Inject(HostCall::Progress);
}

// kCall picks the fault counter and kDepth the depth the world must have, so asking for 8-bit
// pixels of a 16-bit world gives PF_Err_BAD_CALLBACK_PARAM. The out pointer is cleared first, so
// every failure leaves it null.
template <HostCall kCall, Depth kDepth, typename Pixel>
PF_Err GetPixelData(PF_EffectWorld *worldP, PF_PixelPtr pixelsP0, Pixel **pixPP) {
    if (!pixPP) return PF_Err_BAD_CALLBACK_PARAM;
    *pixPP = nullptr;
    // The fault is checked before the world is looked at.
    if (const PF_Err err = Inject(kCall)) return err;
    World *world = World::FromDef(worldP);
    if (!world || world->depth() != kDepth) return PF_Err_BAD_CALLBACK_PARAM;
    // The address of the given pixel, or of the first one.
    *pixPP = static_cast<Pixel *>(pixelsP0 ? pixelsP0 : worldP->data);
    return PF_Err_NONE;
}

PF_Err CheckoutLayer(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_id,
                     const PF_RenderRequest *req, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_CheckoutResult *checkout_result) {
    RenderCall *call = CallOf(effect_ref);
    if (!call || !req || !checkout_result) return PF_Err_BAD_CALLBACK_PARAM;
    call->Note(HostCall::CheckoutLayer, index);
    // The request is recorded before the fault, so a test can see what was asked even when the
    // checkout fails.
    call->NoteLayerCheckout({index, checkout_id, *req, what_time, time_step, time_scale});
    if (const PF_Err err = Inject(HostCall::CheckoutLayer)) return err;
    // Only layer 0, the input, exists.
    if (index != 0) return PF_Err_INVALID_INDEX;
    if (!call->input()) return PF_Err_BAD_CALLBACK_PARAM;
    std::memset(checkout_result, 0, sizeof(*checkout_result));
    const PF_LRect bounds{0, 0, call->input()->width(), call->input()->height()};
    // The layer yields what was asked of it, within its own bounds.
    PF_LRect result{std::max(req->rect.left, bounds.left), std::max(req->rect.top, bounds.top),
                    std::min(req->rect.right, bounds.right),
                    std::min(req->rect.bottom, bounds.bottom)};
    // Example on a 960 by 540 input: a request of left -10, top 20, right 500, bottom 900 gives 0,
    // 20, 500, 540; a request with left 1000 has nothing inside and gives all zeros.
    if (result.left >= result.right || result.top >= result.bottom) result = PF_LRect{0, 0, 0, 0};
    checkout_result->result_rect = result;
    checkout_result->max_result_rect = bounds;
    // Square pixels, and since bounds starts at 0 the reference size is the input's width and
    // height.
    checkout_result->par = {1, 1};
    checkout_result->ref_width = bounds.right;
    checkout_result->ref_height = bounds.bottom;
    return PF_Err_NONE;
}

PF_Err CheckoutLayerPixels(PF_ProgPtr effect_ref, A_long checkout_id, PF_EffectWorld **pixels) {
    RenderCall *call = CallOf(effect_ref);
    if (!call || !pixels) return PF_Err_BAD_CALLBACK_PARAM;
    *pixels = nullptr;
    call->Note(HostCall::CheckoutLayerPixels, checkout_id);
    if (const PF_Err err = Inject(HostCall::CheckoutLayerPixels)) return err;
    // Only checkout id 0 is accepted, whatever id CheckoutLayer was given.
    if (checkout_id != 0 || !call->input()) return PF_Err_BAD_CALLBACK_PARAM;
    *pixels = call->input()->def();
    return PF_Err_NONE;
}

PF_Err CheckinLayerPixels(PF_ProgPtr effect_ref, A_long checkout_id) {
    RenderCall *call = CallOf(effect_ref);
    if (!call) return PF_Err_BAD_CALLBACK_PARAM;
    call->Note(HostCall::CheckinLayerPixels, checkout_id);
    if (const PF_Err err = Inject(HostCall::CheckinLayerPixels)) return err;
    // No state is released; the id is only checked.
    return checkout_id == 0 ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err CheckoutOutput(PF_ProgPtr effect_ref, PF_EffectWorld **output) {
    RenderCall *call = CallOf(effect_ref);
    if (!call || !output) return PF_Err_BAD_CALLBACK_PARAM;
    *output = nullptr;
    call->Note(HostCall::CheckoutOutput);
    if (const PF_Err err = Inject(HostCall::CheckoutOutput)) return err;
    // Fails when the call was given no output world.
    if (!call->output()) return PF_Err_BAD_CALLBACK_PARAM;
    *output = call->output()->def();
    return PF_Err_NONE;
}

template <typename F> F Offer(const Faults &faults, HostCall call, F f) {
    // A withheld call leaves a null pointer in the record, so the plug-in finds that callback
    // missing.
    return faults.IsWithheld(call) ? nullptr : f;
}

} // namespace

PF_Err Inject(HostCall call, int index) {
    TestHost *host = TestHost::Active();
    // With no active host nothing is counted and no fault is returned.
    return host ? host->faults().OnCall(call, index) : PF_Err_NONE;
}

// Withholding is read once, here, so changing the fault plan after a call's records are filled
// does not change that call.
void FillCallRecords(const Faults &faults, RenderCall &call) {
    PF_InteractCallbacks &inter = call.in_data.inter;
    inter.add_param = Offer(faults, HostCall::AddParam, &AddParam);
    inter.checkout_param = Offer(faults, HostCall::CheckoutParam, &CheckoutParam);
    inter.checkin_param = Offer(faults, HostCall::CheckinParam, &CheckinParam);
    inter.abort = Offer(faults, HostCall::Abort, &Abort);
    inter.progress = Offer(faults, HostCall::Progress, &Progress);

    PF_UtilCallbacks &utils = call.utils;
    utils.get_pixel_data8 = Offer(faults, HostCall::GetPixelData8,
                                  &GetPixelData<HostCall::GetPixelData8, Depth::Bits8, PF_Pixel8>);
    utils.get_pixel_data16 = Offer(faults, HostCall::GetPixelData16,
                                   &GetPixelData<HostCall::GetPixelData16, Depth::Bits16, PF_Pixel16>);
    // The handle functions come from the shared handle table, where a handle outlives the call
    // that made it.
    utils.host_new_handle = Offer(faults, HostCall::NewHandle, &NewHandle);
    utils.host_lock_handle = Offer(faults, HostCall::LockHandle, &LockHandle);
    utils.host_unlock_handle = Offer(faults, HostCall::UnlockHandle, &UnlockHandle);
    utils.host_dispose_handle = Offer(faults, HostCall::DisposeHandle, &DisposeHandle);

    call.pre_callbacks.checkout_layer = Offer(faults, HostCall::CheckoutLayer, &CheckoutLayer);
    call.smart_callbacks.checkout_layer_pixels =
        Offer(faults, HostCall::CheckoutLayerPixels, &CheckoutLayerPixels);
    call.smart_callbacks.checkin_layer_pixels =
        Offer(faults, HostCall::CheckinLayerPixels, &CheckinLayerPixels);
    call.smart_callbacks.checkout_output = Offer(faults, HostCall::CheckoutOutput, &CheckoutOutput);
}

PF_Err PluginDataCallback(PF_PluginDataPtr inPtr, const A_u_char *inNameZ,
                          const A_u_char *inMatchNameZ, const A_u_char *inCategoryZ,
                          const A_u_char *inEntryPointNameZ, A_long inPluginKind,
                          A_long inPluginAPIVersionMajor, A_long inPluginAPIVersionMinor,
                          A_long inReservedInfo, const A_u_char *inSupportURLZ) {
    TestHost *host = TestHost::Active();
    // Without an active host nothing is recorded.
    if (!host) return PF_Err_BAD_CALLBACK_PARAM;
    Announcement a;
    a.data_ptr = inPtr;
    a.name = Text(inNameZ);
    a.match_name = Text(inMatchNameZ);
    a.category = Text(inCategoryZ);
    a.entry_point = Text(inEntryPointNameZ);
    a.kind = inPluginKind;
    a.api_version_major = inPluginAPIVersionMajor;
    a.api_version_minor = inPluginAPIVersionMinor;
    a.reserved_info = inReservedInfo;
    a.support_url = Text(inSupportURLZ);
    // Recorded before the fault is injected, so a failing announcement is still kept.
    host->RecordAnnouncement(a);
    return Inject(HostCall::PluginData);
}

} // namespace corvane_test

// The effect's entry points and command dispatch.
#include "Corvane.h"

#include "Corvane_Params.h"
#include "Corvane_Strings.h"
#include "Detection_GL.h"
#include "MaskPass.h"
#include "Passes.h"
#include "RenderValues.h"
#include "Transfer.h"
#include "Transfer_Atlas.h"

#include "AESDK_OpenGL.h"

#include <glbinding/gl/gl.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace AESDK_OpenGL;

namespace {

// Process-wide state: the render data of each render thread, the lock that
// guards that map, the process-wide context data that every render context
// shares its objects with, and the thread indices.
std::map<int32_t, std::shared_ptr<AESDK_OpenGL_EffectRenderData>> S_render_contexts;
std::recursive_mutex S_mutex;
std::shared_ptr<AESDK_OpenGL_EffectCommonData> S_DErova_EffectCommonData;
std::atomic<int32_t> S_cnt{0};
thread_local int32_t t_thread = -1;

PF_Err About(PF_InData *in_data, PF_OutData *out_data, PF_ParamDef * /*params*/[],
             PF_LayerDef * /*output*/) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    suites.ANSICallbacksSuite1()->sprintf(out_data->return_msg, "%s v%d.%d\r%s",
                                          GetStringPtr(StrID_Name), MAJOR_VERSION, MINOR_VERSION,
                                          GetStringPtr(StrID_Description));
    return PF_Err_NONE;
}

PF_Err GlobalSetup(PF_InData * /*in_data*/, PF_OutData *out_data, PF_ParamDef * /*params*/[],
                   PF_LayerDef * /*output*/) {
    // Written before anything that can fail, so the host always sees them.
    out_data->my_version = CORVANE_VERSION;
    out_data->out_flags = CORVANE_OUT_FLAGS;
    out_data->out_flags2 = CORVANE_OUT_FLAGS2;

    PF_Err err = PF_Err_NONE;
    try {
        SaveRestoreOGLContext guard;
        S_DErova_EffectCommonData = std::make_shared<AESDK_OpenGL_EffectCommonData>();
        AESDK_OpenGL_Startup(*S_DErova_EffectCommonData, nullptr);
    } catch (PF_Err thrown) {
        err = thrown;
    } catch (...) {
        err = PF_Err_OUT_OF_MEMORY;
    }
    return err;
}

PF_Err GlobalSetdown(PF_InData *in_data, PF_OutData *out_data, PF_ParamDef * /*params*/[],
                     PF_LayerDef * /*output*/) {
    PF_Err err = PF_Err_NONE;
    try {
        SaveRestoreOGLContext guard;
        {
            // Each render data whose last holder this is releases its objects
            // and its context on the way out.
            std::lock_guard<std::recursive_mutex> lock(S_mutex);
            S_render_contexts.clear();
        }
        S_DErova_EffectCommonData.reset();
        if (in_data->sequence_data) {
            in_data->utils->host_dispose_handle(in_data->sequence_data);
            out_data->sequence_data = nullptr;
        }
    } catch (PF_Err thrown) {
        err = thrown;
    } catch (...) {
        err = PF_Err_OUT_OF_MEMORY;
    }
    return err;
}

PF_Err PreRender(PF_InData *in_data, PF_OutData * /*out_data*/, PF_PreRenderExtra *extra) {
    PF_RenderRequest request = extra->input->output_request;
    PF_CheckoutResult checkout{};
    PF_Err err = extra->cb->checkout_layer(in_data->effect_ref, PARAM_INPUT, 0, &request,
                                           in_data->current_time, in_data->time_step,
                                           in_data->time_scale, &checkout);
    if (err == PF_Err_NONE) {
        UnionLRect(&checkout.result_rect, &extra->output->result_rect);
        UnionLRect(&checkout.max_result_rect, &extra->output->max_result_rect);
    }
    return err;
}

// The calling thread's render data, made on its first render (or again after a
// tear-down emptied the registry).
std::shared_ptr<AESDK_OpenGL_EffectRenderData> GetCurrentRenderContext() {
    std::lock_guard<std::recursive_mutex> lock(S_mutex);
    if (t_thread == -1) t_thread = S_cnt.fetch_add(1);
    auto found = S_render_contexts.find(t_thread);
    if (found != S_render_contexts.end()) return found->second;
    auto renderData = std::make_shared<AESDK_OpenGL_EffectRenderData>();
    S_render_contexts[t_thread] = renderData;
    return renderData;
}

// The OpenGL work of one frame, from the registry lookup to the read-back; the
// caller's guard restores the host's context afterwards.
void RenderFrameGL(PF_InData *in_data, const AEGP_SuiteHandler &suites, PF_WorldSuite2 *worldSuite,
                   PF_EffectWorld *input, PF_EffectWorld *output, const corvane::RenderValues &v) {
    const corvane::RenderDataPtr renderData = GetCurrentRenderContext();
    if (!renderData->contextStarted) {
        AESDK_OpenGL_Startup(*renderData, S_DErova_EffectCommonData.get());
        renderData->contextStarted = true;
    }
    renderData->SetPluginContext();
    const bool frameTerminator =
        renderData->glExtensions.count(gl::GLextension::GL_GREMEDY_frame_terminator) != 0;

    const int width = input->width;
    const int height = input->height;
    // The frame objects hold 16-bit sizes; a larger layer cannot be rendered.
    if (width > 0xFFFF || height > 0xFFFF) throw PF_Err(PF_Err_OUT_OF_MEMORY);
    AESDK_OpenGL_InitResources(*renderData, uint16_t(width), uint16_t(height));
    if (renderData->digitAtlasTexture == 0) renderData->digitAtlasTexture = corvane::LoadFontTexture();

    PF_PixelFormat format = PF_PixelFormat_INVALID;
    if (PF_Err err = worldSuite->PF_GetPixelFormat(input, &format)) throw err;

    size_t pixelSize = 0;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    float multiplier16bit = 1.0f;
    const gl::GLuint inputTexture = corvane::UploadTexture(*renderData, suites, format, input, output, in_data,
                                                           pixelSize, pixelType, multiplier16bit);

    // The key mask alone: Show Mask, Alpha Layer and the boxes play no part.
    corvane::MaskPass(*renderData, width, height, inputTexture, v.keyColor, v.threshold, v.blurStrength,
                      multiplier16bit);

    const corvane::BoundingBox boxes = corvane::CalculateBoundingBox(renderData->keyMaskTexture, width, height, v.samplingStep);

    corvane::ClearTarget(*renderData, renderData->outputTexture, width, height);
    corvane::DrawOverlay(renderData, width, height, inputTexture, v, v.showMask, v.alphaLayer,
                multiplier16bit, boxes);

    // The swizzle pass writes every pixel of its target, so it needs no clear.
    AESDK_OpenGL_MakeReadyToRender(*renderData, corvane::SwizzleTarget(*renderData, pixelType));
    corvane::SwizzleGL(renderData, width, height, renderData->outputTexture, multiplier16bit);

    if (frameTerminator) gl::glFrameTerminatorGREMEDY();

    corvane::DownloadTexture(renderData, suites, input, output, in_data, format, pixelSize, pixelType);
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
}

PF_Err SmartRender(PF_InData *in_data, PF_OutData *out_data, PF_SmartRenderExtra *extra) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    PF_Err err = PF_Err_NONE;

    // Every record starts all zero, so one never checked out is checked in as such.
    PF_ParamDef params[PARAM_COUNT];
    std::memset(params, 0, sizeof(params));
    for (int index : corvane::kCheckoutOrder) {
        if (err != PF_Err_NONE) break;
        err = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                            in_data->time_step, in_data->time_scale, &params[index]);
    }

    corvane::RenderValues values{};
    if (err == PF_Err_NONE) values = corvane::TakeRenderValues(params);

    PF_EffectWorld *input = nullptr;
    PF_EffectWorld *output = nullptr;
    PF_WorldSuite2 *worldSuite = nullptr;
    if (err == PF_Err_NONE) err = extra->cb->checkout_layer_pixels(in_data->effect_ref, 0, &input);
    if (err == PF_Err_NONE) err = extra->cb->checkout_output(in_data->effect_ref, &output);
    if (err == PF_Err_NONE)
        err = AEFX_AcquireSuite(in_data, out_data, kPFWorldSuite, kPFWorldSuiteVersion2,
                                "Couldn't load suite.", reinterpret_cast<void **>(&worldSuite));

    if (err == PF_Err_NONE) {
        try {
            SaveRestoreOGLContext guard;
            RenderFrameGL(in_data, suites, worldSuite, input, output, values);
        } catch (PF_Err thrown) {
            err = thrown;
        } catch (...) {
            err = PF_Err_OUT_OF_MEMORY;
        }
        if (err == PF_Err_NONE) err = PF_ABORT(in_data);
    }

    if (worldSuite) {
        // A failed release is reported only when nothing failed before it, so
        // the message shown never belongs to another error than the one returned.
        PF_Err released = AEFX_ReleaseSuite(in_data, err == PF_Err_NONE ? out_data : nullptr,
                                            kPFWorldSuite, kPFWorldSuiteVersion2,
                                            "Couldn't release suite.");
        if (err == PF_Err_NONE) err = released;
    }

    auto keep = [&err](PF_Err next) {
        if (err == PF_Err_NONE) err = next;
    };
    for (int index : corvane::kCheckinOrderFirst)
        keep(in_data->inter.checkin_param(in_data->effect_ref, &params[index]));
    keep(extra->cb->checkin_layer_pixels(in_data->effect_ref, 0));
    for (int index : corvane::kCheckinOrderLast)
        keep(in_data->inter.checkin_param(in_data->effect_ref, &params[index]));
    return err;
}

} // namespace

PF_EXPORT PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr,
                                          PF_PluginDataCB2 inPluginDataCallBackPtr,
                                          SPBasicSuite * /*inSPBasicSuitePtr*/,
                                          const char * /*inHostName*/,
                                          const char * /*inHostVersion*/) {
    using namespace corvane_pipl;
    auto text = [](const char *s) { return reinterpret_cast<const A_u_char *>(s); };
    return inPluginDataCallBackPtr(inPtr, text(kName), text(kMatchName), text(kCategory),
                                   text(kEntryPoint), kKindCode, kApiVersionMajor,
                                   kApiVersionMinor, kReservedInfo, text(kSupportURL));
}

PF_EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData *in_data, PF_OutData *out_data,
                            PF_ParamDef *params[], PF_LayerDef *output, void *extra) {
    PF_Err err = PF_Err_NONE;
    try {
        switch (cmd) {
        case PF_Cmd_ABOUT:
            err = About(in_data, out_data, params, output);
            break;
        case PF_Cmd_GLOBAL_SETUP:
            err = GlobalSetup(in_data, out_data, params, output);
            break;
        case PF_Cmd_GLOBAL_SETDOWN:
            err = GlobalSetdown(in_data, out_data, params, output);
            break;
        case PF_Cmd_PARAMS_SETUP:
            err = ParamsSetup(in_data, out_data, params, output);
            break;
        case PF_Cmd_SMART_PRE_RENDER:
            err = PreRender(in_data, out_data, static_cast<PF_PreRenderExtra *>(extra));
            break;
        case PF_Cmd_SMART_RENDER:
            err = SmartRender(in_data, out_data, static_cast<PF_SmartRenderExtra *>(extra));
            break;
        default:
            break;
        }
    } catch (PF_Err thrown) {
        err = thrown;
    }
    return err;
}

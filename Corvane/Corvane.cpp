// The effect's entry points and command dispatch.
#include "Corvane.h"

#include "Corvane_Params.h"
#include "Corvane_Strings.h"

namespace {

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
        // The process-wide OpenGL context is started here.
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
        // The render contexts and the process-wide context are released here.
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

// Frame commands; the render pipeline plugs in here.
PF_Err PreRender(PF_InData * /*in_data*/, PF_OutData * /*out_data*/, PF_PreRenderExtra * /*extra*/) {
    return PF_Err_NONE;
}

PF_Err SmartRender(PF_InData * /*in_data*/, PF_OutData * /*out_data*/,
                   PF_SmartRenderExtra * /*extra*/) {
    return PF_Err_NONE;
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

// Our own layer of the host's effect API: the records, callbacks and codes the
// effect uses, under the host's names. Written from what the effect needs of the
// host; a build against the real SDK swaps this folder and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On Windows the entry points are exported from the DLL, and extern "C" keeps their names
// unmangled so the host can find them by name.
#define PF_EXPORT extern "C" __declspec(dllexport)
#else
// On other platforms, default visibility keeps these symbols exported even when the build hides
// all other symbols.
#define PF_EXPORT extern "C" __attribute__((visibility("default")))
#endif

typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef unsigned char A_u_char;
typedef int32_t A_Err;
// Handle sizes are 64-bit on every platform.
typedef uint64_t A_HandleSize;

typedef A_long PF_Err;
typedef A_long PF_Cmd;
typedef A_long PF_ParamIndex;
typedef A_long PF_ParamType;
typedef A_long PF_ParamValue;
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef A_long PF_PixelFormat;
typedef A_long PF_OutFlags;
typedef A_long PF_OutFlags2;
// A handle is a pointer to a pointer, and the data it refers to is reached through
// host_lock_handle.
typedef void **PF_Handle;
typedef void *PF_ProgPtr;
typedef void *PF_PluginDataPtr;
typedef void *PF_PixelPtr;

// Error codes the effect produces or passes on.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    // Codes from 512 up belong to the API itself; PF_Err_BAD_CALLBACK_PARAM (516) is what the
    // suite helpers in AE_Utilities.cpp return on failure.
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512 + 0,
    PF_Err_INVALID_INDEX = 512 + 1,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 512 + 2,
    PF_Err_INVALID_CALLBACK = 512 + 3,
    PF_Err_BAD_CALLBACK_PARAM = 512 + 4,
    PF_Interrupt_CANCEL = 512 + 5,
};

// Commands the host sends to EffectMain.
enum {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    // The values are not consecutive, so each one must match the host's numbering exactly.
    PF_Cmd_UNUSED_0 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_RENDER = 7,
    PF_Cmd_EVENT = 16,
    PF_Cmd_SMART_PRE_RENDER = 23,
    PF_Cmd_SMART_RENDER = 24,
};

// Behaviour flags.
enum {
    PF_OutFlag_NONE = 0,
    // Each flag is a single bit so that flags can be ORed together into PF_OutData::out_flags; the
    // bit positions must match the host's.
    PF_OutFlag_NON_PARAM_VARY = 1L << 2,
    PF_OutFlag_PIX_INDEPENDENT = 1L << 10,
    PF_OutFlag_CUSTOM_UI = 1L << 15,
    // ReportSuiteError sets this bit when a suite cannot be acquired or released, next to the text
    // it writes into return_msg.
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1L << 20,
    PF_OutFlag_DEEP_COLOR_AWARE = 1L << 25,
};
enum {
    PF_OutFlag2_NONE = 0,
    // This is a second flag word, written to PF_OutData::out_flags2; its bits are separate from
    // the PF_OutFlag bits.
    PF_OutFlag2_SUPPORTS_SMART_RENDER = 1L << 10,
    PF_OutFlag2_FLOAT_COLOR_AWARE = 1L << 12,
    PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1L << 27,
};

// Parameter kinds.
enum {
    // These are the values stored in PF_ParamDef::param_type, and they select which member of
    // PF_ParamDefUnion is meaningful.
    PF_Param_RESERVED = -1,
    PF_Param_LAYER = 0,
    PF_Param_SLIDER = 1,
    PF_Param_FIX_SLIDER = 2,
    PF_Param_ANGLE = 3,
    PF_Param_CHECKBOX = 4,
    PF_Param_COLOR = 5,
    PF_Param_POINT = 6,
    PF_Param_POPUP = 7,
    PF_Param_CUSTOM = 8,
    PF_Param_NO_DATA = 9,
    // A parameter of this kind keeps its definition and value in u.fs_d.
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_ARBITRARY_DATA = 11,
    PF_Param_PATH = 12,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14,
};

enum {
    PF_ValueDisplayFlag_NONE = 0,
    // These are bits for PF_FloatSliderDef::display_flags.
    PF_ValueDisplayFlag_PERCENT = 1 << 0,
    PF_ValueDisplayFlag_PIXEL = 1 << 1,
};
// These are bits for PF_FloatSliderDef::fs_flags.
enum { PF_FSliderFlag_NONE = 0, PF_FSliderFlag_WANT_PHASE = 1L << 0 };

// Pixel formats the world suite reports.
enum {
    // These values are compared with what PF_GetPixelFormat writes, and that comparison decides
    // the channel type read from a world.
    PF_PixelFormat_ARGB32 = 0x62677261,  // 'bgra' read backwards: 8 bits a channel
    PF_PixelFormat_ARGB64 = 0x36316561,  // 16 bits a channel
    PF_PixelFormat_ARGB128 = 0x32336561, // 32-bit float a channel
    PF_PixelFormat_INVALID = 0x2D2D2D2D,
};

// The plug-in kind code of an effect, "eFKT".
constexpr A_long PF_FourCC(char a, char b, char c, char d) {
    // The four characters are packed big-endian, a in bits 24-31 and d in bits 0-7; each goes
    // through uint8_t first so a negative char cannot sign-extend into the higher bytes.
    return (A_long)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) |
                    ((uint32_t)(uint8_t)c << 8) | (uint32_t)(uint8_t)d);
}
constexpr A_long PF_Kind_EFFECT = PF_FourCC('e', 'F', 'K', 'T');

// return_msg holds this many characters plus a terminator, which makes 256 bytes.
constexpr int PF_MAX_EFFECT_MSG_LEN = 255;
// A parameter name holds 31 characters plus its terminator, so PF_ParamDef::name is 32 bytes.
constexpr int PF_MAX_EFFECT_PARAM_NAME_LEN = 31;
// Passing this as the index to add_param places the parameter at the end of the list.
constexpr PF_ParamIndex PF_PARAM_APPEND = -1;

struct PF_Pixel {
    // Channels are ordered alpha, red, green, blue, and this layout is read directly over the
    // world's pixel memory.
    A_u_char alpha, red, green, blue;
};
typedef PF_Pixel PF_Pixel8;
struct PF_Pixel16 {
    A_u_short alpha, red, green, blue;
};
struct PF_PixelFloat {
    PF_FpShort alpha, red, green, blue;
};
// The float pixel has one 32-bit float per channel, matching PF_PixelFormat_ARGB128.
typedef PF_PixelFloat PF_Pixel32;

struct PF_LRect {
    // A rectangle counts as empty when left >= right or top >= bottom, as UnionLRect treats it.
    A_long left, top, right, bottom;
};
typedef PF_LRect PF_Rect;

struct PF_RationalScale {
    // The scale is the ratio num / den, with an unsigned denominator.
    A_long num;
    A_u_long den;
};

// An image buffer. Rows are rowbytes apart and may be padded.
struct PF_LayerDef {
    void *reserved0;
    void *reserved1;
    A_long world_flags;
    void *data;
    // This is a signed byte count, so row stepping should be done in signed arithmetic on this
    // value.
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_LRect extent_hint;
    void *platform_ref;
    A_long reserved_long1;
    void *reserved_long4;
    PF_RationalScale pix_aspect_ratio;
    void *reserved_long2;
    A_long origin_x;
    A_long origin_y;
    A_long reserved_long3;
    // The field is spelled dephault here and in the other records because default is a C++
    // keyword.
    A_long dephault;
};
typedef PF_LayerDef PF_EffectWorld;

struct PF_ColorDef {
    PF_Pixel value;
    PF_Pixel dephault;
};

struct PF_FloatSliderDef {
    PF_FpLong value;
    PF_FpLong phase;
    A_char value_desc[32];
    // The ranges and the default are single-precision floats, while value and phase are doubles.
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    A_short display_flags;
    A_long fs_flags;
    PF_FpShort curve_tolerance;
    PF_FpShort useExponent;
    PF_FpShort exponent;
};

struct PF_CheckBoxDef {
    PF_ParamValue value;
    A_char dephault;
    A_char reserved;
    A_short reserved1;
    // The label is held only as a pointer, so the string must stay valid for as long as the
    // receiver reads it; the test host copies it into ParamDefinition::checkbox_label.
    union {
        const A_char *nameptr;
    } u;
};

struct PF_PopupDef {
    // Choices are counted from 1, as Instance::SetPopup takes them.
    PF_ParamValue value;
    A_short num_choices;
    A_short dephault;
    union {
        const A_char *namesptr;
    } u;
};

// Only the member matching param_type holds a valid value; reading any other member reinterprets
// the same bytes.
union PF_ParamDefUnion {
    PF_LayerDef ld;
    PF_ColorDef cd;
    PF_FloatSliderDef fs_d;
    PF_CheckBoxDef bd;
    PF_PopupDef pd;
};

// One parameter record: a definition during PARAMS_SETUP, a value after a check-out.
struct PF_ParamDef {
    // The same four bytes hold either id or change_flags, depending on what the record is used
    // for.
    union {
        A_long id;
        A_long change_flags;
    } uu;
    A_short ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    // The name buffer is 32 bytes: 31 characters and a terminator.
    A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
    A_long flags;
    A_long unused;
    PF_ParamDefUnion u;
};
// This is an array of pointers with one entry per parameter; entry 0 is the input layer, as the
// test host lays it out.
typedef PF_ParamDef *PF_ParamList[];

// Callbacks of the host that the in-data record carries.
struct PF_InteractCallbacks {
    // Fills *param with the parameter's value at what_time, counted in units of time_scale; each
    // checked-out record is handed back through checkin_param, and RenderCall counts check-ins
    // that match no check-out.
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef *param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef *param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef *def);
    // This pointer may be null, which is why PF_ABORT tests it before calling.
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
};

struct PF_UtilCallbacks {
    PF_Err (*get_pixel_data8)(PF_EffectWorld *worldP, PF_PixelPtr pixelsP0, PF_Pixel8 **pixPP);
    PF_Err (*get_pixel_data16)(PF_EffectWorld *worldP, PF_PixelPtr pixelsP0, PF_Pixel16 **pixPP);
    // A handle made here is freed with host_dispose_handle; the test host counts the handles that
    // are still alive.
    PF_Handle (*host_new_handle)(A_HandleSize size);
    void *(*host_lock_handle)(PF_Handle h);
    void (*host_unlock_handle)(PF_Handle h);
    void (*host_dispose_handle)(PF_Handle h);
};

struct SPBasicSuite;

struct PF_InData {
    PF_InteractCallbacks inter;
    // The utilities are reached through a pointer, unlike inter, which is embedded by value.
    PF_UtilCallbacks *utils;
    // This reference is passed back as the first argument of the callbacks that take a PF_ProgPtr.
    PF_ProgPtr effect_ref;
    A_long quality;
    A_long version_major, version_minor;
    A_long serial_num;
    A_long appl_id;
    A_long num_params;
    A_long reserved;
    A_long what_cpu, what_fpu;
    A_long current_time;
    A_long time_step;
    A_long total_time;
    A_long local_time_step;
    A_u_long time_scale;
    A_long field;
    A_long shutter_angle;
    A_long width, height;
    PF_Rect extent_hint;
    A_long output_origin_x, output_origin_y;
    PF_RationalScale downsample_x, downsample_y;
    PF_RationalScale pixel_aspect_ratio;
    A_long in_flags;
    PF_Handle global_data;
    PF_Handle sequence_data;
    PF_Handle frame_data;
    A_long start_sampL, dur_sampL, total_sampL;
    // AEGP_SuiteHandler and AEFX_AcquireSuite acquire suites through this pointer; a null pointer
    // makes both fail with 516.
    SPBasicSuite *pica_basicP;
    A_long pre_effect_source_origin_x, pre_effect_source_origin_y;
    A_long shutter_phase;
};

struct PF_OutData {
    A_u_long my_version;
    A_char name[32];
    PF_Handle global_data;
    A_long num_params;
    PF_Handle sequence_data;
    A_long flat_sdata_size;
    PF_Handle frame_data;
    A_long width, height;
    A_long origin_x, origin_y;
    // The effect's flags go here, and ReportSuiteError ORs PF_OutFlag_DISPLAY_ERROR_MESSAGE into
    // them.
    PF_OutFlags out_flags;
    // ReportSuiteError copies at most 255 characters into this buffer and always writes the final
    // terminator itself.
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    A_long start_sampL, dur_sampL;
    A_long dest_snd;
    PF_OutFlags2 out_flags2;
};

// SMART_PRE_RENDER records.
struct PF_RenderRequest {
    PF_LRect rect;
    A_long field;
    A_long channel_mask;
    // This is a one-byte yes/no value, followed by three unused bytes that keep the next field
    // 4-aligned.
    A_char preserve_rgb_of_zero_alpha;
    A_char unused[3];
    A_long reserved[4];
};

struct PF_CheckoutResult {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_RationalScale par;
    A_long solid;
    A_long reservedB[3];
    A_long ref_width;
    A_long ref_height;
    A_long reserved[6];
};

struct PF_PreRenderInput {
    PF_RenderRequest output_request;
    short bitdepth;
    const void *gpu_data;
    A_long what_gpu;
    A_u_long device_index;
};

struct PF_PreRenderOutput {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    A_char solid;
    A_char reserved;
    A_short flags;
    // This pointer is paired with delete_pre_render_data_func, which takes a void pointer;
    // PF_SmartRenderInput carries a pre_render_data field of the same type.
    void *pre_render_data;
    void (*delete_pre_render_data_func)(void *);
};

struct PF_PreRenderCallbacks {
    // checkout_id labels each layer request so that smart render can fetch that layer's pixels
    // with checkout_layer_pixels using the same id.
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_id,
                             const PF_RenderRequest *req, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_CheckoutResult *checkout_result);
};

struct PF_PreRenderExtra {
    PF_PreRenderInput *input;
    PF_PreRenderOutput *output;
    PF_PreRenderCallbacks *cb;
};

// SMART_RENDER records.
struct PF_SmartRenderInput {
    PF_RenderRequest output_request;
    short bitdepth;
    void *pre_render_data;
    const void *gpu_data;
    A_long what_gpu;
    A_u_long device_index;
};

struct PF_SmartRenderCallbacks {
    // Fetches the pixels for a checkout_id requested during pre-render; each fetch is paired with
    // checkin_layer_pixels on the same id.
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id, PF_EffectWorld **pixels);
    PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id);
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld **output);
};

struct PF_SmartRenderExtra {
    PF_SmartRenderInput *input;
    PF_SmartRenderCallbacks *cb;
};

// The announcement: the host's plug-in data callback and the entry point that calls it.
typedef PF_Err (*PF_PluginDataCB2)(PF_PluginDataPtr inPtr, const A_u_char *inNameZ,
                                   const A_u_char *inMatchNameZ, const A_u_char *inCategoryZ,
                                   const A_u_char *inEntryPointNameZ, A_long inPluginKind,
                                   A_long inPluginAPIVersionMajor, A_long inPluginAPIVersionMinor,
                                   A_long inReservedInfo, const A_u_char *inSupportURLZ);

// The host calls this entry point with the announcement callback; the strings passed to that
// callback are NUL-terminated, and the test host copies them into Announcement.
typedef PF_Err (*PF_PluginDataEntryFunction2Ptr)(PF_PluginDataPtr inPtr,
                                                 PF_PluginDataCB2 inPluginDataCallBackPtr,
                                                 SPBasicSuite *inSPBasicSuitePtr,
                                                 const char *inHostName, const char *inHostVersion);

// cmd selects the work to do; for the smart commands extra points at PF_PreRenderExtra or
// PF_SmartRenderExtra, as TestHost::PreRender and TestHost::SmartRender pass them.
typedef PF_Err (*PF_EffectMainPtr)(PF_Cmd cmd, PF_InData *in_data, PF_OutData *out_data,
                                   PF_ParamDef *params[], PF_LayerDef *output, void *extra);

// Helpers of the host SDK's macros, written as functions.
inline PF_Err PF_ABORT(const PF_InData *in_data) {
    // A null abort callback counts as no cancel and gives PF_Err_NONE; otherwise the callback's
    // own result is passed on unchanged.
    return in_data->inter.abort ? in_data->inter.abort(in_data->effect_ref) : PF_Err_NONE;
}

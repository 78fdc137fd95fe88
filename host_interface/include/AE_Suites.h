// The host's suites that the effect acquires by name and version through the
// basic suite, with the function tables the effect calls.
#pragma once

#include "AE_Effect.h"

// Suite calls report success as kSPNoError, and the helpers treat any other value as failure.
typedef A_long SPErr;
enum { kSPNoError = 0, kSPSuiteNotFoundError = 0x53214e46 /* 'S!NF' */ };

struct SPBasicSuite {
    // On success this writes the suite's function table to *suite; each successful acquire should
    // be balanced by one ReleaseSuite with the same name and version.
    SPErr (*AcquireSuite)(const char *name, A_long version, const void **suite);
    SPErr (*ReleaseSuite)(const char *name, A_long version);
    A_long (*IsEqual)(const char *token1, const char *token2);
    SPErr (*AllocateBlock)(size_t size, void **block);
    SPErr (*FreeBlock)(void *block);
    SPErr (*ReallocateBlock)(void *block, size_t newSize, void **newblock);
    SPErr (*Undefined)(void);
};

// Suites are requested by name together with version, and both must match what the host offers.
#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2
#define kPFIterateFloatSuite "PF iterateFloat Suite"
#define kPFIterateFloatSuiteVersion2 2
#define kPFHandleSuite "PF Handle Suite"
#define kPFHandleSuiteVersion2 2
#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1

struct PF_WorldSuite2 {
    PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long width, A_long height, A_long clear_pix,
                          PF_PixelFormat pixel_format, PF_EffectWorld *world);
    PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld *world);
    // Writes one of the PF_PixelFormat values, which tells the caller how wide each channel of the
    // world is.
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld *world, PF_PixelFormat *pixel_format);
};

// This is the per-pixel callback; refcon carries the pointer the caller passed to iterate.
typedef PF_Err (*PF_IteratePixelFloatFunc)(void *refcon, A_long x, A_long y, PF_PixelFloat *in,
                                           PF_PixelFloat *out);

struct PF_iterateFloatSuite2 {
    PF_Err (*iterate)(PF_InData *in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld *src, const PF_Rect *area, void *refcon,
                      PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld *dst);
};

struct PF_HandleSuite2 {
    PF_Handle (*host_new_handle)(A_HandleSize size);
    void *(*host_lock_handle)(PF_Handle h);
    void (*host_unlock_handle)(PF_Handle h);
    void (*host_dispose_handle)(PF_Handle h);
    A_HandleSize (*host_get_handle_size)(PF_Handle h);
    // The handle is passed by pointer because resizing may give it a new value.
    PF_Err (*host_resize_handle)(A_HandleSize new_size, PF_Handle *h);
};

struct PF_ANSICallbacksSuite1 {
    double (*atan)(double);
    double (*atan2)(double y, double x);
    double (*ceil)(double);
    double (*cos)(double);
    double (*exp)(double);
    double (*fabs)(double);
    double (*floor)(double);
    double (*fmod)(double x, double y);
    double (*hypot)(double x, double y);
    double (*log)(double);
    double (*log10)(double);
    double (*pow)(double x, double y);
    double (*sin)(double);
    double (*sqrt)(double);
    double (*tan)(double);
    // These functions are called through the host's table rather than taken from the C library
    // directly.
    int (*sprintf)(A_char *buffer, const A_char *format, ...);
    A_char *(*strcpy)(A_char *dst, const A_char *src);
    double (*asin)(double);
    double (*acos)(double);
};

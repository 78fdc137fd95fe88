// The suites the host hands out through its basic suite.
#include "HostServices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace corvane_test {
namespace {

// A suite is matched by exact name and exact version together, so a request for another version of
// a known suite is refused as not found.
struct SuiteId {
    const char *name;
    A_long version;
};
constexpr SuiteId kWorld{kPFWorldSuite, kPFWorldSuiteVersion2};
constexpr SuiteId kIterate{kPFIterateFloatSuite, kPFIterateFloatSuiteVersion2};
constexpr SuiteId kHandle{kPFHandleSuite, kPFHandleSuiteVersion2};
constexpr SuiteId kAnsi{kPFANSISuite, kPFANSISuiteVersion1};

// A null name never matches, and strcmp is only reached with a non-null name.
bool Is(const SuiteId &id, const char *name, A_long version) {
    return name && std::strcmp(id.name, name) == 0 && id.version == version;
}

// The out pointer is cleared before any check, so every failing path leaves the caller a null
// suite; injection is tried before the withheld check, and the balance rises only when a table is
// actually handed out.
SPErr AcquireSuite(const char *name, A_long version, const void **suite) {
    if (!suite) return kSPSuiteNotFoundError;
    *suite = nullptr;
    TestHost *host = TestHost::Active();
    if (!host || !name) return kSPSuiteNotFoundError;
    if (const PF_Err err = Inject(HostCall::AcquireSuite)) return err;
    if (host->faults().IsSuiteWithheld(name)) return kSPSuiteNotFoundError;
    const SuiteTables &t = host->tables();
    if (Is(kWorld, name, version)) *suite = &t.world;
    else if (Is(kIterate, name, version)) *suite = &t.iterate;
    else if (Is(kHandle, name, version)) *suite = &t.handle;
    else if (Is(kAnsi, name, version)) *suite = &t.ansi;
    else return kSPSuiteNotFoundError;
    // Counted by name, so SuiteBalance can report acquires minus releases for each suite.
    host->SuiteAcquired(name, +1);
    return kSPNoError;
}

// The version is not checked and any non-null name is counted down, so releasing a suite that was
// never acquired takes its balance below zero.
SPErr ReleaseSuite(const char *name, A_long /*version*/) {
    TestHost *host = TestHost::Active();
    if (!host || !name) return kSPSuiteNotFoundError;
    if (const PF_Err err = Inject(HostCall::ReleaseSuite)) return err;
    host->SuiteAcquired(name, -1);
    return kSPNoError;
}

A_long IsEqual(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
// A zero-byte request becomes a one-byte allocation, so success yields a non-null block.
SPErr AllocateBlock(size_t size, void **block) {
    *block = std::malloc(size ? size : 1);
    return *block ? SPErr(kSPNoError) : SPErr(PF_Err_OUT_OF_MEMORY);
}
SPErr FreeBlock(void *block) {
    std::free(block);
    return kSPNoError;
}
// As in AllocateBlock, a zero size becomes one byte.
SPErr ReallocateBlock(void *block, size_t size, void **grown) {
    *grown = std::realloc(block, size ? size : 1);
    return *grown ? SPErr(kSPNoError) : SPErr(PF_Err_OUT_OF_MEMORY);
}
SPErr Undefined() { return kSPSuiteNotFoundError; }

PF_Err NewWorld(PF_ProgPtr, A_long, A_long, A_long, PF_PixelFormat, PF_EffectWorld *) {
    return PF_Err_BAD_CALLBACK_PARAM; // the effect makes no worlds of its own
}
PF_Err DisposeWorld(PF_ProgPtr, PF_EffectWorld *) { return PF_Err_BAD_CALLBACK_PARAM; }

// Only worlds built by World are in the registry, so a record from anywhere else gets a
// bad-parameter error instead of a format.
PF_Err GetPixelFormat(const PF_EffectWorld *world, PF_PixelFormat *pixel_format) {
    if (!pixel_format) return PF_Err_BAD_CALLBACK_PARAM;
    if (const PF_Err err = Inject(HostCall::GetPixelFormat)) return err;
    const World *w = World::FromDef(world);
    if (!w) return PF_Err_BAD_CALLBACK_PARAM;
    *pixel_format = w->format();
    return PF_Err_NONE;
}

// Rows are stepped by rowbytes rather than by width, so row padding is skipped; the pointer then
// moves x whole pixels along the row.
PF_PixelFloat *FloatPixel(PF_EffectWorld *world, A_long x, A_long y) {
    return reinterpret_cast<PF_PixelFloat *>(static_cast<char *>(world->data) +
                                             size_t(y) * size_t(world->rowbytes)) + x;
}

// Calls pix_fn once for every pixel of the area, rows split over the host's threads.
PF_Err Iterate(PF_InData *in_data, A_long /*progress_base*/, A_long /*progress_final*/,
               PF_EffectWorld *src, const PF_Rect *area, void *refcon,
               PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld *dst) {
    // The call is noted before injection and validation, so it appears in the events even when it
    // fails.
    if (in_data && in_data->effect_ref)
        static_cast<RenderCall *>(in_data->effect_ref)->Note(HostCall::Iterate);
    if (const PF_Err err = Inject(HostCall::Iterate)) return err;
    const World *src_world = World::FromDef(src);
    const World *dst_world = dst ? World::FromDef(dst) : nullptr;
    // Both worlds must be Float32 worlds the registry knows; the destination is optional, and
    // without it pix_fn receives a null output pixel.
    if (!pix_fn || !src_world || src_world->depth() != Depth::Float32 ||
        (dst && (!dst_world || dst_world->depth() != Depth::Float32)))
        return PF_Err_BAD_CALLBACK_PARAM;
    // Without an area the whole source is used; the rectangle is then clipped to the source and,
    // if given, the destination, so no pixel outside either is read or written.
    PF_Rect r = area ? *area : PF_Rect{0, 0, src->width, src->height};
    r.left = std::max<A_long>(r.left, 0);
    r.top = std::max<A_long>(r.top, 0);
    r.right = std::min(r.right, src->width);
    r.bottom = std::min(r.bottom, src->height);
    if (dst) {
        r.right = std::min(r.right, dst->width);
        r.bottom = std::min(r.bottom, dst->height);
    }
    // An area that clips to nothing succeeds without calling pix_fn.
    if (r.left >= r.right || r.top >= r.bottom) return PF_Err_NONE;

    // Holds the first error any thread stores; the compare-exchange keeps later errors from
    // overwriting it.
    std::atomic<PF_Err> first_err{PF_Err_NONE};
    auto rows = [&](A_long y0, A_long y1) {
        // The shared error is checked once per row, so other threads stop at their next row, while
        // the thread that failed returns at once.
        for (A_long y = y0; y < y1 && first_err.load() == PF_Err_NONE; ++y)
            for (A_long x = r.left; x < r.right; ++x) {
                const PF_Err err =
                    pix_fn(refcon, x, y, FloatPixel(src, x, y), dst ? FloatPixel(dst, x, y) : nullptr);
                if (err) {
                    PF_Err none = PF_Err_NONE;
                    first_err.compare_exchange_strong(none, err);
                    return;
                }
            }
    };
    TestHost *host = TestHost::Active();
    const A_long height = r.bottom - r.top;
    // Never more threads than rows, and one thread when no host is active.
    const A_long threads = std::min<A_long>(host ? host->iterate_threads() : 1, height);
    if (threads <= 1) {
        rows(r.top, r.bottom);
    } else {
        std::vector<std::thread> pool;
        for (A_long i = 0; i < threads; ++i)
            pool.emplace_back(rows, r.top + height * i / threads, r.top + height * (i + 1) / threads);
        for (std::thread &t : pool) t.join();
    }
    // With several threads the error kept is whichever was stored first, not necessarily the one
    // from the lowest row.
    return first_err.load();
}

int AnsiSprintf(A_char *buffer, const A_char *format, ...) {
    Inject(HostCall::AnsiSprintf);
    va_list args;
    va_start(args, format);
    // The host's message buffers hold 256 bytes.
    const int n = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return n;
}
A_char *AnsiStrcpy(A_char *dst, const A_char *src) { return std::strcpy(dst, src); }

double Atan(double v) { return std::atan(v); }
double Atan2(double y, double x) { return std::atan2(y, x); }
double Ceil(double v) { return std::ceil(v); }
double Cos(double v) { return std::cos(v); }
double Exp(double v) { return std::exp(v); }
double Fabs(double v) { return std::fabs(v); }
double Floor(double v) { return std::floor(v); }
double Fmod(double x, double y) { return std::fmod(x, y); }
double Hypot(double x, double y) { return std::hypot(x, y); }
double Log(double v) { return std::log(v); }
double Log10(double v) { return std::log10(v); }
double Pow(double x, double y) { return std::pow(x, y); }
double Sin(double v) { return std::sin(v); }
double Sqrt(double v) { return std::sqrt(v); }
double Tan(double v) { return std::tan(v); }
double Asin(double v) { return std::asin(v); }
double Acos(double v) { return std::acos(v); }

// A withheld call leaves its table slot null, so the plug-in sees the function as absent instead
// of seeing it fail.
template <typename F> F Offer(const Faults &faults, HostCall call, F f) {
    return faults.IsWithheld(call) ? nullptr : f;
}

} // namespace

// Rebuilt whenever a call is withheld; the comparison, memory, undefined, world-creation,
// handle-size, resize, string-copy and maths entries are offered whatever the faults.
void FillSuiteTables(const Faults &faults, SuiteTables &t) {
    t.basic = SPBasicSuite{Offer(faults, HostCall::AcquireSuite, &AcquireSuite),
                           Offer(faults, HostCall::ReleaseSuite, &ReleaseSuite),
                           &IsEqual, &AllocateBlock, &FreeBlock, &ReallocateBlock, &Undefined};
    t.world = PF_WorldSuite2{&NewWorld, &DisposeWorld,
                             Offer(faults, HostCall::GetPixelFormat, &GetPixelFormat)};
    t.iterate = PF_iterateFloatSuite2{Offer(faults, HostCall::Iterate, &Iterate)};
    t.handle = PF_HandleSuite2{Offer(faults, HostCall::NewHandle, &NewHandle),
                               Offer(faults, HostCall::LockHandle, &LockHandle),
                               Offer(faults, HostCall::UnlockHandle, &UnlockHandle),
                               Offer(faults, HostCall::DisposeHandle, &DisposeHandle),
                               &GetHandleSize, &ResizeHandle};
    t.ansi = PF_ANSICallbacksSuite1{&Atan, &Atan2, &Ceil, &Cos, &Exp, &Fabs, &Floor, &Fmod,
                                    &Hypot, &Log, &Log10, &Pow, &Sin, &Sqrt, &Tan,
                                    Offer(faults, HostCall::AnsiSprintf, &AnsiSprintf),
                                    &AnsiStrcpy, &Asin, &Acos};
}

} // namespace corvane_test

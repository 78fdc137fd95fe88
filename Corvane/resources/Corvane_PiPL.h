// The effect's property list values: the one place that the announcement,
// GLOBAL_SETUP and the property list generator all read, so they cannot disagree.
#pragma once

#include "AE_Effect.h"

namespace corvane_pipl {

// The host's version layout: version bits 19-21, subversion 15-18,
// fix level 11-14, stage 9-10, build 0-8.
enum { kStageDevelop = 0, kStageAlpha = 1, kStageBeta = 2, kStageRelease = 3 };
constexpr A_u_long PackVersion(A_u_long vers, A_u_long subvers, A_u_long bugvers, A_u_long stage,
                               A_u_long build) {
    return ((vers & 0x7) << 19) | ((subvers & 0xF) << 15) | ((bugvers & 0xF) << 11) |
           ((stage & 0x3) << 9) | (build & 0x1FF);
}

constexpr A_long kMajorVersion = 1;
constexpr A_long kMinorVersion = 1;
constexpr A_long kBugVersion = 0;
constexpr A_long kStage = kStageDevelop;
constexpr A_long kBuildVersion = 1;
constexpr A_u_long kVersion =
    PackVersion(kMajorVersion, kMinorVersion, kBugVersion, kStage, kBuildVersion);

constexpr PF_OutFlags kOutFlags = PF_OutFlag_NON_PARAM_VARY | PF_OutFlag_PIX_INDEPENDENT |
                                  PF_OutFlag_CUSTOM_UI | PF_OutFlag_DEEP_COLOR_AWARE;
constexpr PF_OutFlags2 kOutFlags2 = PF_OutFlag2_SUPPORTS_SMART_RENDER |
                                    PF_OutFlag2_FLOAT_COLOR_AWARE |
                                    PF_OutFlag2_SUPPORTS_THREADED_RENDERING;

constexpr char kName[] = "Corvane";
constexpr char kCategory[] = "Mirvak";
constexpr char kMatchName[] = "MIRVAK Corvane";
constexpr char kEntryPoint[] = "EffectMain";
constexpr char kKind[] = "eFKT";
constexpr A_long kKindCode = PF_FourCC(kKind[0], kKind[1], kKind[2], kKind[3]);
constexpr A_long kApiVersionMajor = 13;
constexpr A_long kApiVersionMinor = 28;
constexpr A_long kPiPLVersionMajor = 2;
constexpr A_long kPiPLVersionMinor = 0;
constexpr A_long kInfoFlags = 0;
constexpr A_long kReservedInfo = 8;
// Placeholder until the maker publishes a support address.
constexpr char kSupportURL[] = "https://corvane.invalid/support";

static_assert(kVersion == 0x88001, "version 1.1.0 develop build 1");
static_assert(kOutFlags == 0x2008404, "out flags");
static_assert(kOutFlags2 == 0x8001400, "out flags 2");
static_assert(kKindCode == PF_Kind_EFFECT, "an effect");

} // namespace corvane_pipl

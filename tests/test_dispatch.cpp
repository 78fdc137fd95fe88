/*
 * Calls EffectMain directly with records filled with a byte pattern, so that any write by a
 * command shows as a changed byte. Commands with no handler, including negative and extreme
 * values, must return 0 and change nothing. Global setup may change only three out_data fields.
 * Global setdown disposes the sequence handle through the host and clears the output pointer, or
 * does nothing when there is no handle.
 */
#include "PluginFixture.h"

#include <climits>
#include <cstring>
#include <vector>

using namespace corvane_test;

namespace {

// Records filled with a pattern, to see whether a command wrote anything.
struct Scribbled {
    // Every byte of a fresh Scribbled holds this value, padding included.
    static constexpr unsigned char kPattern = 0xA5;
    PF_InData in_data;
    PF_OutData out_data;
    PF_LayerDef output;
    PF_ParamDef param;
    PF_ParamDef *params[1];
    unsigned char extra[256];

    Scribbled() {
        // The whole object is filled, so a command that writes into padding or into extra is
        // caught as well.
        std::memset(this, kPattern, sizeof(*this));
        // Set after the fill, because the fill would scramble the pointer.
        params[0] = &param;
    }
    // Compares against a newly filled instance. params is left out because it holds this object's
    // own address.
    bool Untouched() const {
        Scribbled fresh;
        return std::memcmp(&in_data, &fresh.in_data, sizeof in_data) == 0 &&
               std::memcmp(&out_data, &fresh.out_data, sizeof out_data) == 0 &&
               std::memcmp(&output, &fresh.output, sizeof output) == 0 &&
               std::memcmp(&param, &fresh.param, sizeof param) == 0 &&
               std::memcmp(extra, fresh.extra, sizeof extra) == 0;
    }
};

} // namespace

TEST_F(PluginTest, CommandsWithoutHandlerReturnZeroAndTouchNothing) {
    // Covers the extremes of the command's int range and values just past the handled ones. The
    // loop below adds 5 to 22.
    std::vector<PF_Cmd> commands = {2, -1, -2, INT_MIN, 25, 26, 100, 1000, INT_MAX};
    for (PF_Cmd cmd = 5; cmd <= 22; ++cmd) commands.push_back(cmd);
    for (PF_Cmd cmd : commands) {
        SCOPED_TRACE(cmd);
        // A new record for each command, so writes by one command never show up as writes by
        // another.
        Scribbled r;
        EXPECT_EQ(host.effect_main()(cmd, &r.in_data, &r.out_data, r.params, &r.output, r.extra),
                  PF_Err_NONE);
        EXPECT_TRUE(r.Untouched());
    }
}

TEST_F(PluginTest, GlobalSetupWritesVersionAndFlagsOnly) {
    Scribbled r;
    ASSERT_EQ(host.effect_main()(PF_Cmd_GLOBAL_SETUP, &r.in_data, &r.out_data, r.params, &r.output,
                                 r.extra),
              PF_Err_NONE);
    EXPECT_EQ(r.out_data.my_version, 0x88001u);
    EXPECT_EQ(r.out_data.out_flags, 0x2008404);
    EXPECT_EQ(r.out_data.out_flags2, 0x8001400);
    // The fresh copy takes the three expected fields. The memcmp then proves that no other byte of
    // out_data changed, for example the ones around out_flags.
    Scribbled fresh;
    fresh.out_data.my_version = r.out_data.my_version;
    fresh.out_data.out_flags = r.out_data.out_flags;
    fresh.out_data.out_flags2 = r.out_data.out_flags2;
    EXPECT_EQ(std::memcmp(&r.out_data, &fresh.out_data, sizeof r.out_data), 0);
    EXPECT_EQ(std::memcmp(&r.in_data, &fresh.in_data, sizeof r.in_data), 0);
}

TEST_F(PluginTest, GlobalSetdownDisposesSequenceData) {
    // LiveHandles counts host handles not yet disposed. It must return to this value once setdown
    // disposes the one made below.
    const long before = host.LiveHandles();
    RenderCall call(host);
    call.in_data.sequence_data = call.utils.host_new_handle(64);
    ASSERT_NE(call.in_data.sequence_data, nullptr);
    // The plug-in must read the handle from in_data and clear the copy in out_data.
    call.out_data.sequence_data = call.in_data.sequence_data;
    EXPECT_EQ(host.GlobalSetdown(call), PF_Err_NONE);
    EXPECT_EQ(call.out_data.sequence_data, nullptr);
    EXPECT_EQ(host.LiveHandles(), before);
    EXPECT_EQ(host.BadDisposals(), 0);
}

TEST_F(PluginTest, GlobalSetdownWithoutSequenceDataLeavesOutputAlone) {
    RenderCall call(host);
    int marker = 0;
    // The marker's address only acts as a value that must survive the call unchanged.
    call.out_data.sequence_data = reinterpret_cast<PF_Handle>(&marker);
    EXPECT_EQ(host.GlobalSetdown(call), PF_Err_NONE);
    EXPECT_EQ(call.out_data.sequence_data, reinterpret_cast<PF_Handle>(&marker));
    // Neither this call's own count nor the host-wide count may show a dispose.
    EXPECT_EQ(call.Count(HostCall::DisposeHandle), 0);
    EXPECT_EQ(host.faults().Calls(HostCall::DisposeHandle), 0);
}

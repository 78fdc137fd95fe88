// A stand-in for the host: loads the plug-in, answers its announcement, serves
// its callbacks and suites, and drives its commands.
//
//   TestHost host(path);                  // one host per process at a time
//   host.faults().FailCall(HostCall::AddParam, 20, PF_Err_OUT_OF_MEMORY);
//   RenderCall setup(host);               // records of one EffectMain call
//   host.ParamsSetup(setup);              // records the parameter definitions
//   Instance inst(host);                  // values start at the recorded defaults
//   inst.SetFloat(PARAM_THRESHOLD, 20);
//   RenderCall frame(host, &inst);
//   frame.SetInput(std::make_shared<World>(64, 32, Depth::Bits8));
//   frame.SetOutput(std::make_shared<World>(64, 32, Depth::Bits8));
//   host.PreRender(frame); host.SmartRender(frame);
#pragma once

#include "AE_Host.h"
#include "corvane_test_host/Faults.h"
#include "corvane_test_host/PluginLibrary.h"
#include "corvane_test_host/World.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane_test {

// What the plug-in handed the announcement callback.
struct Announcement {
    int calls = 0;
    PF_PluginDataPtr data_ptr = nullptr;
    std::string name, match_name, category, entry_point;
    A_long kind = 0;
    A_long api_version_major = 0, api_version_minor = 0;
    A_long reserved_info = 0;
    std::string support_url;
};

// One parameter as the plug-in added it; strings copied out of the plug-in.
struct ParamDefinition {
    PF_ParamIndex index_passed = 0; // the index given to add_param (-1 appends)
    PF_ParamDef def{};
    std::string checkbox_label;
    std::string popup_choices;
};

class TestHost;

// The parameter values of one effect instance; index 0 is the input layer.
class Instance {
public:
    // Values start at the defaults recorded by the host's last PARAMS_SETUP.
    explicit Instance(const TestHost &host);

    size_t size() const { return values_.size(); }
    PF_ParamDef &Value(int index);
    const PF_ParamDef &Value(int index) const;
    // Each throws std::invalid_argument when the entry is of another kind.
    void SetFloat(int index, double value);
    void SetCheckbox(int index, bool on);
    void SetPopup(int index, A_long choice); // counted from 1
    void SetColor(int index, PF_Pixel color);

    PF_Handle sequence_data = nullptr;

private:
    PF_ParamDef &Typed(int index, PF_ParamType type);
    std::vector<PF_ParamDef> values_;
};

enum { kMaxParams = 64 };

// Something a callback was asked, in the order asked.
struct CallEvent {
    HostCall call;
    int index;      // parameter index or check-out id; -1 when none or unknown
    bool zero_record; // check-in of a record that is all zero
    A_long what_time, time_step; // parameter check-outs: the time asked for
    A_u_long time_scale;
};

struct LayerCheckout {
    PF_ParamIndex index;
    A_long checkout_id;
    PF_RenderRequest request;
    A_long what_time, time_step;
    A_u_long time_scale;
};

// The records of one EffectMain call: its own in-data, out-data, extra records,
// worlds and counters, so several calls may run on several threads at once.
// Build it after configuring the host's withheld services.
class RenderCall {
public:
    explicit RenderCall(TestHost &host, Instance *instance = nullptr);
    RenderCall(const RenderCall &) = delete;
    RenderCall &operator=(const RenderCall &) = delete;

    TestHost &host() { return host_; }
    Instance *instance() { return instance_; }

    PF_InData in_data{};
    PF_OutData out_data{};
    PF_UtilCallbacks utils{};

    // The frame's time handed to check-outs and to the in-data.
    void SetTime(A_long what_time, A_long time_step, A_u_long time_scale);

    void SetInput(std::shared_ptr<World> world);
    void SetOutput(std::shared_ptr<World> world);
    const std::shared_ptr<World> &input() const { return input_; }
    const std::shared_ptr<World> &output() const { return output_; }

    // Pre-render and smart-render records; the request defaults to the input's bounds.
    PF_PreRenderInput pre_input{};
    PF_PreRenderOutput pre_output{};
    PF_PreRenderCallbacks pre_callbacks{};
    PF_PreRenderExtra pre_extra{};
    PF_SmartRenderInput smart_input{};
    PF_SmartRenderCallbacks smart_callbacks{};
    PF_SmartRenderExtra smart_extra{};

    PF_ParamDef **params() { return param_ptrs_.data(); }

    // Counters, safe to read after the call returns.
    int Checkouts(int index) const { return checkouts_.at(size_t(index)).load(); }
    int Checkins(int index) const { return checkins_.at(size_t(index)).load(); }
    int UnmatchedCheckins() const { return unmatched_checkins_.load(); } // zero or unknown records
    int Count(HostCall call) const { return counts_[size_t(call)].load(); }
    std::vector<CallEvent> Events() const;
    std::vector<LayerCheckout> LayerCheckouts() const;

    // Used by the host's callbacks.
    PF_Err OnCheckout(PF_ParamIndex index, A_long what_time, A_long time_step, A_u_long time_scale,
                      PF_ParamDef *param);
    PF_Err OnCheckin(PF_ParamDef *param);
    void Note(HostCall call, int index = -1, bool zero_record = false);
    void NoteLayerCheckout(const LayerCheckout &checkout);

private:
    TestHost &host_;
    Instance *instance_;
    std::shared_ptr<World> input_, output_;
    std::array<PF_ParamDef *, kMaxParams> param_ptrs_{};
    std::array<std::atomic<int>, kMaxParams> checkouts_{};
    std::array<std::atomic<int>, kMaxParams> checkins_{};
    std::atomic<int> unmatched_checkins_{0};
    std::array<std::atomic<int>, size_t(HostCall::Count)> counts_{};
    mutable std::mutex mutex_;
    std::map<const PF_ParamDef *, int> checked_out_; // record address → index
    std::vector<CallEvent> events_;
    std::vector<LayerCheckout> layer_checkouts_;
};

// The host's suite function tables; each host fills its own.
struct SuiteTables {
    SPBasicSuite basic{};
    PF_WorldSuite2 world{};
    PF_iterateFloatSuite2 iterate{};
    PF_HandleSuite2 handle{};
    PF_ANSICallbacksSuite1 ansi{};
};

class TestHost {
public:
    explicit TestHost(const std::string &plugin_path);
    // A host for entry points linked into the test itself.
    TestHost(PF_PluginDataEntryFunction2Ptr announce, PF_EffectMainPtr effect_main);
    ~TestHost();
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    // The one host alive in this process (callbacks without an effect
    // reference reach it here), or null.
    static TestHost *Active();

    // Failures go straight to faults(); withholding goes through Withhold so the
    // suite tables follow. Withhold before making the RenderCalls it should affect.
    Faults &faults() { return faults_; }
    void Withhold(HostCall call);
    void WithholdSuite(const std::string &name) { faults_.WithholdSuite(name); }

    // Calls PluginDataEntryFunction2 and records what it announces.
    PF_Err Announce();
    const Announcement &announcement() const { return announcement_; }

    // The plug-in's entry point itself, for calls with records of the caller's own.
    PF_EffectMainPtr effect_main() const { return effect_main_; }

    // EffectMain with the call's records; extra as the command needs.
    PF_Err Send(PF_Cmd cmd, RenderCall &call, void *extra = nullptr);
    PF_Err About(RenderCall &call) { return Send(PF_Cmd_ABOUT, call); }
    PF_Err GlobalSetup(RenderCall &call) { return Send(PF_Cmd_GLOBAL_SETUP, call); }
    PF_Err GlobalSetdown(RenderCall &call) { return Send(PF_Cmd_GLOBAL_SETDOWN, call); }
    // Starts the parameter list afresh with the input layer, then sends PARAMS_SETUP.
    PF_Err ParamsSetup(RenderCall &call);
    PF_Err PreRender(RenderCall &call) { return Send(PF_Cmd_SMART_PRE_RENDER, call, &call.pre_extra); }
    PF_Err SmartRender(RenderCall &call) { return Send(PF_Cmd_SMART_RENDER, call, &call.smart_extra); }

    // Index 0 is the host's input layer; then what add_param received.
    std::vector<ParamDefinition> params() const;
    void RecordParam(PF_ParamIndex index_passed, const PF_ParamDef &def);

    // Threads the float iteration splits rows over (1 keeps it on the caller).
    void SetIterateThreads(int threads) { iterate_threads_ = threads < 1 ? 1 : threads; }
    int iterate_threads() const { return iterate_threads_; }

    // Host handles still alive, and disposals of handles the host never made.
    long LiveHandles() const;
    long BadDisposals() const;
    // Suites acquired and not yet released, by name.
    long SuiteBalance(const std::string &name) const;

    SPBasicSuite *basic_suite() { return &tables_.basic; }
    const SuiteTables &tables() const { return tables_; }

    // Used by the host's callbacks.
    void RecordAnnouncement(const Announcement &a);
    void SuiteAcquired(const std::string &name, int delta);

private:
    std::unique_ptr<PluginLibrary> library_;
    PF_PluginDataEntryFunction2Ptr announce_ = nullptr;
    PF_EffectMainPtr effect_main_ = nullptr;
    Faults faults_;
    SuiteTables tables_;
    Announcement announcement_;
    mutable std::mutex mutex_;
    std::vector<ParamDefinition> params_;
    std::map<std::string, long> suite_balance_;
    std::atomic<int> iterate_threads_{4};
};

} // namespace corvane_test

/*
 * Holds the single active test host, the parameter values of an effect instance, and the per-call
 * records that carry a command into the plug-in. A TestHost loads or receives the entry points,
 * registers itself as the process's only active host and builds its suite tables; ParamsSetup and
 * RecordParam collect parameter definitions, which an Instance then copies as its values. A
 * RenderCall fills in_data for one command, points the parameter array at the instance's values,
 * and logs each checkout, checkin and noted host call under its mutex, so tests can read the
 * events afterwards. Faults withheld on the host show up in both the call records and the suite
 * tables.
 */
#include "corvane_test_host/TestHost.h"

#include "HostServices.h"

#include <cstring>
#include <stdexcept>

namespace corvane_test {
namespace {

// Only one host may be active at a time; constructors claim this slot with a compare-exchange and
// the destructor clears it.
std::atomic<TestHost *> g_active{nullptr};

std::string Copy(const char *s) { return s ? std::string(s) : std::string(); }

// Every byte of the record is compared, padding included, so a record counts as zero only if it
// was fully cleared.
bool AllZero(const PF_ParamDef &param) {
    const auto *p = reinterpret_cast<const unsigned char *>(&param);
    for (size_t i = 0; i < sizeof(param); ++i)
        if (p[i]) return false;
    return true;
}

} // namespace

// ---- Instance ----

Instance::Instance(const TestHost &host) {
    // Each value starts as a copy of the recorded definition, input layer at index 0 included; the
    // size limit is checked after copying, so too many parameters throw from the constructor.
    for (const ParamDefinition &d : host.params()) values_.push_back(d.def);
    if (values_.size() > kMaxParams) throw std::length_error("more parameters than the host holds");
}

// at() throws std::out_of_range for a negative index too, since a negative int becomes a huge
// size_t.
PF_ParamDef &Instance::Value(int index) { return values_.at(size_t(index)); }
const PF_ParamDef &Instance::Value(int index) const { return values_.at(size_t(index)); }

// The setters below go through this check, so writing a value of the wrong kind throws instead of
// writing into the wrong union member.
PF_ParamDef &Instance::Typed(int index, PF_ParamType type) {
    PF_ParamDef &v = Value(index);
    if (v.param_type != type)
        throw std::invalid_argument("parameter " + std::to_string(index) + " is of another kind");
    return v;
}

void Instance::SetFloat(int index, double value) { Typed(index, PF_Param_FLOAT_SLIDER).u.fs_d.value = value; }
void Instance::SetCheckbox(int index, bool on) { Typed(index, PF_Param_CHECKBOX).u.bd.value = on ? 1 : 0; }
void Instance::SetPopup(int index, A_long choice) { Typed(index, PF_Param_POPUP).u.pd.value = choice; }
void Instance::SetColor(int index, PF_Pixel color) { Typed(index, PF_Param_COLOR).u.cd.value = color; }

// ---- RenderCall ----

RenderCall::RenderCall(TestHost &host, Instance *instance) : host_(host), instance_(instance) {
    // Filled first, so the fields set below override whatever the records hold.
    FillCallRecords(host.faults(), *this);
    in_data.utils = &utils;
    // Iterate casts effect_ref back to a RenderCall to note the call, so it must point at this
    // object.
    in_data.effect_ref = this;
    // A withheld basic suite appears as a null pointer in in_data.
    in_data.pica_basicP = host.faults().IsWithheld(HostCall::BasicSuite) ? nullptr : host.basic_suite();
    in_data.version_major = 13;
    in_data.version_minor = 28;
    in_data.quality = 1;
    in_data.downsample_x = in_data.downsample_y = {1, 1};
    in_data.pixel_aspect_ratio = {1, 1};
    SetTime(0, 1, 24);
    if (instance_) {
        in_data.num_params = A_long(instance_->size());
        in_data.sequence_data = instance_->sequence_data;
        // The parameter pointers refer into the instance's values, so changes the plug-in makes
        // through them land in the instance.
        for (size_t i = 0; i < instance_->size(); ++i) param_ptrs_[i] = &instance_->Value(int(i));
    }
    // The extra records point at members of this same object.
    pre_extra = {&pre_input, &pre_output, &pre_callbacks};
    smart_extra = {&smart_input, &smart_callbacks};
}

void RenderCall::SetTime(A_long what_time, A_long time_step, A_u_long time_scale) {
    in_data.current_time = what_time;
    in_data.time_step = time_step;
    in_data.local_time_step = time_step;
    in_data.time_scale = time_scale;
}

namespace {
short BitDepth(Depth d) { return d == Depth::Bits8 ? 8 : d == Depth::Bits16 ? 16 : 32; }
} // namespace

// A null world clears the input but leaves the sizes and requests already written into in_data.
void RenderCall::SetInput(std::shared_ptr<World> world) {
    input_ = std::move(world);
    if (!input_) return;
    const PF_LRect bounds{0, 0, input_->width(), input_->height()};
    in_data.width = input_->width();
    in_data.height = input_->height();
    in_data.extent_hint = bounds;
    // The pre-render and smart-render requests both cover the whole input at its bit depth, for
    // example 16 for a Bits16 world.
    pre_input.output_request.rect = bounds;
    pre_input.output_request.channel_mask = 0xF;
    pre_input.bitdepth = BitDepth(input_->depth());
    smart_input.output_request = pre_input.output_request;
    smart_input.bitdepth = pre_input.bitdepth;
}

void RenderCall::SetOutput(std::shared_ptr<World> world) { output_ = std::move(world); }

PF_Err RenderCall::OnCheckout(PF_ParamIndex index, A_long what_time, A_long time_step,
                              A_u_long time_scale, PF_ParamDef *param) {
    // The tally and event are recorded before injection and validation, so failed checkouts are
    // still logged, and the per-index tally counts any index below kMaxParams even if the instance
    // has fewer parameters.
    ++counts_[size_t(HostCall::CheckoutParam)];
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({HostCall::CheckoutParam, index, false, what_time, time_step, time_scale});
    }
    if (index >= 0 && index < kMaxParams) ++checkouts_[size_t(index)];
    // The index is passed so an injected failure can target one parameter.
    if (const PF_Err err = Inject(HostCall::CheckoutParam, index)) return err;
    if (!instance_ || index < 0 || size_t(index) >= instance_->size()) return PF_Err_INVALID_INDEX;
    // Values do not vary over time here, so every time gets the same value.
    *param = instance_->Value(index);
    std::lock_guard<std::mutex> lock(mutex_);
    // Keyed by the record's address, so a second checkout into the same record overwrites the
    // earlier index.
    checked_out_[param] = index;
    return PF_Err_NONE;
}

PF_Err RenderCall::OnCheckin(PF_ParamDef *param) {
    int index = -1;
    // An all-zero record, or one whose address was never checked out, counts as unmatched and is
    // reported with index -1; a matched entry is removed, so a second checkin of the same record
    // is unmatched.
    const bool zero = AllZero(*param);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = checked_out_.find(param);
        if (it != checked_out_.end() && !zero) {
            index = it->second;
            checked_out_.erase(it);
        }
    }
    Note(HostCall::CheckinParam, index, zero);
    if (index >= 0) ++checkins_[size_t(index)];
    else ++unmatched_checkins_;
    return Inject(HostCall::CheckinParam, index);
}

// The tally is bumped before the lock is taken; only the event list is appended under the mutex.
void RenderCall::Note(HostCall call, int index, bool zero_record) {
    ++counts_[size_t(call)];
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({call, index, zero_record, 0, 0, 0});
}

void RenderCall::NoteLayerCheckout(const LayerCheckout &checkout) {
    std::lock_guard<std::mutex> lock(mutex_);
    layer_checkouts_.push_back(checkout);
}

// Returns a copy taken under the lock, so the caller reads it without holding the mutex.
std::vector<CallEvent> RenderCall::Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<LayerCheckout> RenderCall::LayerCheckouts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return layer_checkouts_;
}

// ---- TestHost ----

TestHost::TestHost(const std::string &plugin_path) {
    TestHost *none = nullptr;
    // The slot is claimed before loading, and a constructor that throws runs no destructor, so the
    // catch below must release it by hand.
    if (!g_active.compare_exchange_strong(none, this))
        throw std::logic_error("another test host is alive in this process");
    try {
        library_ = OpenPluginLibrary(plugin_path);
        announce_ = reinterpret_cast<PF_PluginDataEntryFunction2Ptr>(
            library_->Symbol("PluginDataEntryFunction2"));
        effect_main_ = reinterpret_cast<PF_EffectMainPtr>(library_->Symbol("EffectMain"));
        if (!announce_ || !effect_main_)
            throw std::runtime_error("plug-in " + plugin_path + " lacks an entry point");
    } catch (...) {
        g_active = nullptr;
        throw;
    }
    // Tables are built only once loading has succeeded.
    FillSuiteTables(faults_, tables_);
}

// Takes the entry points directly, so no library is loaded and library_ stays empty.
TestHost::TestHost(PF_PluginDataEntryFunction2Ptr announce, PF_EffectMainPtr effect_main)
    : announce_(announce), effect_main_(effect_main) {
    TestHost *none = nullptr;
    if (!g_active.compare_exchange_strong(none, this))
        throw std::logic_error("another test host is alive in this process");
    FillSuiteTables(faults_, tables_);
}

TestHost::~TestHost() {
    // The library is unloaded before the slot is freed, so a new host cannot be constructed while
    // the old plug-in is still loaded.
    library_.reset();
    g_active = nullptr;
}

TestHost *TestHost::Active() { return g_active.load(); }

// The tables are rebuilt in place, so suite pointers acquired earlier also see the withheld slot
// as null; call records already filled are not touched.
void TestHost::Withhold(HostCall call) {
    faults_.Withhold(call);
    FillSuiteTables(faults_, tables_);
}

PF_Err TestHost::Announce() {
    // The host passes itself as the callback's data pointer.
    return announce_(this, &PluginDataCallback, basic_suite(), "Corvane test host", "1.0");
}

// The call count survives the overwrite, so repeated announcements are counted while only the
// latest details are kept.
void TestHost::RecordAnnouncement(const Announcement &a) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int calls = announcement_.calls + 1;
    announcement_ = a;
    announcement_.calls = calls;
}

PF_Err TestHost::Send(PF_Cmd cmd, RenderCall &call, void *extra) {
    // Commands sent without an output world pass a null output.
    PF_LayerDef *output = call.output() ? call.output()->def() : nullptr;
    return effect_main_(cmd, &call.in_data, &call.out_data, call.params(), output, extra);
}

// The list is reset and seeded with the input layer at index 0 before the plug-in runs, so the
// parameters it adds are recorded after it.
PF_Err TestHost::ParamsSetup(RenderCall &call) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        params_.clear();
        ParamDefinition input;
        input.def.param_type = PF_Param_LAYER;
        params_.push_back(input);
    }
    return Send(PF_Cmd_PARAMS_SETUP, call);
}

std::vector<ParamDefinition> TestHost::params() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return params_;
}

void TestHost::RecordParam(PF_ParamIndex index_passed, const PF_ParamDef &def) {
    ParamDefinition d;
    d.index_passed = index_passed;
    d.def = def;
    // Label and choice text are copied into strings and the pointers cleared, so stored
    // definitions keep no pointer into the plug-in's memory.
    if (def.param_type == PF_Param_CHECKBOX) {
        d.checkbox_label = Copy(def.u.bd.u.nameptr);
        d.def.u.bd.u.nameptr = nullptr;
    } else if (def.param_type == PF_Param_POPUP) {
        d.popup_choices = Copy(def.u.pd.u.namesptr);
        d.def.u.pd.u.namesptr = nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    params_.push_back(std::move(d));
}

long TestHost::LiveHandles() const { return LiveHandleCount(); }
long TestHost::BadDisposals() const { return BadDisposalCount(); }

// A name never acquired or released has balance 0.
long TestHost::SuiteBalance(const std::string &name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = suite_balance_.find(name);
    return it == suite_balance_.end() ? 0 : it->second;
}

void TestHost::SuiteAcquired(const std::string &name, int delta) {
    std::lock_guard<std::mutex> lock(mutex_);
    suite_balance_[name] += delta;
}

} // namespace corvane_test

// The effect's own source compiled into the test, so that its file-local
// registry, handlers and transfer functions can be watched from inside while
// the test host serves it.
#include "../Corvane/Corvane.cpp"

#include "pipeline_support.h"

#include <glbinding/AbstractFunction.h>
#include <glbinding/Binding.h>
#include <glbinding/CallbackMask.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/callbacks.h>
#include <glbinding/gl/gl.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace pipeline_test;

namespace {

// One thread that runs the given jobs one at a time, so that a test can come
// back to the same host thread between steps.
class Worker {
public:
    Worker() : thread_([this] { Loop(); }) {}
    ~Worker() {
        Run(nullptr);
        thread_.join();
    }
    // Runs job on the worker and waits for it; null ends the worker.
    void Run(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = std::move(job);
        pending_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !pending_; });
    }

private:
    void Loop() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return pending_; });
            std::function<void()> job = std::move(job_);
            const bool stop = !job;
            if (job) job();
            pending_ = false;
            changed_.notify_all();
            if (stop) return;
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    std::thread thread_;
};

// The host over the entry points compiled into this test.
class InternalTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderCall params(host);
        ASSERT_EQ(host.ParamsSetup(params), PF_Err_NONE);
        instance = std::make_unique<Instance>(host);
        instance->SetCheckbox(PARAM_SHOW_MASK, false);
        instance->SetCheckbox(PARAM_ALPHA_LAYER, false);
    }
    void TearDown() override { EXPECT_EQ(SetDownEffect(), PF_Err_NONE); }

    PF_Err SetUpEffect() {
        RenderCall call(host);
        return host.GlobalSetup(call);
    }
    PF_Err SetDownEffect() {
        RenderCall call(host);
        return host.GlobalSetdown(call);
    }
    std::unique_ptr<RenderCall> Frame(A_long width, A_long height, Depth depth, unsigned seed = 1) {
        auto call = std::make_unique<RenderCall>(host, instance.get());
        auto input = std::make_shared<World>(width, height, depth, 32);
        FillOpaque(*input, seed);
        call->SetInput(input);
        call->SetOutput(OutputWorld(width, height, depth));
        return call;
    }
    PF_Err Render(A_long width = 32, A_long height = 24, Depth depth = Depth::Bits8) {
        auto call = Frame(width, height, depth);
        return host.SmartRender(*call);
    }
    void FailNext(HostCall which, long k, PF_Err code) {
        host.faults().FailCall(which, host.faults().Calls(which) + k, code);
    }

    TestHost host{&PluginDataEntryFunction2, &EffectMain};
    std::unique_ptr<Instance> instance;
};

int StartupReports(const std::string &out) {
    int n = 0;
    for (size_t at = out.find("OpenGL Version:"); at != std::string::npos; at = out.find("OpenGL Version:", at + 1))
        ++n;
    return n;
}

// Textures in the object space of the calling thread's current context.
int LiveTextures() {
    int n = 0;
    for (gl::GLuint name = 1; name < 256; ++name)
        if (gl::glIsTexture(name) == gl::GL_TRUE) ++n;
    return n;
}

} // namespace

TEST(DetectionQuality, PopupValuesGiveTheirSteps) {
    const std::pair<PF_ParamValue, int> table[] = {{1, 2},  {2, 4}, {3, 8},  {4, 16},      {5, 32},
                                                   {6, 64}, {0, 8}, {7, 8}, {-1, 8}, {1000, 8}};
    for (auto [value, step] : table) EXPECT_EQ(corvane::DetectionQualityStep(value), step) << value;
}

// The step reaches the render values from the checked-out popup record.
TEST(DetectionQuality, RenderValuesCarryTheStep) {
    for (auto [value, step] : {std::pair<PF_ParamValue, int>{1, 2}, {6, 64}, {9, 8}}) {
        PF_ParamDef params[PARAM_COUNT];
        std::memset(params, 0, sizeof params);
        params[PARAM_DETECTION_QUALITY].u.pd.value = value;
        EXPECT_EQ(corvane::TakeRenderValues(params).samplingStep, step) << value;
    }
}

// Colours as given, sliders narrowed, any nonzero checkbox on, popups less one
// without clamping.
TEST(RenderValues, TakenAsTheirKindsSay) {
    PF_ParamDef params[PARAM_COUNT];
    std::memset(params, 0, sizeof params);
    params[PARAM_KEY_COLOR].u.cd.value = {12, 34, 56, 78};
    params[PARAM_THRESHOLD].u.fs_d.value = 0.1;
    params[PARAM_SHOW_MASK].u.bd.value = 7;
    params[PARAM_ALPHA_LAYER].u.bd.value = 0;
    params[PARAM_MARKER_TYPE].u.pd.value = 0;
    params[PARAM_CONNECTION_TYPE].u.pd.value = 9;
    params[PARAM_LINE_COLOR].u.cd.value = {1, 2, 3, 4};
    params[PARAM_LINE_OPACITY].u.fs_d.value = 0.25;
    const corvane::RenderValues v = corvane::TakeRenderValues(params);
    EXPECT_EQ(v.keyColor.alpha, 12);
    EXPECT_EQ(v.keyColor.red, 34);
    EXPECT_EQ(v.keyColor.green, 56);
    EXPECT_EQ(v.keyColor.blue, 78);
    EXPECT_EQ(v.threshold, 0.1f);
    EXPECT_TRUE(v.showMask);
    EXPECT_FALSE(v.alphaLayer);
    EXPECT_EQ(v.markerType, -1);
    EXPECT_EQ(v.connectionType, 8);
    EXPECT_EQ(v.lineColor.blue, 4);
    EXPECT_EQ(v.lineOpacity, 0.25f);
    EXPECT_EQ(v.samplingStep, 8); // popup 0 is no choice
}

// ---- registry ----

TEST_F(InternalTest, ThreadsGetIndicesInTheOrderOfTheirFirstLookup) {
    std::vector<std::shared_ptr<AESDK_OpenGL_EffectRenderData>> seen;
    for (int i = 0; i < 3; ++i) {
        std::thread([&, i] {
            EXPECT_EQ(t_thread, -1);
            auto first = GetCurrentRenderContext();
            EXPECT_EQ(t_thread, i);
            EXPECT_EQ(GetCurrentRenderContext(), first);
            EXPECT_FALSE(first->contextStarted); // made, not started
            seen.push_back(first);
        }).join();
    }
    std::lock_guard<std::recursive_mutex> lock(S_mutex);
    ASSERT_EQ(S_render_contexts.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(S_render_contexts.at(i), seen[size_t(i)]);
    EXPECT_EQ(S_cnt.load(), 3);
}

// A thread's second frame uses the render data of its first and starts no
// context; after tear-down and a new set-up the thread keeps its index and
// gets a new render data; a thread new to rendering takes the next index.
TEST_F(InternalTest, RenderDataLivesFromFirstFrameToTeardown) {
    ASSERT_EQ(SetUpEffect(), PF_Err_NONE);
    Worker a;
    int index = -1;
    std::weak_ptr<AESDK_OpenGL_EffectRenderData> first;
    void *firstContext = nullptr;
    a.Run([&] {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Render(), PF_Err_NONE);
        EXPECT_EQ(StartupReports(::testing::internal::GetCapturedStdout()), 1);
        index = t_thread;
        first = S_render_contexts.at(index);
        firstContext = first.lock()->eglContext;
        EXPECT_TRUE(first.lock()->contextStarted);

        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Render(48, 40, Depth::Float32), PF_Err_NONE);
        EXPECT_EQ(StartupReports(::testing::internal::GetCapturedStdout()), 0);
        EXPECT_EQ(t_thread, index);
        EXPECT_EQ(S_render_contexts.at(index), first.lock());
        EXPECT_EQ(first.lock()->eglContext, firstContext);
    });
    EXPECT_EQ(index, 0);

    ASSERT_EQ(SetDownEffect(), PF_Err_NONE);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(S_render_contexts.empty());
    EXPECT_EQ(S_DErova_EffectCommonData, nullptr);
    ASSERT_EQ(SetUpEffect(), PF_Err_NONE);

    a.Run([&] {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Render(), PF_Err_NONE);
        EXPECT_EQ(StartupReports(::testing::internal::GetCapturedStdout()), 1);
        EXPECT_EQ(t_thread, index);
        ASSERT_EQ(S_render_contexts.count(index), 1u);
        EXPECT_TRUE(S_render_contexts.at(index)->contextStarted);
    });
    Worker b;
    b.Run([&] {
        EXPECT_EQ(Render(), PF_Err_NONE);
        EXPECT_EQ(t_thread, index + 1);
    });
    EXPECT_EQ(S_render_contexts.size(), 2u);
}

TEST_F(InternalTest, SecondSetupReplacesAndReleasesTheFirst) {
    ASSERT_EQ(SetUpEffect(), PF_Err_NONE);
    std::weak_ptr<AESDK_OpenGL_EffectCommonData> first = S_DErova_EffectCommonData;
    ASSERT_NE(first.lock()->eglContext, nullptr);
    ASSERT_EQ(SetUpEffect(), PF_Err_NONE);
    EXPECT_TRUE(first.expired());
    ASSERT_NE(S_DErova_EffectCommonData, nullptr);
    EXPECT_NE(S_DErova_EffectCommonData->eglContext, nullptr);
    EXPECT_EQ(Render(), PF_Err_NONE); // the new one serves as share source
}

TEST_F(InternalTest, SetdownWithoutSetupSucceeds) {
    EXPECT_EQ(SetDownEffect(), PF_Err_NONE);
    EXPECT_EQ(S_DErova_EffectCommonData, nullptr);
    EXPECT_TRUE(S_render_contexts.empty());
}

// The textures the render data holds, each counted once.
int OwnTextures(const AESDK_OpenGL_EffectRenderData &d) {
    int n = 0;
    for (gl::GLuint name : {d.outputTexture, d.keyMaskTexture, d.digitAtlasTexture, d.keyDistanceTexture, d.keyRowsTexture,
                            d.keyColumnsTexture, d.inputTexture, d.readbackTexture8, d.readbackTexture16})
        n += name != 0;
    return n;
}

// Frames, failed ones too, leave no texture in the render context but the
// render data's own, which are kept for the next frame of the same size. The
// thread's next frame uses the same render data.
TEST_F(InternalTest, FailedFramesLeaveOnlyTheRenderDatasTextures) {
    ASSERT_EQ(SetUpEffect(), PF_Err_NONE);
    // Live textures, or -1 when some are not the render data's.
    auto texturesNow = [] {
        SaveRestoreOGLContext guard;
        auto &data = *S_render_contexts.at(t_thread);
        data.SetPluginContext();
        const int live = LiveTextures();
        return live == OwnTextures(data) ? live : -1;
    };
    ASSERT_EQ(Render(), PF_Err_NONE);
    const auto renderData = S_render_contexts.at(t_thread);
    // Output, key mask, atlas, the blur's three, input, 8-bit read-back.
    EXPECT_EQ(texturesNow(), 8);

    FailNext(HostCall::NewHandle, 1, 1);
    EXPECT_EQ(Render(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(texturesNow(), 8);

    FailNext(HostCall::Iterate, 2, PF_Err_INTERNAL_STRUCT_DAMAGED); // the float read-back
    EXPECT_EQ(Render(32, 24, Depth::Float32), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(texturesNow(), 8);

    FailNext(HostCall::Iterate, 1, PF_Err_INTERNAL_STRUCT_DAMAGED); // the float upload
    EXPECT_EQ(Render(32, 24, Depth::Float32), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(texturesNow(), 8);

    auto call = Frame(32, 24, Depth::Bits16, 6);
    call->input()->set_format(0x7a7a7a7a);
    EXPECT_EQ(host.SmartRender(*call), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(texturesNow(), 8);

    auto good = Frame(32, 24, Depth::Bits16, 8);
    ASSERT_EQ(host.SmartRender(*good), PF_Err_NONE);
    EXPECT_EQ(S_render_contexts.at(t_thread), renderData);
    EXPECT_EQ(RowPixels(*good->output(), 9, 32), RowPixels(*good->input(), 9, 32));
    EXPECT_EQ(texturesNow(), 9); // and the 16-bit read-back
}

// Calls of a few OpenGL functions through the binding library, in the order
// made, on one render data's context. The binding library hands each call to
// a hook first (or, for a function the driver lacks, to its stand-in hook).
class GLCallLog {
public:
    explicit GLCallLog(AESDK_OpenGL_EffectRenderData &renderData) : renderData_(renderData) {
        glbinding::setBeforeCallback([](const glbinding::FunctionCall &call) { Record(call.function->name()); });
        glbinding::setUnresolvedCallback([](const glbinding::AbstractFunction &f) { Record(f.name()); });
        SetMasks(glbinding::CallbackMask::Before | glbinding::CallbackMask::Unresolved);
    }
    ~GLCallLog() {
        SetMasks(glbinding::CallbackMask::None);
        glbinding::setBeforeCallback({});
        glbinding::setUnresolvedCallback({});
    }
    GLCallLog(const GLCallLog &) = delete;
    GLCallLog &operator=(const GLCallLog &) = delete;

    static std::vector<std::string> TakeCalls() { return std::exchange(Calls(), {}); }

private:
    // The masks live in the command state of the render data's context.
    void SetMasks(glbinding::CallbackMask mask) {
        SaveRestoreOGLContext guard;
        renderData_.SetPluginContext();
        for (glbinding::AbstractFunction *f :
             {static_cast<glbinding::AbstractFunction *>(&glbinding::Binding::DrawArrays),
              static_cast<glbinding::AbstractFunction *>(&glbinding::Binding::ReadPixels),
              static_cast<glbinding::AbstractFunction *>(&glbinding::Binding::FrameTerminatorGREMEDY)})
            f->setCallbackMask(mask);
    }
    static std::vector<std::string> &Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static void Record(const char *name) { Calls().push_back(name); }

    AESDK_OpenGL_EffectRenderData &renderData_;
};

// A frame leaves no OpenGL error pending on its context, with or without
// boxes: the next frame's detection would take one for a failed read-back and
// draw no boxes.
TEST_F(InternalTest, FramesLeaveNoErrorPending) {
    ASSERT_EQ(SetUpEffect(), PF_Err_NONE);
    const PF_Pixel keyed = {255, 0, 0, 255};
    for (int frame = 0; frame < 4; ++frame) {
        auto call = Frame(32, 24, Depth::Bits8, 3);
        if (frame >= 2) { // a keyed square, so the overlay draws its boxes
            instance->SetColor(PARAM_KEY_COLOR, keyed);
            for (A_long y = 6; y < 16; ++y)
                for (A_long x = 10; x < 20; ++x) call->input()->At8(x, y) = keyed;
        }
        ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
        const auto renderData = S_render_contexts.at(t_thread);
        SaveRestoreOGLContext guard;
        renderData->SetPluginContext();
        EXPECT_EQ(gl::glGetError(), gl::GL_NO_ERROR) << "after frame " << frame;
    }
}

// A render context that reports GL_GREMEDY_frame_terminator gets exactly one
// terminator per frame, after the last draw and before the read-back; one
// that does not gets none. Mesa reports no such extension, so the test gives
// it to the thread's render data after its context has started.
TEST_F(InternalTest, OneFrameTerminatorPerFrameWhenTheContextReportsIt) {
    ASSERT_EQ(SetUpEffect(), PF_Err_NONE);
    ASSERT_EQ(Render(), PF_Err_NONE);
    const auto renderData = S_render_contexts.at(t_thread);
    ASSERT_EQ(renderData->glExtensions.count(gl::GLextension::GL_GREMEDY_frame_terminator), 0u);

    GLCallLog log(*renderData);
    ASSERT_EQ(Render(), PF_Err_NONE);
    const std::vector<std::string> frame = GLCallLog::TakeCalls();
    ASSERT_GE(frame.size(), 3u);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "glFrameTerminatorGREMEDY"), 0);
    EXPECT_EQ(frame.back(), "glReadPixels"); // the read-back comes last
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "glReadPixels"), 2); // detection and read-back

    renderData->glExtensions.insert(gl::GLextension::GL_GREMEDY_frame_terminator);
    std::vector<std::string> terminated = frame;
    terminated.insert(terminated.end() - 1, "glFrameTerminatorGREMEDY");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Render(), PF_Err_NONE);
        EXPECT_EQ(GLCallLog::TakeCalls(), terminated) << "frame " << i;
    }
}

// ---- upload, on a render context of its own ----

class UploadTest : public InternalTest {
protected:
    void SetUp() override {
        InternalTest::SetUp();
        guard = std::make_unique<SaveRestoreOGLContext>();
        AESDK_OpenGL_Startup(renderData, nullptr);
        call = std::make_unique<RenderCall>(host, instance.get());
        suites = std::make_unique<AEGP_SuiteHandler>(call->in_data.pica_basicP);
    }
    void TearDown() override {
        suites.reset();
        guard.reset();
        InternalTest::TearDown();
    }

    // Texture level 0 as RGBA floats.
    std::vector<float> Texels(gl::GLuint texture, A_long width, A_long height) {
        std::vector<float> texels(size_t(width) * size_t(height) * 4);
        gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
        gl::glGetTexImage(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA, gl::GL_FLOAT, texels.data());
        gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
        return texels;
    }
    void ExpectCleanState() {
        gl::GLint rowLength = -1, bound = -1;
        gl::glGetIntegerv(gl::GL_UNPACK_ROW_LENGTH, &rowLength);
        gl::glGetIntegerv(gl::GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(rowLength, 0);
        EXPECT_EQ(bound, 0);
    }
    // Readies the frame objects for w's size, as a render does, and uploads w.
    gl::GLuint Upload(World &w) {
        AESDK_OpenGL_InitResources(renderData, uint16_t(w.width()), uint16_t(w.height()));
        gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
        texturesBefore = LiveTextures();
        return corvane::UploadTexture(renderData, *suites, w.format(), w.def(), w.def(), &call->in_data,
                                      pixelSize, pixelType, multiplier);
    }

    std::unique_ptr<SaveRestoreOGLContext> guard;
    AESDK_OpenGL_EffectRenderData renderData;
    std::unique_ptr<RenderCall> call;
    std::unique_ptr<AEGP_SuiteHandler> suites;
    size_t pixelSize = 99;
    gl::GLenum pixelType = gl::GL_BYTE;
    float multiplier = -1.0f;
    int texturesBefore = 0; // before the last upload
};

TEST_F(UploadTest, SixteenBitWhiteArrivesAsHalfWithTheMultiplier) {
    World w(5, 3, Depth::Bits16, 24);
    std::memset(w.bytes().data(), 0xFF, w.bytes().size()); // padding that would show
    for (A_long y = 0; y < 3; ++y)
        for (A_long x = 0; x < 5; ++x) w.At16(x, y) = {32768, 32768, 32768, 32768};
    const gl::GLuint texture = Upload(w);
    ASSERT_NE(texture, 0u);
    ExpectCleanState();
    uint32_t bits = 0;
    std::memcpy(&bits, &multiplier, sizeof bits);
    EXPECT_EQ(bits, 0x3FFFFF00u);
    EXPECT_EQ(multiplier, 1.999969482421875f);
    EXPECT_EQ(pixelSize, 8u);
    EXPECT_EQ(pixelType, gl::GL_UNSIGNED_SHORT);
    for (float t : Texels(texture, 5, 3)) {
        EXPECT_FLOAT_EQ(t, float(32768.0 / 65535.0));
        EXPECT_FLOAT_EQ(t * multiplier, 1.0f);
    }
}

// Padded 8-bit rows and a float world whose pitch is not its width: each
// texel holds the host pixel's channels in memory order.
TEST_F(UploadTest, TexelsHoldTheHostChannelsInMemoryOrder) {
    World w8(3, 2, Depth::Bits8, 8);
    std::memset(w8.bytes().data(), 0x11, w8.bytes().size());
    for (A_long y = 0; y < 2; ++y)
        for (A_long x = 0; x < 3; ++x) w8.At8(x, y) = {uint8_t(200 + x), uint8_t(10 * y), uint8_t(x), 255};
    gl::GLuint texture = Upload(w8);
    EXPECT_EQ(multiplier, 1.0f);
    EXPECT_EQ(pixelSize, 4u);
    EXPECT_EQ(pixelType, gl::GL_UNSIGNED_BYTE);
    ExpectCleanState();
    std::vector<float> t = Texels(texture, 3, 2);
    for (A_long y = 0; y < 2; ++y)
        for (A_long x = 0; x < 3; ++x) {
            const float *texel = &t[size_t(y * 3 + x) * 4];
            const PF_Pixel8 p = w8.At8(x, y);
            EXPECT_FLOAT_EQ(texel[0], p.alpha / 255.0f);
            EXPECT_FLOAT_EQ(texel[1], p.red / 255.0f);
            EXPECT_FLOAT_EQ(texel[2], p.green / 255.0f);
            EXPECT_FLOAT_EQ(texel[3], p.blue / 255.0f);
        }

    World wf(3, 2, Depth::Float32, 40);
    for (A_long y = 0; y < 2; ++y)
        for (A_long x = 0; x < 3; ++x) wf.AtF(x, y) = {0.25f * x, 1.5f, -0.5f, float(y)};
    texture = Upload(wf);
    EXPECT_EQ(multiplier, 1.0f);
    EXPECT_EQ(pixelSize, 16u);
    EXPECT_EQ(pixelType, gl::GL_FLOAT);
    ExpectCleanState();
    t = Texels(texture, 3, 2);
    for (A_long y = 0; y < 2; ++y)
        for (A_long x = 0; x < 3; ++x)
            EXPECT_EQ(std::memcmp(&t[size_t(y * 3 + x) * 4], &wf.AtF(x, y), 16), 0) << x << "," << y;
}

// A format of none of the three depths: 516, no texture made, and the
// reported size and type as before the call.
TEST_F(UploadTest, UnsupportedFormatMakesNoTexture) {
    World w(4, 4, Depth::Bits8);
    w.set_format(PF_PixelFormat_INVALID);
    try {
        Upload(w);
        ADD_FAILURE() << "no error";
    } catch (PF_Err err) {
        EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
    }
    EXPECT_EQ(multiplier, 1.0f);
    EXPECT_EQ(pixelSize, 99u);
    EXPECT_EQ(pixelType, gl::GL_BYTE);
    ExpectCleanState();
    EXPECT_EQ(LiveTextures(), texturesBefore);
}

TEST_F(UploadTest, FailedFloatIterationMakesNoTexture) {
    World w(4, 4, Depth::Float32);
    FailNext(HostCall::Iterate, 1, PF_Err_INTERNAL_STRUCT_DAMAGED);
    try {
        Upload(w);
        ADD_FAILURE() << "no error";
    } catch (PF_Err err) {
        EXPECT_EQ(err, PF_Err_INTERNAL_STRUCT_DAMAGED);
    }
    ExpectCleanState();
    EXPECT_EQ(LiveTextures(), texturesBefore);
}

// Frames of one size fill the render data's input texture and reuse the float
// staging memory; nothing is made per frame.
TEST_F(UploadTest, FramesOfOneSizeReuseTheTextureAndStaging) {
    World first(6, 5, Depth::Float32, 8);
    const gl::GLuint texture = Upload(first);
    EXPECT_EQ(texture, renderData.inputTexture);
    const PF_PixelFloat *staging = renderData.floatStaging.data();
    ASSERT_NE(staging, nullptr);

    World second(6, 5, Depth::Float32, 8);
    for (A_long y = 0; y < 5; ++y)
        for (A_long x = 0; x < 6; ++x) second.AtF(x, y) = {1.0f, 0.125f * x, 0.25f * y, 0.5f};
    EXPECT_EQ(Upload(second), texture);
    EXPECT_EQ(renderData.floatStaging.data(), staging);
    EXPECT_EQ(LiveTextures(), texturesBefore);
    const std::vector<float> t = Texels(texture, 6, 5);
    EXPECT_EQ(std::memcmp(&t[size_t(4 * 6 + 5) * 4], &second.AtF(5, 4), 16), 0);

    World eightBit(6, 5, Depth::Bits8);
    EXPECT_EQ(Upload(eightBit), texture);
    EXPECT_EQ(LiveTextures(), texturesBefore);
}

// ---- read-back of 8- and 16-bit frames from their integer targets ----

// The swizzle pass of channel values into the float target read back as
// pixelType, and into the depth's integer target read back the same way: the
// same bytes. Every value sits in red, green and blue of an opaque pixel.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> SwizzleBothWays(AESDK_OpenGL_EffectRenderData &rd,
                                                                      const std::vector<float> &values,
                                                                      gl::GLenum pixelType, float multiplier) {
    const int width = 256;
    const int height = int((values.size() + width - 1) / width);
    std::vector<float> texels(size_t(width) * height * 4, 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        // Green and blue take the values in other orders, so each channel meets its neighbours.
        texels[i * 4 + 0] = values[i];
        texels[i * 4 + 1] = values[values.size() - 1 - i];
        texels[i * 4 + 2] = values[(i * 7) % values.size()];
        texels[i * 4 + 3] = 1.0f;
    }
    AESDK_OpenGL_InitResources(rd, uint16_t(width), uint16_t(height));
    gl::glBindTexture(gl::GL_TEXTURE_2D, rd.outputTexture);
    gl::glTexSubImage2D(gl::GL_TEXTURE_2D, 0, 0, 0, width, height, gl::GL_RGBA, gl::GL_FLOAT, texels.data());
    gl::glViewport(0, 0, width, height);
    const size_t bytes = size_t(width) * height * (pixelType == gl::GL_UNSIGNED_BYTE ? 4 : 8);
    std::vector<uint8_t> viaFloat(bytes), viaInteger(bytes);
    const corvane::RenderDataPtr unowned(corvane::RenderDataPtr(), &rd);
    for (auto [target, out] : {std::pair{rd.inputTexture, &viaFloat},
                               std::pair{corvane::SwizzleTarget(rd, pixelType), &viaInteger}}) {
        AESDK_OpenGL_MakeReadyToRender(rd, target);
        // Dithering is on in a new context; a renderer that dithers would
        // move the integer targets' values by a code.
        gl::glEnable(gl::GL_DITHER);
        corvane::SwizzleGL(unowned, width, height, rd.outputTexture, multiplier);
        EXPECT_EQ(gl::glIsEnabled(gl::GL_DITHER), gl::GL_FALSE);
        gl::glReadBuffer(gl::GL_COLOR_ATTACHMENT0);
        gl::glReadPixels(0, 0, width, height, gl::GL_RGBA, pixelType, out->data());
    }
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
    return {viaFloat, viaInteger};
}

// Every 8-bit code, every half-way point between two and the floats just
// beside it, and values outside 0 to 1.
TEST_F(UploadTest, EightBitTargetGivesTheFloatTargetsBytes) {
    std::vector<float> values{-0.25f, 1.25f};
    for (int k = 0; k <= 255; ++k) {
        values.push_back(float(k) / 255.0f);
        if (k == 255) break;
        const float half = (float(k) + 0.5f) / 255.0f;
        for (float v : {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)}) values.push_back(v);
    }
    const auto [viaFloat, viaInteger] = SwizzleBothWays(renderData, values, gl::GL_UNSIGNED_BYTE, 1.0f);
    EXPECT_EQ(viaInteger, viaFloat);
    EXPECT_EQ(viaInteger[0], 255); // alpha of an opaque pixel
    EXPECT_EQ(viaInteger[4 * 6 + 1], 1);   // red of value 1/255
}

// A 16-bit ramp through the multiplier, 0 to 65535 (32768 is host white), with
// the half-way points.
TEST_F(UploadTest, SixteenBitTargetGivesTheFloatTargetsBytes) {
    const float multiplier = 65535.0f / 32768.0f;
    std::vector<float> values;
    for (int u = 0; u <= 65535; ++u) {
        values.push_back(float(u) / 65535.0f * multiplier);
        if (u < 65535) values.push_back((float(u) + 0.5f) / 65535.0f * multiplier);
    }
    const auto [viaFloat, viaInteger] = SwizzleBothWays(renderData, values, gl::GL_UNSIGNED_SHORT, multiplier);
    EXPECT_EQ(viaInteger, viaFloat);
    auto red = [&viaInteger = viaInteger](size_t i) {
        uint16_t v = 0;
        std::memcpy(&v, &viaInteger[i * 8 + 2], 2);
        return v;
    };
    uint16_t alpha = 0;
    std::memcpy(&alpha, &viaInteger[0], 2);
    EXPECT_EQ(alpha, 32768); // 1.0 over the multiplier
    EXPECT_EQ(red(2 * 32768), 32768);
    EXPECT_EQ(red(2 * 65535), 65535);
}

// The copy callbacks never reach beyond the buffer of the refcon's world, as a
// host iterating over a larger output world would ask them to.
TEST(FloatCopy, CallbacksStayWithinTheRefconWorld) {
    World w(2, 2, Depth::Float32);
    std::vector<PF_PixelFloat> buffer(5, PF_PixelFloat{9, 9, 9, 9}); // one guard element
    corvane::FloatCopyRefcon refcon{buffer.data(), w.def()};
    PF_PixelFloat in{1, 2, 3, 4}, out{7, 7, 7, 7};
    EXPECT_EQ(corvane::CopyPixelFloatIn(&refcon, 1, 1, &in, &out), PF_Err_NONE);
    EXPECT_EQ(buffer[3].blue, 4);
    EXPECT_EQ(out.alpha, 7); // the destination is not written
    EXPECT_EQ(corvane::CopyPixelFloatIn(&refcon, 2, 1, &in, &out), PF_Err_NONE);
    EXPECT_EQ(corvane::CopyPixelFloatIn(&refcon, 0, 2, &in, &out), PF_Err_NONE);
    EXPECT_EQ(buffer[4].alpha, 9);
    EXPECT_EQ(corvane::CopyPixelFloatOut(&refcon, 1, 1, nullptr, &out), PF_Err_NONE);
    EXPECT_EQ(out.green, 3);
    PF_PixelFloat untouched{5, 5, 5, 5};
    EXPECT_EQ(corvane::CopyPixelFloatOut(&refcon, 2, 0, nullptr, &untouched), PF_Err_NONE);
    EXPECT_EQ(untouched.red, 5);
}

// ---- the mask pass inside the effect's own frame ----

namespace {

constexpr PF_Pixel kMaskKey{255, 12, 200, 34}; // alpha, red, green, blue
constexpr float kMaskThreshold = 37.5f;
constexpr A_long kMaskWidth = 40, kMaskHeight = 32;

// Inside the rectangle (8, 6)-(27, 21) the picture is the key colour at the
// world's depth, elsewhere reds of varied shade far from it.
bool InKeyedRect(A_long x, A_long y) { return x >= 8 && x < 28 && y >= 6 && y < 22; }

void PaintKeyedRect(World &w) {
    for (A_long y = 0; y < w.height(); ++y)
        for (A_long x = 0; x < w.width(); ++x) {
            const PF_Pixel c = InKeyedRect(x, y) ? kMaskKey
                                                 : PF_Pixel{255, A_u_char(180 + x), A_u_char(3 * y), A_u_char(x + y)};
            if (w.depth() == Depth::Bits8) {
                w.At8(x, y) = c;
            } else {
                auto s = [](A_u_char v) { return A_u_short(std::lround(v * 32768.0 / 255.0)); };
                w.At16(x, y) = {32768, s(c.red), s(c.green), s(c.blue)};
            }
        }
}

class MaskPassFrameTest : public InternalTest {
protected:
    void SetUp() override {
        InternalTest::SetUp();
        ASSERT_EQ(SetUpEffect(), PF_Err_NONE);
        instance->SetColor(PARAM_KEY_COLOR, kMaskKey);
        instance->SetFloat(PARAM_THRESHOLD, kMaskThreshold);
    }

    // Renders a frame whose picture keys inside the rectangle; the call stays
    // for its output.
    std::unique_ptr<RenderCall> RenderKeyed(Depth depth, bool showMask, bool alphaLayer) {
        instance->SetCheckbox(PARAM_SHOW_MASK, showMask);
        instance->SetCheckbox(PARAM_ALPHA_LAYER, alphaLayer);
        auto call = Frame(kMaskWidth, kMaskHeight, depth, 3);
        PaintKeyedRect(*call->input());
        EXPECT_EQ(host.SmartRender(*call), PF_Err_NONE);
        return call;
    }

    // Runs job with this thread's render data current.
    void WithRenderData(const std::function<void(AESDK_OpenGL_EffectRenderData &)> &job) {
        SaveRestoreOGLContext guard;
        auto &data = *S_render_contexts.at(t_thread);
        data.SetPluginContext();
        job(data);
    }

    // The red channel of the key mask the last frame wrote.
    std::vector<float> LastKeyMask() {
        std::vector<float> red;
        WithRenderData([&](AESDK_OpenGL_EffectRenderData &data) {
            std::vector<float> texels(size_t(kMaskWidth) * kMaskHeight * 4);
            gl::glBindTexture(gl::GL_TEXTURE_2D, data.keyMaskTexture);
            gl::glGetTexImage(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA, gl::GL_FLOAT, texels.data());
            gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
            for (size_t i = 0; i < texels.size(); i += 4) red.push_back(texels[i]);
        });
        return red;
    }
};

std::vector<float> UniformFloats(gl::GLuint program, const char *name, int count) {
    std::vector<float> v(size_t(count), -99.0f);
    gl::glGetUniformfv(program, gl::glGetUniformLocation(program, name), v.data());
    return v;
}

std::vector<int> UniformInts(gl::GLuint program, const char *name, int count) {
    std::vector<int> v(size_t(count), -99);
    gl::glGetUniformiv(program, gl::glGetUniformLocation(program, name), v.data());
    return v;
}

// Blur weights read back element by element.
std::vector<float> UniformWeights(gl::GLuint program, int count) {
    std::vector<float> v;
    for (int i = 0; i < count; ++i) {
        const std::string name = "blurWeights[" + std::to_string(i) + "]";
        v.push_back(UniformFloats(program, name.c_str(), 1)[0]);
    }
    return v;
}

} // namespace

// Distinct values reach the keying programs' uniforms: the key colour (the
// effect's 8-bit colour over 255), Threshold, the 16-bit multiplier, and for
// Blur Strength 2.5 a reach of 3 with the normalised Gaussian weights, laid
// out as 4 x 4 matrices for the rows.
TEST_F(MaskPassFrameTest, KeyingProgramsGetTheFramesValues) {
    const std::vector<float> key{12 / 255.0f, 200 / 255.0f, 34 / 255.0f, 1.0f};
    const float multiplier16 = 65535.0f / 32768.0f;

    instance->SetFloat(PARAM_BLUR_STRENGTH, 0.0);
    RenderKeyed(Depth::Bits16, false, false);
    WithRenderData([&](AESDK_OpenGL_EffectRenderData &d) {
        ASSERT_NE(d.keyMaskProgram, 0u);
        EXPECT_EQ(UniformFloats(d.keyMaskProgram, "keyColor", 4), key);
        EXPECT_EQ(UniformFloats(d.keyMaskProgram, "threshold", 1)[0], kMaskThreshold);
        EXPECT_EQ(UniformFloats(d.keyMaskProgram, "multiplier16bit", 1)[0], multiplier16);
        EXPECT_EQ(d.keyRowsProgram, 0u); // no blur, no blur programs
    });

    instance->SetFloat(PARAM_BLUR_STRENGTH, 2.5);
    RenderKeyed(Depth::Bits16, false, false);
    std::vector<float> weights;
    double sum = 0;
    for (int i = 0; i <= 3; ++i) {
        weights.push_back(float(std::exp(-i * i / (2 * 2.5 * 2.5))));
        sum += (i == 0 ? 1 : 2) * double(weights.back());
    }
    for (float &w : weights) w = float(w / sum);
    WithRenderData([&](AESDK_OpenGL_EffectRenderData &d) {
        EXPECT_EQ(UniformFloats(d.keyDistanceProgram, "keyColor", 4), key);
        EXPECT_EQ(UniformFloats(d.keyDistanceProgram, "multiplier16bit", 1)[0], multiplier16);
        for (gl::GLuint blur : {d.keyRowsProgram, d.keyColumnsProgram})
            EXPECT_EQ(UniformInts(blur, "blurReach", 1)[0], 3);
        const std::vector<float> got = UniformWeights(d.keyColumnsProgram, 4);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], weights[i], 1e-7) << i;
        // The rows pass's matrices for the texel itself and the one before:
        // (row c, column s) weighs pixel 4j + s for pixel c.
        for (int j : {0, -1}) {
            const std::string name = "blurMatrices[" + std::to_string(j + kKeyPackMargin) + "]";
            const std::vector<float> m = UniformFloats(d.keyRowsProgram, name.c_str(), 16);
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) {
                    const int offset = std::abs(4 * j + col - row);
                    EXPECT_NEAR(m[size_t(col * 4 + row)], offset <= 3 ? weights[size_t(offset)] : 0.0f, 1e-7)
                        << name << " row " << row << " column " << col;
                }
        }
        EXPECT_EQ(UniformFloats(d.keyCutProgram, "threshold", 1)[0], kMaskThreshold);
    });
}

// The mask pass writes the key mask whatever Show Mask and Alpha Layer say:
// without blur exactly the keyed rectangle, with blur the same mask for all
// four settings.
TEST_F(MaskPassFrameTest, KeyMaskIgnoresShowMaskAndAlphaLayer) {
    for (double blur : {0.0, 2.5}) {
        instance->SetFloat(PARAM_BLUR_STRENGTH, blur);
        std::vector<float> first;
        for (bool showMask : {false, true})
            for (bool alphaLayer : {false, true}) {
                RenderKeyed(Depth::Bits16, showMask, alphaLayer);
                const std::vector<float> mask = LastKeyMask();
                SCOPED_TRACE(::testing::Message() << "blur " << blur << " show mask " << showMask << " alpha layer "
                                                  << alphaLayer);
                if (first.empty()) first = mask;
                EXPECT_EQ(mask, first);
                if (blur == 0) {
                    for (A_long y = 0; y < kMaskHeight; ++y)
                        for (A_long x = 0; x < kMaskWidth; ++x)
                            ASSERT_EQ(mask[size_t(y * kMaskWidth + x)], InKeyedRect(x, y) ? 1.0f : 0.0f)
                                << x << "," << y;
                }
            }
        EXPECT_GT(std::count(first.begin(), first.end(), 1.0f), 100) << "blur " << blur;
    }
}

// Show Mask in the overlay pass shows the mask pass's key mask, pixel for
// pixel, also with blur: white where it is 1, black elsewhere.
TEST_F(MaskPassFrameTest, ShowMaskShowsTheDetectedMask) {
    for (int p : {PARAM_BOX_ENABLED, PARAM_TEXT_ENABLED, PARAM_MARKERS_ENABLED, PARAM_LINES_ENABLED})
        instance->SetCheckbox(p, false);
    instance->SetFloat(PARAM_BLUR_STRENGTH, 5.0);
    const auto call = RenderKeyed(Depth::Bits8, true, false);
    const std::vector<float> mask = LastKeyMask();
    int white = 0;
    for (A_long y = 0; y < kMaskHeight; ++y)
        for (A_long x = 0; x < kMaskWidth; ++x) {
            const PF_Pixel8 p = call->output()->At8(x, y);
            const A_u_char v = mask[size_t(y * kMaskWidth + x)] == 1.0f ? 255 : 0;
            ASSERT_EQ((std::array<int, 4>{p.alpha, p.red, p.green, p.blue}), (std::array<int, 4>{255, v, v, v}))
                << x << "," << y;
            white += v == 255;
        }
    EXPECT_GT(white, 50);
    EXPECT_LT(white, kMaskWidth * kMaskHeight - 50);
}

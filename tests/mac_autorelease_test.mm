// The macOS layer's autorelease pools: the context creation, SetPluginContext
// and the guard's constructor and destructor each make their AppKit and CGL
// calls inside a pool of their own, not in whatever pool their caller has open.
#include <gtest/gtest.h>

#include "AESDK_OpenGL.h"
#include "mac_test_support.h"

#include <memory>
#include <string>
#include <vector>

using namespace AESDK_OpenGL;
using appkit_standin::Call;

namespace {

// What the operations run on: a host context, the plug-in's context (started
// unless a case starts it) and a guard.
struct Scene {
    NSOpenGLContext *host = mac_test::NewHostContext();
    AESDK_OpenGL_EffectCommonData plugin;
    std::unique_ptr<SaveRestoreOGLContext> guard;
    ~Scene()
    {
        guard.reset();
        [host release];
    }
};

struct PoolCase {
    const char *name;
    void (*prepare)(Scene &);
    void (*operation)(Scene &);
    std::vector<Call> calls; // each call of these kinds the operation makes is checked
};

void PrintTo(const PoolCase &poolCase, std::ostream *out) { *out << poolCase.name; }

class MacAutoreleasePools : public ::testing::TestWithParam<PoolCase> {
protected:
    void SetUp() override { mac_test::ResetThread(); }
    void TearDown() override { mac_test::ResetThread(); }
};

TEST_P(MacAutoreleasePools, CallsRunInsideAPoolOfTheOperationsOwn)
{
    const PoolCase &poolCase = GetParam();
    Scene scene;
    poolCase.prepare(scene);

    NSAutoreleasePool *callersPool = [[NSAutoreleasePool alloc] init];
    appkit_standin::ClearEvents();
    appkit_standin::RecordQueries(true);
    poolCase.operation(scene);
    const auto events = appkit_standin::Events();
    [callersPool drain];

    int checked = 0;
    for (const appkit_standin::Event &event : events) {
        bool listed = false;
        for (Call call : poolCase.calls)
            listed = listed || event.call == call;
        if (!listed)
            continue;
        ++checked;
        EXPECT_NE(event.pool, nullptr) << "call " << static_cast<int>(event.call);
        EXPECT_NE(event.pool, (const void *)callersPool) << "call " << static_cast<int>(event.call);
    }
    EXPECT_GT(checked, 0);
}

void Nothing(Scene &) {}
void HostCurrent(Scene &scene) { [scene.host makeCurrentContext]; }
void StartedWithHostCurrent(Scene &scene)
{
    AESDK_OpenGL_Startup(scene.plugin, nullptr);
    [scene.host makeCurrentContext];
}
void GuardOverHostThenPlugin(Scene &scene)
{
    [scene.host makeCurrentContext];
    scene.guard = std::make_unique<SaveRestoreOGLContext>();
    AESDK_OpenGL_Startup(scene.plugin, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MacAutoreleasePools,
    ::testing::Values(
        // The start's own makeCurrentContext runs in no pool of the layer's.
        PoolCase{"ContextCreation", Nothing,
                 [](Scene &scene) { AESDK_OpenGL_Startup(scene.plugin, nullptr); },
                 {Call::PixelFormatRequested, Call::ContextCreated, Call::PixelFormatReleased}},
        PoolCase{"SetPluginContext", StartedWithHostCurrent, [](Scene &scene) { scene.plugin.SetPluginContext(); },
                 {Call::AppKitMakeCurrent, Call::CGLCurrentQueried, Call::CGLSetCurrent}},
        PoolCase{"GuardConstructor", HostCurrent,
                 [](Scene &scene) { scene.guard = std::make_unique<SaveRestoreOGLContext>(); },
                 {Call::AppKitCurrentQueried, Call::CGLCurrentQueried}},
        PoolCase{"GuardDestructor", GuardOverHostThenPlugin, [](Scene &scene) { scene.guard.reset(); },
                 {Call::AppKitCurrentQueried, Call::AppKitMakeCurrent, Call::CGLCurrentQueried,
                  Call::CGLSetCurrent}}),
    [](const ::testing::TestParamInfo<PoolCase> &info) { return std::string(info.param.name); });

} // namespace

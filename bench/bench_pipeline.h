// Shared pieces of bench_pipeline: run options, the synthetic scene, timing,
// and one render data started the way the plug-in starts its own.
#pragma once

#include "AE_Host.h"
#include "AESDK_OpenGL.h"
#include "Detection.h"
#include "Passes.h"
#include "RenderValues.h"
#include "corvane_test_host/TestHost.h"
#include "corvane_test_host/World.h"

#include <glbinding/gl/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct Options {
    bool quick = false;
    std::string pluginPath;
    std::string reportPath; // beside the program by default
    std::string self; // this program, for the plug-in runs in a child process
    std::string beforePath; // an earlier build of the plug-in to set beside this one
};

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr PF_Pixel kKeyGreen{255, 0, 255, 0}; // alpha, red, green, blue

double Seconds(std::chrono::steady_clock::time_point since);

// This process's resident set in MiB.
double ResidentMiB();

// Runs command (a child of this program), reads its lines and returns the
// numbers of the last one that `format` (sscanf, `count` doubles) reads.
bool ChildResult(const std::string &command, const char *format, int count, std::vector<double> &numbers);

// The picture: a dark gradient with ten discs of pure green at fixed places.
std::shared_ptr<corvane_test::World> MakeScene(int width, int height, corvane_test::Depth depth);

// n boxes (n <= 512) on a grid over the frame, row by row, in normalised coordinates.
corvane::BoundingBox GridBoxes(int n);

// An 8-bit picture of the gradient with n green squares, one in each box of
// GridBoxes(n): detection finds n regions.
std::shared_ptr<corvane_test::World> MakeGridScene(int width, int height, int n);

const char *DepthName(corvane_test::Depth depth);

// The plug-in's own parameter defaults (from its PARAMS_SETUP) with the
// bench's key colour, as the values one frame renders with.
corvane::RenderValues DefaultValues(corvane_test::TestHost &host);

// Silences std::cout (the layer prints the OpenGL version at each start) while alive.
class QuietCout {
public:
    QuietCout();
    ~QuietCout();
    QuietCout(const QuietCout &) = delete;
    QuietCout &operator=(const QuietCout &) = delete;

private:
    std::streambuf *saved_;
};

// A process-wide context and one render context sharing with it, started as
// the plug-in starts them; the render context is current after construction.
struct Contexts {
    Contexts();
    ~Contexts();
    Contexts(const Contexts &) = delete;
    Contexts &operator=(const Contexts &) = delete;
    std::shared_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectCommonData> common;
    std::shared_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData> render;
};

// An OpenGL texture name deleted when it goes.
class Texture {
public:
    explicit Texture(gl::GLuint name = 0) : name_(name) {}
    ~Texture();
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;
    gl::GLuint get() const { return name_; }

private:
    gl::GLuint name_;
};

// The yardstick of the figures: a trivial full-screen pass that samples a
// texture and writes it, into the render data's output texture.
class TrivialPass {
public:
    TrivialPass(); // the render context must be current
    ~TrivialPass();
    TrivialPass(const TrivialPass &) = delete;
    TrivialPass &operator=(const TrivialPass &) = delete;
    void Draw(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, gl::GLuint texture, int width, int height) const;

private:
    gl::GLuint program_;
};

using corvane::ClearTarget;
using corvane::DrawOverlay;

// Report sections; each returns its text.
std::string RunStages(const Options &options, corvane_test::TestHost &host);
std::string RunMask(const Options &options, corvane_test::TestHost &host);
std::string RunConnections(const Options &options, corvane_test::TestHost &host);
std::string RunPluginThreads(const Options &options);
std::string RunOverlayVariants(const Options &options, corvane_test::TestHost &host);
std::string RunContextMemory(const Options &options);
std::string RunFrames(const Options &options);
std::string RunVariantMemory(const Options &options);

// The child side of RunPluginThreads: renders through the loaded plug-in on
// `threads` threads and prints one "RESULT" line.
int PluginThreadsChild(const std::string &pluginPath, int threads, int framesPerThread);

// The child side of RunContextMemory: starts `contexts` render contexts after
// a first one, one frame each, and prints one "RESULT" line.
int ContextMemoryChild(const std::string &pluginPath, int contexts);

// The child side of RunFrames: renders the named scene through the plug-in
// for about `tenths` tenths of a second after a first frame, and prints one
// "RESULT" line.
int FramesChild(const std::string &pluginPath, const std::string &scene, int tenths);

// The child side of RunVariantMemory: after a first frame, renders `settings`
// frames on one render thread, each with switches of its own, and prints one
// "RESULT" line.
int VariantMemoryChild(const std::string &pluginPath, int settings);

} // namespace bench

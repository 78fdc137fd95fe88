#include "mac_test_support.h"

#include <glbinding/AbstractFunction.h>
#include <glbinding/CallbackMask.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/callbacks.h>

#include <mutex>

namespace mac_test {
namespace {

std::mutex g_commandsMutex;
std::vector<std::string> g_commands;
bool g_recordingCommands = false; // the test's own thread only

// glGetError is left out: the after-call callback sends one after each command.
void RecordCommand(const glbinding::FunctionCall &call)
{
    if (std::string(call.function->name()) == "glGetError")
        return;
    std::lock_guard<std::mutex> lock(g_commandsMutex);
    g_commands.push_back(call.function->name());
}

} // namespace

void RecordCommandsOfCurrentBinding()
{
    static std::once_flag installed;
    std::call_once(installed, [] { glbinding::setBeforeCallback(RecordCommand); });
    glbinding::addCallbackMask(glbinding::CallbackMask::Before);
    g_recordingCommands = true;
    std::lock_guard<std::mutex> lock(g_commandsMutex);
    g_commands.clear();
}

std::vector<std::string> Commands()
{
    std::lock_guard<std::mutex> lock(g_commandsMutex);
    return g_commands;
}

void ResetThread()
{
    // All contexts share one command state, so the flag would outlast the test.
    if (g_recordingCommands) {
        glbinding::removeCallbackMask(glbinding::CallbackMask::Before);
        g_recordingCommands = false;
    }
    [NSOpenGLContext clearCurrentContext];
    appkit_standin::ClearEvents();
    std::lock_guard<std::mutex> lock(g_commandsMutex);
    g_commands.clear();
}

std::vector<appkit_standin::Call> Calls()
{
    std::vector<appkit_standin::Call> calls;
    for (const appkit_standin::Event &event : appkit_standin::Events())
        calls.push_back(event.call);
    return calls;
}

NSOpenGLContext *NewHostContext()
{
    const NSOpenGLPixelFormatAttribute attributes[] = {
        NSOpenGLPFAColorSize, 24, NSOpenGLPFAOpenGLProfile, NSOpenGLProfileVersion3_2Core, 0,
    };
    NSOpenGLPixelFormat *format = [[NSOpenGLPixelFormat alloc] initWithAttributes:attributes];
    NSOpenGLContext *context = [[NSOpenGLContext alloc] initWithFormat:format shareContext:nil];
    [format release];
    return context;
}

} // namespace mac_test


// Helpers for the macOS layer's tests over the stand-in AppKit/CGL.
#pragma once

#include <appkit_standin/StandinLog.h>

#include <string>
#include <vector>

#ifdef __OBJC__
#import <AppKit/AppKit.h>
#endif

namespace mac_test {

// Records the names of the OpenGL commands sent from now on (the before-call
// flag of the command state all contexts share), glGetError left out, in an
// emptied record; ResetThread stops recording.
void RecordCommandsOfCurrentBinding();
std::vector<std::string> Commands();

// Leaves nothing current on this thread for AppKit and CGL, stops recording
// commands, then empties the stand-in's log and the command record.
void ResetThread();

// The stand-in's calls, without their details.
std::vector<appkit_standin::Call> Calls();

#ifdef __OBJC__
// A host context as a host would make it: 3.2 core, nothing shared. Owned by
// the caller.
NSOpenGLContext *NewHostContext();
#endif

} // namespace mac_test

// What the platform layers use of the portable layer. Not part of the
// contract the effect sees.
#pragma once

namespace glbinding {
class FunctionCall;
}

namespace AESDK_OpenGL {

// Points the calling thread's binding library at the state all our contexts
// share (registering it, and arming the error callback where the build asks for
// it, at the first start), and prints the start-up report. The new context
// must be current.
void InitializeOpenGLBindings();

// After-call callback: prints the OpenGL error that the last command raised.
void PrintGLErrorAfterCall(const glbinding::FunctionCall &call);

// True in builds that print OpenGL errors after every command and the shader
// build messages (the macOS build).
constexpr bool kPrintGLDiagnostics = AESDK_OPENGL_PRINT_DIAGNOSTICS != 0;

} // namespace AESDK_OpenGL

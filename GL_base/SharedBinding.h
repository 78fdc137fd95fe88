// The one binding-library registration that every context of the process uses.
//
// glbinding 2.1 keeps each registered context's command state (resolved
// address, callback mask) in a vector inside every OpenGL function, grows all
// of those vectors when a context is registered, and writes an address into
// them the first time a command is called. Any of that while another thread
// calls through the same function is a data race. So we register exactly once,
// at the first context start (the process-wide one at set-up, before any
// render thread exists), resolve every command's address there, and afterwards
// each thread only points the library at that one state, which nobody writes
// again. Nothing limits how many contexts can share it.
//
// Sharing addresses is sound because all our contexts reach one driver through
// one pixel format: on Windows wglGetProcAddress gives per pixel format (and
// driver) addresses, and every context of ours is made on an identical hidden
// window with the same descriptor on the same device, so the driver hands out
// the same entry points, which dispatch through the thread's current context;
// on macOS the commands are the OpenGL framework's exported functions, which
// dispatch through the current CGL context; on Linux they are the dispatch
// stubs of libGL, which do the same.
#pragma once

namespace AESDK_OpenGL {

// The first call registers the shared state and resolves every command with
// the calling thread's current context, then runs onFirstRegistration (also
// exactly once, before any other call returns); every call then points the
// calling thread at the shared state. A context must be current.
void RegisterSharedBinding(void (*onFirstRegistration)());

// Points the calling thread at the shared state; does nothing before the first
// registration. Throws nothing.
void UseSharedBinding() noexcept;

} // namespace AESDK_OpenGL

/*
 * Each GlName owns one OpenGL name and calls the delete function chosen by its template argument
 * when it is reset or destroyed. Moves hand the name over and leave the source at 0, and copies
 * are deleted, so each name is deleted once at most. The make functions create one name with the
 * matching glGen call and wrap it at once. floatTexture builds on makeTexture. Every call here
 * needs an OpenGL context that is current on the calling thread.
 */
#pragma once
// Owning handles for the OpenGL objects the tests create.
#include <glbinding/gl33core/gl.h>

#include <utility>

namespace corvane_test {

// Delete is fixed at compile time, so a handle holds only the name and each alias below is a
// distinct type.
template <void (*Delete)(gl::GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(gl::GLuint name) : name_(name) {}
    ~GlName() { reset(); }
    // The source is set to 0, so its destructor deletes nothing.
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept
    {
        // Without this guard, a self-move would delete the name in reset() and then take the 0
        // that reset left behind, which loses the object.
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    gl::GLuint get() const { return name_; }
    void reset()
    {
        // Name 0 is never passed to Delete, so an empty or moved-from handle can be reset any
        // number of times.
        if (name_ != 0)
            Delete(name_);
        name_ = 0;
    }

private:
    gl::GLuint name_ = 0;
};

namespace detail {
// The plural delete calls take an array, so the single name is passed by address with a count of
// 1.
inline void deleteTexture(gl::GLuint n) { gl::glDeleteTextures(1, &n); }
inline void deleteBuffer(gl::GLuint n) { gl::glDeleteBuffers(1, &n); }
inline void deleteFramebuffer(gl::GLuint n) { gl::glDeleteFramebuffers(1, &n); }
inline void deleteVertexArray(gl::GLuint n) { gl::glDeleteVertexArrays(1, &n); }
inline void deleteShader(gl::GLuint n) { gl::glDeleteShader(n); }
inline void deleteProgram(gl::GLuint n) { gl::glDeleteProgram(n); }
} // namespace detail

using GlTexture = GlName<detail::deleteTexture>;
using GlBuffer = GlName<detail::deleteBuffer>;
using GlFramebuffer = GlName<detail::deleteFramebuffer>;
using GlVertexArray = GlName<detail::deleteVertexArray>;
using GlShader = GlName<detail::deleteShader>;
using GlProgram = GlName<detail::deleteProgram>;

namespace detail {
// The generator writes one name through its pointer argument, which is the shape that all four
// glGen calls below share.
template <class Name>
Name generate(void (*gen)(gl::GLsizei, gl::GLuint *))
{
    // n starts at 0, so a generator that writes nothing yields an empty handle whose reset deletes
    // nothing.
    gl::GLuint n = 0;
    gen(1, &n);
    return Name(n);
}
} // namespace detail

inline GlTexture makeTexture() { return detail::generate<GlTexture>(gl::glGenTextures); }
inline GlBuffer makeBuffer() { return detail::generate<GlBuffer>(gl::glGenBuffers); }
inline GlFramebuffer makeFramebuffer() { return detail::generate<GlFramebuffer>(gl::glGenFramebuffers); }
inline GlVertexArray makeVertexArray() { return detail::generate<GlVertexArray>(gl::glGenVertexArrays); }

// A linearly filtered, edge-clamped RGBA32F texture of width x height, filled
// from data (four floats a texel) or left undefined (null); left unbound.
inline GlTexture floatTexture(int width, int height, const float *data)
{
    using namespace gl;
    GlTexture t = makeTexture();
    glBindTexture(GL_TEXTURE_2D, t.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, data);
    // The 2D binding is set back to 0, not to whatever texture was bound before the call.
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

} // namespace corvane_test

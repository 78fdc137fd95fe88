/*
 * Compiles the vertex and fragment texts and links them into a program. Every intermediate name is
 * held by a scope-bound owner, so a throw at any step deletes what was made. On a compile or link
 * failure, the info log is printed when kPrintGLDiagnostics is set, and a shader fault is thrown.
 * The returned program has Position at attribute 0 and UVs at attribute 1.
 */
#include "AESDK_OpenGL.h"
#include "AESDK_OpenGL_Internal.h"

#include <glbinding/gl33core/gl.h>

#include <iostream>

using namespace gl33core;

namespace AESDK_OpenGL {
namespace {

// Longer logs are cut. The buffers are zero-filled, so a driver that writes nothing still leaves
// an empty string.
constexpr GLsizei kInfoLogBytes = 4096;

// Owns a shader or program name until it is handed on; a failed build leaves
// nothing behind.
class GLName {
public:
    using Deleter = void (*)(GLuint);
    GLName(GLuint name, Deleter deleter) : m_name(name), m_deleter(deleter) {}
    ~GLName()
    {
        if (m_name != 0)
            m_deleter(m_name);
    }
    GLName(const GLName &) = delete;
    GLName &operator=(const GLName &) = delete;
    GLuint get() const { return m_name; }
    // Gives up ownership so the destructor does nothing; the caller then owns the name.
    GLuint release()
    {
        const GLuint name = m_name;
        m_name = 0;
        return name;
    }

private:
    GLuint m_name;
    Deleter m_deleter;
};

void DeleteShader(GLuint name) { glDeleteShader(name); }
void DeleteProgram(GLuint name) { glDeleteProgram(name); }

void Fail(const char *message, const char *log)
{
    if (kPrintGLDiagnostics)
        std::cout << message << log << std::endl;
    throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_Shader);
}

GLuint CompileShader(GLenum stage, const char *text, uint32_t length, const char *message)
{
    GLName shader(glCreateShader(stage), DeleteShader);
    // Passing an explicit length means the text needs no terminating zero.
    const GLint sourceLength = static_cast<GLint>(length);
    glShaderSource(shader.get(), 1, &text, &sourceLength);
    glCompileShader(shader.get());
    GLint compiled = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        char log[kInfoLogBytes] = {};
        glGetShaderInfoLog(shader.get(), kInfoLogBytes, nullptr, log);
        Fail(message, log);
    }
    return shader.release();
}

} // namespace

GLuint AESDK_OpenGL_InitShaderFromBinary(const char *vertexText, uint32_t vertexLength,
                                         const char *fragmentText, uint32_t fragmentLength)
{
    // The messages are prefixes printed before the driver's log.
    GLName vertex(CompileShader(GL_VERTEX_SHADER, vertexText, vertexLength,
                                "Ошибка компиляции вершинного шейдера: "),
                  DeleteShader);
    GLName fragment(CompileShader(GL_FRAGMENT_SHADER, fragmentText, fragmentLength,
                                  "Ошибка компиляции фрагментного шейдера: "),
                    DeleteShader);

    GLName program(glCreateProgram(), DeleteProgram);
    glAttachShader(program.get(), vertex.get());
    glAttachShader(program.get(), fragment.get());
    // Bound before linking, because attribute locations take effect only at link time.
    glBindAttribLocation(program.get(), 0, "Position");
    glBindAttribLocation(program.get(), 1, "UVs");
    glLinkProgram(program.get());
    GLint linked = 0;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &linked);
    if (linked == 0) {
        char log[kInfoLogBytes] = {};
        glGetProgramInfoLog(program.get(), kInfoLogBytes, nullptr, log);
        Fail("Ошибка линковки программы: ", log);
    }

    // Detached so that the owners' deletions on return free the shaders now, instead of when the
    // program goes.
    glDetachShader(program.get(), vertex.get());
    glDetachShader(program.get(), fragment.get());
    return program.release(); // the shaders are deleted on the way out
}

} // namespace AESDK_OpenGL

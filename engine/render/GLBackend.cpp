/*
 * Draws batches of coloured, textured triangles through OpenGL ES 2 and manages the textures,
 * render targets and stencil clipping around them. init() needs a current context and must succeed
 * before anything is drawn; it builds two programs that share one vertex shader and differ in the
 * fragment stage. setProjection() only stores a scale and offset, which drawTriangles() uploads
 * with each draw. A clip runs as beginStencil(), the drawing of its shape, beginClippedContent(),
 * the drawing of its content, then endStencil(), with one stencil bit for each nesting level.
 */
#include "engine/render/GLBackend.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace eng {

namespace {

// u_proj holds the scale in xy and the offset in zw, which is all a 2D projection without rotation
// needs in place of a matrix.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_proj;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_proj.xy + u_proj.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// A discarded fragment leaves the stencil untouched as well as the colour, so with a threshold
// set, the transparent parts of a clip shape do not count as part of it.
const char* kDefaultFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c;
}
)";

// Luminance of the tinted colour; the colours are premultiplied, so the grey is too.
const char* kGreyFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    if (c.a <= u_alphaThreshold) discard;
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

// Both programs are linked with these same slots, so the vertex setup in drawTriangles() does not
// depend on which one is in use.
enum Attrib : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(s, sizeof(info) - 1, nullptr, info);
        eng::log("GLBackend: shader compile failed: %s", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The context that owns these objects must still be current here. Render targets that were not
// deleted one by one are released too.
GLBackend::~GLBackend() {
    if (!ready_) return;
    for (auto& kv : targets_) {
        glDeleteFramebuffers(1, &kv.second.fbo);
        glDeleteTextures(1, &kv.second.texture);
        if (kv.second.depthStencil) glDeleteRenderbuffers(1, &kv.second.depthStencil);
        if (kv.second.stencil) glDeleteRenderbuffers(1, &kv.second.stencil);
    }
    for (auto& p : programs_) glDeleteProgram(p.id);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &white_);
}

bool GLBackend::buildProgram(Program& p, const char* fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(p.id, kPosition, "a_position");
    glBindAttribLocation(p.id, kColor, "a_color");
    glBindAttribLocation(p.id, kTexCoord, "a_texCoord");
    glLinkProgram(p.id);
    // The linked program keeps its attached shaders alive; these calls only mark them to go when
    // the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        eng::log("GLBackend: shader link failed");
        return false;
    }
    p.proj = glGetUniformLocation(p.id, "u_proj");
    p.texture = glGetUniformLocation(p.id, "u_texture");
    p.alphaThreshold = glGetUniformLocation(p.id, "u_alphaThreshold");
    return true;
}

bool GLBackend::init() {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        eng::log("GLBackend: no current GL context");
        return false;
    }
    if (!buildProgram(programs_[0], kDefaultFragment) || !buildProgram(programs_[1], kGreyFragment))
        return false;
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Draws without a texture sample this single white texel, so the vertex colour comes through
    // unchanged and no separate untextured shader is needed.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = createTexture(1, 1, white);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    packedDepthStencil_ = ext && std::strstr(ext, "GL_OES_packed_depth_stencil");
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ready_ = true;
    return true;
}

// The minifying filter must not be the mipmapped default, since no mipmaps are made, and ES 2
// requires clamping for sizes that are not powers of two. A null rgba allocates storage with
// undefined contents, as createRenderTarget() does. The new texture stays bound.
uint32_t GLBackend::createTexture(int width, int height, const uint8_t* rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return tex;
}

// The whole image is specified again, so the size may differ from before; the filter and wrap
// settings stay with the texture.
void GLBackend::updateTexture(uint32_t texture, int width, int height, const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GLBackend::deleteTexture(uint32_t texture) {
    GLuint t = texture;
    if (t) glDeleteTextures(1, &t);
}

uint32_t GLBackend::createRenderTarget(int width, int height, uint32_t* colorTexture) {
    Target t;
    t.texture = createTexture(width, height, nullptr);
    GLint previous = 0;
    // The caller's framebuffer is remembered and bound again below, so a target can be created in
    // the middle of drawing to another one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    glGenRenderbuffers(1, &t.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
    if (packedDepthStencil_) {
        // With the extension, one buffer serves as both depth and stencil, and t.stencil is not
        // created; otherwise each gets its own buffer.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
        glGenRenderbuffers(1, &t.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, t.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.stencil);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        eng::log("GLBackend: render target %dx%d incomplete (0x%x)", width, height, status);
    }
    targets_[t.fbo] = t;
    if (colorTexture) *colorTexture = t.texture;
    return t.fbo;
}

// The colour texture handed out by createRenderTarget() is deleted with the target, so it must not
// be drawn afterwards. An unknown target is ignored.
void GLBackend::deleteRenderTarget(uint32_t target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    Target& t = it->second;
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.texture);
    if (t.depthStencil) glDeleteRenderbuffers(1, &t.depthStencil);
    if (t.stencil) glDeleteRenderbuffers(1, &t.stencil);
    targets_.erase(it);
}

void GLBackend::bindRenderTarget(uint32_t target, int vpX, int vpY, int vpW, int vpH) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(vpX, vpY, vpW, vpH);
}

void GLBackend::setProjection(float left, float bottom, float width, float height) {
    // Design units to clip space: x' = x * 2/w - (1 + 2*left/w).
    proj_[0] = width != 0.f ? 2.f / width : 1.f;
    proj_[1] = height != 0.f ? 2.f / height : 1.f;
    // With left 100 and width 200 the scale is 0.01 and the offset -2, so x = 100 lands on -1 and
    // x = 300 on 1. A zero width or height gets scale 1, which avoids the division.
    proj_[2] = -1.f - left * proj_[0];
    proj_[3] = -1.f - bottom * proj_[1];
}

void GLBackend::clear(const Color4F& color) {
    // glClear obeys the write masks, and the clipping methods may have left colour or stencil
    // writes off, so both are opened first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(color.r, color.g, color.b, color.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLBackend::drawTriangles(const DrawState& state, const V2F_C4B_T2F* vertices, size_t vertexCount,
                              const uint16_t* indices, size_t indexCount) {
    if (!ready_ || vertexCount == 0 || indexCount == 0) return;
    const Program& p = programs_[state.shader == ShaderKind::Grey ? 1 : 0];
    glUseProgram(p.id);
    glUniform4f(p.proj, proj_[0], proj_[1], proj_[2], proj_[3]);
    glUniform1i(p.texture, 0);
    // The shader discards alpha at or below the threshold, so 1 would drop everything. Values of 1
    // and above therefore become -1, which no alpha reaches, and turn the test off; 0.5 drops
    // alpha up to 0.5.
    glUniform1f(p.alphaThreshold, state.alphaThreshold < 1.f ? state.alphaThreshold : -1.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state.texture ? state.texture : white_);
    glEnable(GL_BLEND);
    glBlendFunc(state.blend.src, state.blend.dst);

    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Both buffers are filled anew for each draw, so the caller's arrays are free once this
    // returns. Indices are 16 bits wide and can address at most 65536 vertices.
    glBufferData(GL_ARRAY_BUFFER, vertexCount * sizeof(V2F_C4B_T2F), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount * sizeof(uint16_t), indices, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(V2F_C4B_T2F, x)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1. With a buffer bound, the pointer
    // arguments are byte offsets into it.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(V2F_C4B_T2F, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(V2F_C4B_T2F, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
}

void GLBackend::fillViewportStencil() {
    // A quad over the whole viewport, in clip space, that only touches the stencil.
    float saved[4];
    std::memcpy(saved, proj_, sizeof(saved));
    // Scale 1 and offset 0 let the corners below pass through as clip coordinates. The saved
    // projection must come back afterwards, because the clip shape is drawn next with it.
    proj_[0] = proj_[1] = 1.f;
    proj_[2] = proj_[3] = 0.f;
    V2F_C4B_T2F v[4];
    v[0].x = -1.f, v[0].y = -1.f;
    v[1].x = 1.f, v[1].y = -1.f;
    v[2].x = -1.f, v[2].y = 1.f;
    v[3].x = 1.f, v[3].y = 1.f;
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(DrawState{}, v, 4, idx, 6);
    std::memcpy(proj_, saved, sizeof(saved));
}

void GLBackend::beginStencil(int level, bool inverted) {
    const GLuint bit = 1u << level;
    glEnable(GL_STENCIL_TEST);
    // Only this level's bit is writable, so the bits of enclosing clips survive; level 2 uses bit
    // value 4. An 8-bit stencil has room for levels 0 to 7.
    glStencilMask(bit);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // First our bit is reset everywhere (set for an inverted clip), then the stencil's pixels flip it.
    glStencilFunc(GL_NEVER, bit, bit);
    // GL_NEVER fails every fragment, so the first operation is the one that runs, and GL_REPLACE
    // writes the reference value, here the bit itself.
    glStencilOp(inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    fillViewportStencil();
    // This stays in force for the shape the caller draws next. The shape is not limited by
    // enclosing clips; beginClippedContent() does that by testing their bits too.
    glStencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void GLBackend::beginClippedContent(int level) {
    // At level 2 the mask is 8 - 1 = 7, so content shows only where bits 0, 1 and 2 are all set.
    // Stencil writes are off, so the content cannot alter the clip it is tested against.
    const GLuint mask = (2u << level) - 1u;  // this level's bit and every enclosing one
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, mask, mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Returns to the enclosing clip: ending level 2 leaves mask 3, which tests levels 0 and 1, while
// ending level 0 stops testing. The finished level's bit stays in the buffer, and the next
// beginStencil() at that level resets it.
void GLBackend::endStencil(int level) {
    if (level <= 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    const GLuint mask = (1u << level) - 1u;
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, mask, mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Reads the framebuffer bound at the time, with x and y counted from its lower left corner. On
// failure rgba is left as it was.
bool GLBackend::readPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
    if (!ready_ || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL gives the bottom row first.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // For a height of 3, output row 0 takes raw row 2, so the result starts with the top row.
    for (int r = 0; r < height; ++r) std::memcpy(&rgba[r * row], &raw[(height - 1 - r) * row], row);
    return true;
}

}  // namespace eng

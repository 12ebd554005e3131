// The drawing surfaces: every colour target (the back buffer included) and every depth surface
// is a renderbuffer or texture attached to one framebuffer object, so that any target pairs with
// any depth surface of at least its size, as Direct3D allows. The front buffer is a texture of
// the back buffer's size and format: Present copies the back buffer into it texel for texel
// (glCopyImageSubData, which the software rasteriser does as a plain memory copy), and
// GetFrontBuffer reads it back, which gives the frame as it was when presented. A copy by a draw
// or a framebuffer blit would make the driver compile shader code for it, at every start while
// its shader cache is cold; the copy needs none. The pbuffer only makes the context current.
//
// Rows: glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE) makes row 0 of every target the top row,
// as in Direct3D, so viewports, scissors, read-backs and texture rows need no flipping, and
// gives Direct3D's 0..1 depth range. The flip leaves facing alone (GL takes the winding as the
// primitive has it in clip space), so GL_CW is "clockwise on the screen".
//
// Kept and without effect: LASTPIXEL (lines leave out their last pixel, as OpenGL draws them),
// DITHERENABLE, EDGEANTIALIAS, CLIPPING (primitives are always clipped), MULTISAMPLEANTIALIAS,
// VERTEXBLEND, INDEXEDVERTEXBLENDENABLE, CLIPPLANEENABLE, the point-sprite and patch states, WRAP0
// to WRAP7. Texture addressing BORDER and MIRRORONCE clamp (the caps report neither).
//
// Clears set a scissor to the viewport (or to each rectangle within it) and write every
// channel, whatever the write masks. INCR and DECR stencil operations wrap; INCRSAT and DECRSAT
// clamp. Vertex colours are D3DCOLOR bytes read as GL_BGRA, so no byte order is converted.
// Textures are uploaded as 8-bit BGRA whatever their format (the values a format can hold are
// the same either way); render targets keep the back buffer's format.
#include "platform/d3d8/gl_backend.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/d3d8/gl_display.h"
#include "platform/d3d8/gl_shaders.h"
#include "platform/d3d8/pixel_formats.h"

namespace d3d8 {
namespace {

// A buffer is named when it is created and given its storage when it is first written or drawn
// from: the renderer makes a buffer of every vertex format it might draw, most never used.
enum BackendObjectKind : uint32_t {
    // ReleaseObjects puts an object back to this kind once its GL name is deleted, so releasing
    // the same object a second time does nothing.
    kNoObject = 0,
    kBufferObject = 1,
    kTextureObject = 2,
    kRenderbufferObject = 3,
    // A buffer name with no memory behind it yet. _MakeStorage turns it into kBufferObject on the
    // first upload or draw; ReleaseObjects deletes both kinds in the same way.
    kBufferObjectWithoutStorage = 4,
};

// Stands for "not sent yet" wherever a version is remembered. State versions do not reach this
// value in practice, so storing it makes the next comparison fail and the state go to GL again.
const uint64_t kNever = ~0ull;

// Direct3D matrices act on row vectors, so the product applies a first and b second. With a moving
// x by 5 and b moving it by -2, r._41 comes out as 3.
D3DMATRIX _Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// The matrix that takes normals (column vectors) to camera space: the inverse of the 3 x 3
// part of the world-view matrix (row vectors), written row by row.
void _NormalMatrix(const D3DMATRIX& m, float out[9]) {
    float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
    float cofactor00 = e * i - f * h, cofactor01 = f * g - d * i, cofactor02 = d * h - e * g;
    float determinant = a * cofactor00 + b * cofactor01 + c * cofactor02;
    // A matrix that flattens space has no inverse. The identity keeps infinities and NaNs out of
    // the uniform.
    if (determinant == 0.0f) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, identity, sizeof identity);
        return;
    }
    float s = 1.0f / determinant;
    // inverse(M) with M row-major; rows of the result.
    float inverse[9] = {cofactor00 * s, (c * h - b * i) * s, (b * f - c * e) * s,
                        cofactor01 * s, (a * i - c * g) * s, (c * d - a * f) * s,
                        cofactor02 * s, (b * g - a * h) * s, (a * e - b * d) * s};
    std::memcpy(out, inverse, sizeof inverse);
}

// Splits a D3DCOLOR, alpha in the top byte and blue in the lowest, into red, green, blue, alpha
// from 0 to 1. For 0x80FF0000 that is 1, 0, 0 and 128/255, about 0.5.
void _ColourOf(D3DCOLOR colour, float out[4]) {
    out[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    out[3] = static_cast<float>(colour >> 24) / 255.0f;
}

// D3DCMP_ALWAYS takes the default branch, and so does a value outside the enumeration, which then
// lets every pixel pass.
GLenum _Compare(DWORD function) {
    switch (function) {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_LESSEQUAL:
            return GL_LEQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// The two BOTH...SRCALPHA values set source and destination together, which one returned factor
// cannot express. They fall to GL_ONE here and _ApplyRaster replaces both factors afterwards.
GLenum _Blend(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

// GL's plain INCR and DECR are the clamping forms, so they pair with Direct3D's SAT names, and the
// _WRAP forms pair with Direct3D's plain ones. A value not listed keeps the stencil as it is.
GLenum _StencilOperation(DWORD operation) {
    switch (operation) {
        case D3DSTENCILOP_ZERO:
            return GL_ZERO;
        case D3DSTENCILOP_REPLACE:
            return GL_REPLACE;
        case D3DSTENCILOP_INCRSAT:
            return GL_INCR;
        case D3DSTENCILOP_DECRSAT:
            return GL_DECR;
        case D3DSTENCILOP_INVERT:
            return GL_INVERT;
        case D3DSTENCILOP_INCR:
            return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

// Both interfaces take SUBTRACT as source minus destination and the reverse form as destination
// minus source, so the names pair directly. Anything else adds.
GLenum _BlendEquation(DWORD operation) {
    switch (operation) {
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

GLenum _Wrap(DWORD address) {
    switch (address) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_WRAP:
            return GL_REPEAT;
        default:
            return GL_CLAMP_TO_EDGE;
    }
}

GLenum _Primitive(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return GL_POINTS;
        case D3DPT_LINELIST:
            return GL_LINES;
        case D3DPT_LINESTRIP:
            return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

// Formats other than the two named get GL_RGB8, which has no alpha: reading or sampling such a
// target gives alpha 1. Present needs the front texture made with the same result, as
// CreateSwapChainObjects does.
GLenum _ColourFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R5G6B5:
            return GL_RGB565;
        case D3DFMT_A8R8G8B8:
            return GL_RGBA8;
        default:
            return GL_RGB8;
    }
}

// The answer has to agree with HasStencil, which picks the attachment point in BindRenderTarget. A
// format without stencil attached as depth-stencil makes the framebuffer incomplete, and Clear and
// Draw then do nothing.
GLenum _DepthFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16:
            return GL_DEPTH_COMPONENT16;
        case D3DFMT_D24X8:
            return GL_DEPTH_COMPONENT24;
        default:
            return GL_DEPTH24_STENCIL8;
    }
}

// One linked shader program for one key, with its uniform locations and a record of what its
// uniforms hold. GL keeps uniform values in each program, so the record has to be kept for each
// program too: state sent to one program is still unsent for the others.
struct Program {
    ShaderKey key;
    GLuint name = 0;
    // A location is -1 when the generated shader has no such uniform. GL ignores uploads to -1, so
    // the upload code need not ask which uniforms a key uses.
    GLint worldView, projection, normalMatrix, pixelOffset, viewport;
    GLint materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower, ambient;
    GLint lightDiffuse, lightSpecular, lightAmbient, lightPosition, lightDirection, lightRange, lightAttenuation,
        lightSpot;
    GLint textureMatrix, fogRange, fogColor, textureFactor, alphaReference;
    // The version of each state group last sent to this program. All start at kNever, so a
    // program's first draw sends everything.
    uint64_t uploaded[kGroupCount];
    // The view matrix and light choice behind the light uniforms last sent. Lights are sent in
    // camera space, so these can be out of date even when the lighting group has not changed.
    D3DMATRIX lightView;
    int lightIndices[kActiveLightLimit];
};

// Carries out the device's work with OpenGL. Draw compares the version numbers of the state groups
// with those last applied and sends only what differs, so code that changes GL state behind those
// records must reset them, as Clear does. Objects are mostly edited by name, without binding; the
// draw framebuffer, the vertex array and the samplers are bound once and stay bound.
class OpenGlBackend final : public DeviceBackend {
public:
    // The context must already be current: the constructor makes GL calls without going through
    // _MakeCurrent. The backend owns the context and pbuffer from here on and destroys them in its
    // destructor; the display is only borrowed.
    OpenGlBackend(const OpenGlDisplay* display, EGLContext context, EGLSurface pbuffer)
        : display(display), context(context), pbuffer(pbuffer) {
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // Direct3D takes a flat-shaded primitive's colour from its first vertex, while GL takes it
        // from the last unless told otherwise.
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        // GL starts with dithering on, which could change the colours written to a 16-bit target.
        glDisable(GL_DITHER);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glCreateFramebuffers(1, &drawFramebuffer);
        glCreateFramebuffers(1, &readFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
        glCreateVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        // Every attribute reads from binding 0, because a vertex is one interleaved record in one
        // stream. Numbers 0 to 3 are position, normal, diffuse and specular, and 4 to 11 the eight
        // texture coordinate sets, as _BindVertices fills them.
        for (GLuint attribute = 0; attribute < 12; ++attribute)
            glVertexArrayAttribBinding(vertexArray, attribute, 0);
        // Direct3D keeps filtering and addressing with the stage, not with the texture. A sampler
        // object for each stage does the same, so one texture can be bound to two stages with
        // different filters.
        glCreateSamplers(kStageCount, samplers);
        for (GLuint unit = 0; unit < kStageCount; ++unit)
            glBindSampler(unit, samplers[unit]);
    }

    ~OpenGlBackend() override {
        // The GL names can only be deleted while this context is current, and the context is
        // released before it is destroyed because EGL puts off destroying a context that is still
        // current. Keep this order.
        _MakeCurrent();
        for (auto& entry : programs)
            for (auto& program : entry.second)
                glDeleteProgram(program->name);
        glDeleteSamplers(kStageCount, samplers);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteFramebuffers(1, &drawFramebuffer);
        glDeleteFramebuffers(1, &readFramebuffer);
        glDeleteTextures(1, &frontTexture);
        ReleaseCurrentOpenGlContext();
        eglDestroySurface(display->display, pbuffer);
        eglDestroyContext(display->display, context);
    }

    bool CreateSwapChainObjects(Surface& backBuffer, Surface* depthStencil) override {
        _MakeCurrent();
        GLenum format = _ColourFormat(backBuffer.format);
        _CreateColourTexture(backBuffer, format);
        // Texture storage made by glTextureStorage2D cannot change size, so a new swap chain needs
        // a new front texture. Deleting name 0, as happens the first time, is ignored by GL.
        glDeleteTextures(1, &frontTexture);
        glCreateTextures(GL_TEXTURE_2D, 1, &frontTexture);
        glTextureStorage2D(frontTexture, 1, format, static_cast<GLsizei>(backBuffer.width),
                           static_cast<GLsizei>(backBuffer.height));
        // A null pointer clears to zeros, so a front buffer read before the first Present gives
        // black instead of undefined pixels.
        glClearTexImage(frontTexture, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        frontWidth = backBuffer.width;
        frontHeight = backBuffer.height;
        if (depthStencil)
            _CreateRenderbuffer(*depthStencil, _DepthFormat(depthStencil->format));
        return true;
    }

    bool CreateBufferObject(Buffer& buffer) override {
        _MakeCurrent();
        glCreateBuffers(1, &buffer.backendName);
        buffer.backendKind = kBufferObjectWithoutStorage;
        return glGetError() == GL_NO_ERROR;
    }

    // The caller has already written the bytes to buffer.memory, and the same offset serves there
    // and in the GL buffer. _MakeStorage has to run first, since a buffer without storage cannot
    // take a part upload.
    void UploadBuffer(Buffer& buffer, UINT offset, UINT size, bool discard) override {
        _MakeCurrent();
        _MakeStorage(buffer);
        // A discarding lock gives the range fresh storage where the driver can: the old contents
        // are dropped without reallocating (and clearing) the whole buffer, which a dynamic
        // buffer locked once a draw would otherwise pay every draw.
        if (discard)
            glInvalidateBufferData(buffer.backendName);
        glNamedBufferSubData(buffer.backendName, offset, size, buffer.memory + offset);
    }

    bool CreateTextureObject(Texture& texture) override {
        _MakeCurrent();
        glCreateTextures(GL_TEXTURE_2D, 1, &texture.backendName);
        texture.backendKind = kTextureObject;
        GLsizei levels = static_cast<GLsizei>(texture.levels.size());
        // Textures the program fills are stored as RGBA8 because _UploadTexture decodes them to
        // 8-bit pixels. A render target is stored in the form of its own format, since drawing
        // writes to it directly.
        GLenum format = texture.IsRenderTarget() ? _ColourFormat(texture.format) : GL_RGBA8;
        glTextureStorage2D(texture.backendName, levels, format, static_cast<GLsizei>(texture.width),
                           static_cast<GLsizei>(texture.height));
        glTextureParameteri(texture.backendName, GL_TEXTURE_MAX_LEVEL, levels - 1);
        // A render target's contents are in GL, not in its memory copy. Its levels are cleared to
        // zeros and none is left marked dirty, and the upload paths skip render targets as well.
        if (texture.IsRenderTarget()) {
            for (GLint level = 0; level < levels; ++level)
                glClearTexImage(texture.backendName, level, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            texture.dirtyLevels = 0;
        }
        return glGetError() == GL_NO_ERROR;
    }

    // Does ahead of time the upload that _BindTextures would otherwise do at the first draw with
    // the texture.
    void PreLoad(Texture& texture) override {
        if (texture.dirtyLevels && !texture.IsRenderTarget()) {
            _MakeCurrent();
            _UploadTexture(texture);
        }
    }

    bool CreateDepthSurfaceObject(Surface& surface) override {
        _MakeCurrent();
        _CreateRenderbuffer(surface, _DepthFormat(surface.format));
        return glGetError() == GL_NO_ERROR;
    }

    void ReleaseObjects(DeviceObject& object) override {
        if (object.backendKind == kNoObject)
            return;
        _MakeCurrent();
        switch (object.backendKind) {
            case kBufferObject:
            case kBufferObjectWithoutStorage:
                // GL may hand a deleted name out again. If the old name stayed recorded as bound,
                // a new buffer with the same name would be taken for it and would not be attached.
                if (object.backendName == boundVertexBuffer)
                    boundVertexBuffer = 0;
                if (object.backendName == boundIndexBuffer)
                    boundIndexBuffer = 0;
                glDeleteBuffers(1, &object.backendName);
                break;
            case kTextureObject:
                // All stages are looked at, because one texture can be bound to several. The
                // record is zeroed for the same reason as with buffers: the name may come back for
                // another texture.
                for (GLuint& bound : boundTextures)
                    if (bound == object.backendName)
                        bound = 0;
                glDeleteTextures(1, &object.backendName);
                break;
            case kRenderbufferObject:
                glDeleteRenderbuffers(1, &object.backendName);
                break;
        }
        object.backendName = 0;
        object.backendKind = kNoObject;
    }

    // Copies a rectangle of a drawn surface back into its memory copy. GL returns 8-bit BGRA
    // whatever the target's format; EncodePixels then packs each row into the surface's own
    // format. The rectangle must lie inside the surface, as nothing here clips it.
    void ReadDrawnSurface(Surface& surface, const RECT& rect) override {
        _MakeCurrent();
        _AttachColour(readFramebuffer, surface);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
        glNamedFramebufferReadBuffer(readFramebuffer, GL_COLOR_ATTACHMENT0);
        UINT width = static_cast<UINT>(rect.right - rect.left), height = static_cast<UINT>(rect.bottom - rect.top);
        std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
        glReadPixels(rect.left, rect.top, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        UINT bytes = BytesPerPixel(surface.format);
        for (UINT row = 0; row < height; ++row)
            EncodePixels(surface.format, &pixels[static_cast<size_t>(row) * width],
                         surface.memory + static_cast<size_t>(rect.top + static_cast<LONG>(row)) * surface.pitch +
                             static_cast<size_t>(rect.left) * bytes,
                         width);
    }

    void BindRenderTarget(Surface& colour, Surface* depthStencil) override {
        _MakeCurrent();
        _AttachColour(drawFramebuffer, colour);
        // Clears both depth and stencil first. A depth-only surface is attached to the depth point
        // alone, so the stencil of the surface bound before would otherwise stay attached beside
        // it.
        glNamedFramebufferRenderbuffer(drawFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        if (depthStencil)
            glNamedFramebufferRenderbuffer(
                drawFramebuffer, HasStencil(depthStencil->format) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                GL_RENDERBUFFER, depthStencil->backendName);
        // Remembered so that Clear and Draw can return early; GL would raise an error on an
        // incomplete framebuffer.
        targetComplete = glCheckNamedFramebufferStatus(drawFramebuffer, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        targetWidth = colour.width;
        targetHeight = colour.height;
        // Drawing reaches only the area that both surfaces cover. A 640 x 480 colour target with a
        // 1024 x 768 depth surface counts as 640 x 480, which Clear uses to tell whether the
        // viewport covers the whole target.
        if (depthStencil) {
            targetWidth = std::min(targetWidth, depthStencil->width);
            targetHeight = std::min(targetHeight, depthStencil->height);
        }
    }

    void Clear(const DeviceState& state, const StateVersions&, DWORD rectCount, const RECT* rects, DWORD flags,
               D3DCOLOR color, float z, DWORD stencil) override {
        _MakeCurrent();
        if (!targetComplete)
            return;
        // glClear obeys the colour, depth and stencil write masks, so each plane to be cleared has
        // its mask opened first. That overwrites masks set by _ApplyRaster, which is why both ways
        // out put rasterVersion back to kNever: the next Draw then sets them again.
        GLbitfield bits = 0;
        if (flags & D3DCLEAR_TARGET) {
            float rgba[4];
            _ColourOf(color, rgba);
            glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            glClearDepth(z);
            glDepthMask(GL_TRUE);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL) {
            // The stencil planes made here have eight bits, so only the low byte of the value and
            // of the mask matters.
            glClearStencil(static_cast<GLint>(stencil & 0xFF));
            glStencilMask(0xFF);
            bits |= GL_STENCIL_BUFFER_BIT;
        }
        const D3DVIEWPORT8& v = state.viewport;
        RECT viewport = {static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
                         static_cast<LONG>(v.Y + v.Height)};
        // A clear of the whole target goes without a scissor: the rasteriser clears that faster.
        bool whole = rectCount == 0 && v.X == 0 && v.Y == 0 && v.Width >= targetWidth && v.Height >= targetHeight;
        // The scissor test is off except inside the loop further down, so nothing limits this
        // clear.
        if (whole) {
            glClear(bits);
            rasterVersion = kNever;
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // Runs once with the viewport itself when there are no rectangles. Otherwise each
        // rectangle is cut to the viewport: with a viewport from x 100 to 300, a rectangle from 50
        // to 150 clears 100 to 150.
        for (DWORD i = 0; i < (rectCount ? rectCount : 1); ++i) {
            RECT r = viewport;
            if (rectCount) {
                r.left = std::max(r.left, rects[i].left);
                r.top = std::max(r.top, rects[i].top);
                r.right = std::min(r.right, rects[i].right);
                r.bottom = std::min(r.bottom, rects[i].bottom);
                // A rectangle outside the viewport comes out with left at or past right. It is
                // skipped because glScissor rejects a negative size and would keep the previous
                // rectangle, which would then be cleared again.
                if (r.left >= r.right || r.top >= r.bottom)
                    continue;
            }
            glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
            glClear(bits);
        }
        // Draw does not touch the scissor test, so leaving it on would cut later drawing to the
        // last rectangle.
        glDisable(GL_SCISSOR_TEST);
        rasterVersion = kNever;
    }

    // The order matters. Textures come first because the shader key depends on which stages have
    // one; the key gives the program, and the uniforms go to that program. The vertex buffer and,
    // for an indexed draw, the index buffer must be set in the state, since they are used without
    // a null check.
    void Draw(const DeviceState& state, const StateVersions& versions, const DrawRequest& request) override {
        _MakeCurrent();
        if (!targetComplete)
            return;
        bool textured[kStageCount];
        _BindTextures(state, versions, textured);
        // _BuildKey runs on every draw, even before there is a program, because it also refreshes
        // lightIndices. The test for a missing program covers a first key equal to the zeroed
        // member, which would count as unchanged.
        Program* program = _BuildKey(state, versions, textured) || !currentProgram ? _ProgramFor(key) : currentProgram;
        if (!program)
            return;
        if (program != currentProgram) {
            glUseProgram(program->name);
            currentProgram = program;
        }
        _UploadUniforms(*program, state, versions);
        // These settings belong to the context and not to a program, so one remembered version is
        // enough, unlike the uniforms, whose versions are kept in each Program.
        if (rasterVersion != versions.of[kGroupRaster]) {
            _ApplyRaster(state);
            rasterVersion = versions.of[kGroupRaster];
        }
        if (viewportVersion != versions.of[kGroupViewport]) {
            const D3DVIEWPORT8& v = state.viewport;
            glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                       static_cast<GLsizei>(v.Height));
            glDepthRangef(v.MinZ, v.MaxZ);
            viewportVersion = versions.of[kGroupViewport];
        }
        if (!vertexArraySettled)
            _SettleVertexArray();
        _BindVertices(state, versions, request.indexed);
        GLenum mode = _Primitive(request.type);
        if (request.indexed) {
            bool wide = state.indices->format == D3DFMT_INDEX32;
            // GL wants the place in the index buffer in bytes, passed as a pointer. Starting at
            // index 6 gives 12 with 16-bit indices and 24 with 32-bit ones. The base vertex is
            // added to each index by GL, so the vertex buffer binding can stay put.
            uintptr_t offset = static_cast<uintptr_t>(request.startIndex) * (wide ? 4 : 2);
            glDrawElementsBaseVertex(mode, static_cast<GLsizei>(request.elementCount),
                                     wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset),
                                     static_cast<GLint>(request.baseVertexIndex));
        } else {
            glDrawArrays(mode, static_cast<GLint>(request.startVertex), static_cast<GLsizei>(request.elementCount));
        }
    }

    void Present(Surface& backBuffer) override {
        _MakeCurrent();
        // The copy needs both textures to cover the same area. Without a front texture, or with
        // another size, the front buffer keeps what it had.
        if (!frontTexture || backBuffer.width != frontWidth || backBuffer.height != frontHeight)
            return;
        glCopyImageSubData(backBuffer.backendName, GL_TEXTURE_2D, 0, 0, 0, 0, frontTexture, GL_TEXTURE_2D, 0, 0, 0, 0,
                           static_cast<GLsizei>(frontWidth), static_cast<GLsizei>(frontHeight), 1);
    }

    // Fills argb with width times height pixels, top row first and without gaps between rows, so
    // the caller must provide that much room. The size should stay within the front buffer,
    // because pixels read from outside it are undefined.
    void ReadFrontBuffer(DWORD* argb, UINT width, UINT height) override {
        _MakeCurrent();
        glNamedFramebufferTexture(readFramebuffer, GL_COLOR_ATTACHMENT0, frontTexture, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
        glNamedFramebufferReadBuffer(readFramebuffer, GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE, argb);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }

private:
    // Called at the start of the public methods that use GL, since another context may have become
    // current on the thread in between.
    void _MakeCurrent() { MakeOpenGlContextCurrent(context, pbuffer); }

    static GLenum _BufferUsage(const Buffer& buffer) {
        return (buffer.usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    }

    // The storage starts as the memory copy does, all zeros, cleared where it lies rather than
    // copied from the copy's pages (which a lock may never touch).
    void _MakeStorage(Buffer& buffer) {
        if (buffer.backendKind != kBufferObjectWithoutStorage)
            return;
        glNamedBufferData(buffer.backendName, buffer.length, nullptr, _BufferUsage(buffer));
        glClearNamedBufferData(buffer.backendName, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
        buffer.backendKind = kBufferObject;
    }

    void _CreateColourTexture(Surface& surface, GLenum format) {
        glCreateTextures(GL_TEXTURE_2D, 1, &surface.backendName);
        surface.backendKind = kTextureObject;
        glTextureStorage2D(surface.backendName, 1, format, static_cast<GLsizei>(surface.width),
                           static_cast<GLsizei>(surface.height));
        // GL's default minification filter expects mip levels, and this texture has only one.
        glTextureParameteri(surface.backendName, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(surface.backendName, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    void _CreateRenderbuffer(Surface& surface, GLenum format) {
        glCreateRenderbuffers(1, &surface.backendName);
        surface.backendKind = kRenderbufferObject;
        glNamedRenderbufferStorage(surface.backendName, format, static_cast<GLsizei>(surface.width),
                                   static_cast<GLsizei>(surface.height));
    }

    // The back buffer has a texture of its own, while a texture's surface is one level of the
    // texture that contains it. That is why the second case attaches the container's name and the
    // surface's level.
    void _AttachColour(GLuint framebuffer, Surface& surface) {
        if (surface.kind == SurfaceKind::BackBuffer)
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, surface.backendName, 0);
        else if (surface.container)
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, surface.container->backendName,
                                      static_cast<GLint>(surface.level));
    }

    // Sends the levels marked in dirtyLevels, where bit n stands for level n: a value of 5 uploads
    // levels 0 and 2. Rows are decoded one at a time because surface.pitch may be larger than the
    // row's pixels, while GL is given them without gaps.
    void _UploadTexture(Texture& texture) {
        std::vector<DWORD> pixels;
        for (UINT level = 0; level < texture.levels.size(); ++level) {
            if (!(texture.dirtyLevels & (1u << level)))
                continue;
            const Surface& surface = *texture.levels[level];
            pixels.resize(static_cast<size_t>(surface.width) * surface.height);
            for (UINT row = 0; row < surface.height; ++row)
                DecodePixels(surface.format, surface.memory + static_cast<size_t>(row) * surface.pitch,
                             &pixels[static_cast<size_t>(row) * surface.width], surface.width, nullptr);
            glTextureSubImage2D(texture.backendName, static_cast<GLint>(level), 0, 0,
                                static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height), GL_BGRA,
                                GL_UNSIGNED_BYTE, pixels.data());
        }
        texture.dirtyLevels = 0;
    }

    // Runs in two parts. The first, on every draw, uploads changed texels, binds what is not yet
    // bound and reports in textured which stages have a texture. The second sets the samplers, and
    // only when the texture group's version has moved.
    void _BindTextures(const DeviceState& state, const StateVersions& versions, bool textured[kStageCount]) {
        for (int s = 0; s < kStageCount; ++s) {
            Texture* texture = state.textures[s];
            // A texture without a GL name counts as no texture, so the shader is built without it.
            // The unit keeps its old binding.
            textured[s] = texture && texture->backendName != 0;
            if (!textured[s])
                continue;
            if (texture->dirtyLevels && !texture->IsRenderTarget())
                _UploadTexture(*texture);
            if (boundTextures[s] != texture->backendName) {
                glBindTextureUnit(static_cast<GLuint>(s), texture->backendName);
                boundTextures[s] = texture->backendName;
            }
        }
        if (samplerVersion == versions.of[kGroupTextures])
            return;
        samplerVersion = versions.of[kGroupTextures];
        for (int s = 0; s < kStageCount; ++s) {
            const DWORD* ts = state.stageStates[s];
            GLuint sampler = samplers[s];
            DWORD mag = ts[D3DTSS_MAGFILTER], min = ts[D3DTSS_MINFILTER], mip = ts[D3DTSS_MIPFILTER];
            // GL puts the filter within a level and the filter between levels into one value, so
            // the two Direct3D settings are combined here. Anisotropic counts as linear in both.
            // With no mip filter the plain GL_LINEAR or GL_NEAREST is used and only the base level
            // is sampled.
            bool linearMin = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
            GLenum minFilter;
            if (mip == D3DTEXF_POINT)
                minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (mip == D3DTEXF_LINEAR || mip == D3DTEXF_ANISOTROPIC)
                minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            else
                minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                                mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
            // Stays at 1, which turns it off, unless one of the filters asks for it. Otherwise the
            // wanted value is held between 1 and the display's limit: with a limit of 8, 0 becomes
            // 1 and 16 becomes 8.
            float anisotropy = 1.0f;
            if (mag == D3DTEXF_ANISOTROPIC || min == D3DTEXF_ANISOTROPIC) {
                DWORD wanted = ts[D3DTSS_MAXANISOTROPY];
                DWORD limit = display->limits.maxAnisotropy;
                anisotropy = static_cast<float>(wanted < 1 ? 1 : wanted > limit ? limit : wanted);
            }
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, anisotropy);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(_Wrap(ts[D3DTSS_ADDRESSU])));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(_Wrap(ts[D3DTSS_ADDRESSV])));
            // The state holds the bits of a float in a DWORD, so they are reinterpreted, not
            // converted as a number.
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, FloatOfBits(ts[D3DTSS_MIPMAPLODBIAS]));
            // Direct3D's setting names the most detailed level that may be used, which is a lower
            // bound on GL's level of detail. With 2, mipmapped sampling leaves levels 0 and 1 out.
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(ts[D3DTSS_MAXMIPLEVEL]));
        }
    }

    // The key changes only with the groups that feed it, and with which stages have textures.
    // Returns whether it changed.
    bool _BuildKey(const DeviceState& state, const StateVersions& versions, const bool textured[kStageCount]) {
        static const StateGroup groups[] = {kGroupLighting, kGroupFog, kGroupRaster, kGroupStages, kGroupStream};
        // The stages with textures are compared separately, because a texture can gain or lose its
        // GL name without the state versions showing it.
        bool same = std::memcmp(textured, keyTextured, sizeof keyTextured) == 0;
        for (StateGroup group : groups)
            same = same && keyVersions[group] == versions.of[group];
        if (same)
            return false;
        // Fills lightIndices as well as the key. The light choice can change while the key stays
        // the same, which _UploadUniforms finds out by comparing the indices itself.
        ShaderKey built = BuildShaderKey(state, textured, lightIndices);
        std::memcpy(keyTextured, textured, sizeof keyTextured);
        for (StateGroup group : groups)
            keyVersions[group] = versions.of[group];
        // Keys are compared as raw bytes here and in _ProgramFor, so any padding in ShaderKey must
        // hold fixed values too. Otherwise equal keys would look different and be compiled again.
        bool changed = std::memcmp(&built, &key, sizeof key) != 0;
        key = built;
        return changed;
    }

    // Finds the program for a key or builds it. Different keys can share a hash, so each hash has
    // a list and the whole key is compared. Returns null when the shaders do not compile or link,
    // and Draw then draws nothing.
    Program* _ProgramFor(const ShaderKey& wanted) {
        uint64_t hash = HashShaderKey(wanted);
        auto& bucket = programs[hash];
        for (auto& program : bucket)
            if (std::memcmp(&program->key, &wanted, sizeof wanted) == 0)
                return program.get();
        GLuint name = _Link(VertexShaderText(wanted), FragmentShaderText(wanted));
        if (!name)
            return nullptr;
        // Held by pointer so that its address stays the same when the list grows or the map is
        // rehashed; currentProgram points straight at it. Programs are kept until the backend is
        // destroyed.
        auto program = std::make_unique<Program>();
        program->key = wanted;
        program->name = name;
        auto location = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
        program->worldView = location("uWorldView");
        program->projection = location("uProjection");
        program->normalMatrix = location("uNormalMatrix");
        program->pixelOffset = location("uPixelOffset");
        program->viewport = location("uViewport");
        program->materialDiffuse = location("uMaterialDiffuse");
        program->materialAmbient = location("uMaterialAmbient");
        program->materialSpecular = location("uMaterialSpecular");
        program->materialEmissive = location("uMaterialEmissive");
        program->materialPower = location("uMaterialPower");
        program->ambient = location("uAmbient");
        program->lightDiffuse = location("uLightDiffuse");
        program->lightSpecular = location("uLightSpecular");
        program->lightAmbient = location("uLightAmbient");
        program->lightPosition = location("uLightPosition");
        program->lightDirection = location("uLightDirection");
        program->lightRange = location("uLightRange");
        program->lightAttenuation = location("uLightAttenuation");
        program->lightSpot = location("uLightSpot");
        program->textureMatrix = location("uTextureMatrix");
        program->fogRange = location("uFogRange");
        program->fogColor = location("uFogColor");
        program->textureFactor = location("uTextureFactor");
        program->alphaReference = location("uAlphaReference");
        // Texture stage s is bound to unit s, so each sampler uniform gets its own number once and
        // for all. A stage the shader does not sample has location -1 and is passed over.
        for (int s = 0; s < kStageCount; ++s) {
            char sampler[32];
            std::snprintf(sampler, sizeof sampler, "uTexture%d", s);
            GLint unit = location(sampler);
            if (unit >= 0)
                glProgramUniform1i(name, unit, s);
        }
        for (uint64_t& version : program->uploaded)
            version = kNever;
        bucket.push_back(std::move(program));
        return bucket.back().get();
    }

    // Returns 0 on failure, after printing the log and the whole shader text: the text is
    // generated, so there is no source file to look it up in.
    static GLuint _Compile(GLenum type, const std::string& text) {
        GLuint shader = glCreateShader(type);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            std::fprintf(stderr, "d3d8: fixed-function shader failed to compile:\n%s\n%s\n", log, source);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    static GLuint _Link(const std::string& vertexText, const std::string& fragmentText) {
        GLuint vertex = _Compile(GL_VERTEX_SHADER, vertexText);
        GLuint fragment = _Compile(GL_FRAGMENT_SHADER, fragmentText);
        // GL ignores deleting shader 0, so both can be deleted without asking which one failed.
        if (!vertex || !fragment) {
            glDeleteShader(vertex);
            glDeleteShader(fragment);
            return 0;
        }
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        // Deleting an attached shader only marks it. GL frees it when the program that uses it is
        // deleted, so no shader names need keeping.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "d3d8: fixed-function program failed to link:\n%s\n", log);
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    // Brings one program's uniforms up to date, group by group. A render state sent here must
    // belong to the group whose version is tested around it; if it moved to another group, changes
    // to it would not reach the shader.
    void _UploadUniforms(Program& program, const DeviceState& state, const StateVersions& versions) {
        const D3DMATRIX& view = state.transforms[kTransformView];
        GLuint name = program.name;
        if (program.uploaded[kGroupTransforms] != versions.of[kGroupTransforms]) {
            D3DMATRIX worldView = _Multiply(state.transforms[kTransformWorld], view);
            // The matrix is sent as it lies in memory, without transposing. GL reads the rows as
            // columns, so a matrix times a column vector in the shader gives what Direct3D's row
            // vector times matrix gives.
            glProgramUniformMatrix4fv(name, program.worldView, 1, GL_FALSE, &worldView.m[0][0]);
            glProgramUniformMatrix4fv(name, program.projection, 1, GL_FALSE,
                                      &state.transforms[kTransformProjection].m[0][0]);
            float normal[9];
            _NormalMatrix(worldView, normal);
            // This one is transposed on the way, unlike the others, because _NormalMatrix already
            // writes it for column vectors, row by row.
            glProgramUniformMatrix3fv(name, program.normalMatrix, 1, GL_TRUE, normal);
            // Reads kStageCount matrices starting at the first texture transform, so the texture
            // transforms must lie next to each other in state.transforms, in stage order.
            glProgramUniformMatrix4fv(name, program.textureMatrix, kStageCount, GL_FALSE,
                                      &state.transforms[kTransformTexture0].m[0][0]);
            program.uploaded[kGroupTransforms] = versions.of[kGroupTransforms];
        }
        if (program.uploaded[kGroupViewport] != versions.of[kGroupViewport]) {
            const D3DVIEWPORT8& v = state.viewport;
            float w = static_cast<float>(v.Width), h = static_cast<float>(v.Height);
            // Half a pixel right and down. Direct3D 8 puts pixel centres at whole coordinates and
            // GL at halves. Clip space is 2 units wide, so one pixel is 2 / w and half of one 1 /
            // w: 0.0015625 at a width of 640.
            glProgramUniform2f(name, program.pixelOffset, 1.0f / w, -1.0f / h);
            // The viewport's corner, and the scales from pixels to clip units. At a width of 640,
            // a point 320 pixels from the left edge scales to 1, half of clip space's width of 2.
            glProgramUniform4f(name, program.viewport, static_cast<float>(v.X), static_cast<float>(v.Y), 2.0f / w,
                               2.0f / h);
            program.uploaded[kGroupViewport] = versions.of[kGroupViewport];
        }
        // A moved camera changes the lights' camera-space positions without changing the lighting
        // group, and another choice of lights changes what each slot holds. Either one calls for
        // sending the lights again.
        bool lightsMoved = std::memcmp(&program.lightView, &view, sizeof view) != 0 ||
                           std::memcmp(program.lightIndices, lightIndices, sizeof lightIndices) != 0;
        if (program.uploaded[kGroupLighting] != versions.of[kGroupLighting] || lightsMoved) {
            _UploadLighting(program, state);
            program.lightView = view;
            std::memcpy(program.lightIndices, lightIndices, sizeof lightIndices);
            program.uploaded[kGroupLighting] = versions.of[kGroupLighting];
        }
        if (program.uploaded[kGroupFog] != versions.of[kGroupFog]) {
            const DWORD* rs = state.renderStates;
            float start = FloatOfBits(rs[D3DRS_FOGSTART]), end = FloatOfBits(rs[D3DRS_FOGEND]);
            // Equal start and end would divide by zero. The scale is then 0 and the fourth value
            // 1, to tell the shader of the case. Otherwise, with 100 and 300, the scale is 1 / 200
            // = 0.005.
            bool degenerate = end == start;
            glProgramUniform4f(name, program.fogRange, start, end, degenerate ? 0.0f : 1.0f / (end - start),
                               degenerate ? 1.0f : 0.0f);
            float colour[4];
            _ColourOf(rs[D3DRS_FOGCOLOR], colour);
            glProgramUniform3f(name, program.fogColor, colour[0], colour[1], colour[2]);
            program.uploaded[kGroupFog] = versions.of[kGroupFog];
        }
        if (program.uploaded[kGroupStages] != versions.of[kGroupStages]) {
            float factor[4];
            _ColourOf(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
            glProgramUniform4fv(name, program.textureFactor, 1, factor);
            program.uploaded[kGroupStages] = versions.of[kGroupStages];
        }
        if (program.uploaded[kGroupRaster] != versions.of[kGroupRaster]) {
            // Sent on the 0 to 255 scale, not divided by 255 as the colours are, so the shader has
            // to compare on that scale.
            glProgramUniform1f(name, program.alphaReference,
                               static_cast<float>(state.renderStates[D3DRS_ALPHAREF] & 0xFF));
            program.uploaded[kGroupRaster] = versions.of[kGroupRaster];
        }
    }

    // Sends the material, the ambient colour and all light slots. The lights are gathered into
    // arrays first, so each property goes over in one call; the slots are in the order of
    // lightIndices, as the shader was built for it.
    void _UploadLighting(Program& program, const DeviceState& state) {
        GLuint name = program.name;
        const D3DMATERIAL8& m = state.material;
        // A material colour is four floats in a row, r, g, b and a, so the address of r serves for
        // all four.
        glProgramUniform4fv(name, program.materialDiffuse, 1, &m.Diffuse.r);
        glProgramUniform4fv(name, program.materialAmbient, 1, &m.Ambient.r);
        glProgramUniform4fv(name, program.materialSpecular, 1, &m.Specular.r);
        glProgramUniform4fv(name, program.materialEmissive, 1, &m.Emissive.r);
        glProgramUniform1f(name, program.materialPower, m.Power);
        float ambient[4];
        _ColourOf(state.renderStates[D3DRS_AMBIENT], ambient);
        glProgramUniform4fv(name, program.ambient, 1, ambient);

        float diffuse[kActiveLightLimit][4] = {}, specular[kActiveLightLimit][4] = {},
              lightAmbient[kActiveLightLimit][4] = {};
        float position[kActiveLightLimit][3] = {}, direction[kActiveLightLimit][3] = {}, range[kActiveLightLimit] = {};
        float attenuation[kActiveLightLimit][3] = {}, spot[kActiveLightLimit][3] = {};
        const D3DMATRIX& v = state.transforms[kTransformView];
        for (int slot = 0; slot < kActiveLightLimit; ++slot) {
            // An index below 0 marks an unused slot. Its values stay zero, which also overwrites
            // what an earlier light left in the program.
            if (lightIndices[slot] < 0)
                continue;
            const D3DLIGHT8& light = state.lights[static_cast<size_t>(lightIndices[slot])].light;
            std::memcpy(diffuse[slot], &light.Diffuse, sizeof diffuse[slot]);
            std::memcpy(specular[slot], &light.Specular, sizeof specular[slot]);
            std::memcpy(lightAmbient[slot], &light.Ambient, sizeof lightAmbient[slot]);
            const D3DVECTOR& p = light.Position;
            // A position is taken to camera space as a row vector with a fourth coordinate of 1,
            // so the view's translation in row 4 is added. The direction below leaves it out,
            // since moving the camera does not turn a light.
            position[slot][0] = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
            position[slot][1] = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
            position[slot][2] = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
            const D3DVECTOR& d = light.Direction;
            float dx = d.x * v._11 + d.y * v._21 + d.z * v._31;
            float dy = d.x * v._12 + d.y * v._22 + d.z * v._32;
            float dz = d.x * v._13 + d.y * v._23 + d.z * v._33;
            float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Brought to length 1, since neither the caller's vector nor a scaled view matrix
            // guarantees it. A zero direction, which a point light may have, stays zero instead of
            // dividing by zero.
            if (length > 0.0f) {
                direction[slot][0] = dx / length;
                direction[slot][1] = dy / length;
                direction[slot][2] = dz / length;
            }
            range[slot] = light.Range;
            attenuation[slot][0] = light.Attenuation0;
            attenuation[slot][1] = light.Attenuation1;
            attenuation[slot][2] = light.Attenuation2;
            // Theta and Phi are the full angles of the inner and outer cone, so half of each is
            // the angle from the axis. A Phi of 90 degrees gives cos 45, about 0.707. The cosine
            // falls as the angle grows, so the inner cone has the larger value.
            spot[slot][0] = std::cos(light.Theta * 0.5f);
            spot[slot][1] = std::cos(light.Phi * 0.5f);
            spot[slot][2] = light.Falloff;
        }
        glProgramUniform4fv(name, program.lightDiffuse, kActiveLightLimit, &diffuse[0][0]);
        glProgramUniform4fv(name, program.lightSpecular, kActiveLightLimit, &specular[0][0]);
        glProgramUniform4fv(name, program.lightAmbient, kActiveLightLimit, &lightAmbient[0][0]);
        glProgramUniform3fv(name, program.lightPosition, kActiveLightLimit, &position[0][0]);
        glProgramUniform3fv(name, program.lightDirection, kActiveLightLimit, &direction[0][0]);
        glProgramUniform1fv(name, program.lightRange, kActiveLightLimit, range);
        glProgramUniform3fv(name, program.lightAttenuation, kActiveLightLimit, &attenuation[0][0]);
        glProgramUniform3fv(name, program.lightSpot, kActiveLightLimit, &spot[0][0]);
    }

    // Sets the fixed-function state from the render states, all of it whenever the raster group
    // has changed. Each setting is written in both its on and off case, so nothing depends on what
    // the previous draw left.
    void _ApplyRaster(const DeviceState& state) {
        const DWORD* rs = state.renderStates;
        DWORD fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                         : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                     : GL_FILL);
        DWORD cull = rs[D3DRS_CULLMODE];
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            // Clockwise faces are made the front ones, so Direct3D's "cull clockwise" becomes
            // culling the front and "cull counter-clockwise" culling the back.
            glFrontFace(display->clockwiseOnScreen);
            glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        if (rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(_Compare(rs[D3DRS_ZFUNC]));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
            DWORD source = rs[D3DRS_SRCBLEND], destination = rs[D3DRS_DESTBLEND];
            GLenum s = _Blend(source), d = _Blend(destination);
            // These source values decide both factors, and the destination setting is ignored.
            // They replace what _Blend returned, which has no case for them.
            if (source == D3DBLEND_BOTHSRCALPHA) {
                s = GL_SRC_ALPHA;
                d = GL_ONE_MINUS_SRC_ALPHA;
            } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
                s = GL_ONE_MINUS_SRC_ALPHA;
                d = GL_SRC_ALPHA;
            }
            glBlendFunc(s, d);
            glBlendEquation(_BlendEquation(rs[D3DRS_BLENDOP]));
        } else {
            glDisable(GL_BLEND);
        }
        if (rs[D3DRS_STENCILENABLE])
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
        glStencilFunc(_Compare(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF),
                      rs[D3DRS_STENCILMASK]);
        glStencilOp(_StencilOperation(rs[D3DRS_STENCILFAIL]), _StencilOperation(rs[D3DRS_STENCILZFAIL]),
                    _StencilOperation(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        DWORD bias = rs[D3DRS_ZBIAS];
        // The bias becomes a constant offset towards the viewer, with no part for the slope: a
        // bias of 3 moves depth 3 of the smallest steps the format can tell apart. All three
        // switches are set because the fill mode may draw polygons as lines or points.
        if (bias) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glEnable(GL_POLYGON_OFFSET_POINT);
            glPolygonOffset(0.0f, -static_cast<float>(bias));
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
            glDisable(GL_POLYGON_OFFSET_POINT);
        }
        DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        // Bits 1, 2, 4 and 8 are red, green, blue and alpha. A mask of 7 writes the colour and
        // leaves the alpha in the target alone.
        glColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                    mask & 8 ? GL_TRUE : GL_FALSE);
    }

    // Points the vertex array at the draw's buffers and lays out the attributes from the vertex
    // format. Storage is made first, so a buffer is not drawn from while it has none.
    void _BindVertices(const DeviceState& state, const StateVersions& versions, bool indexed) {
        if (indexed)
            _MakeStorage(*state.indices);
        _MakeStorage(*state.streamSource);
        if (indexed && state.indices->backendName != boundIndexBuffer) {
            glVertexArrayElementBuffer(vertexArray, state.indices->backendName);
            boundIndexBuffer = state.indices->backendName;
        }
        GLuint buffer = state.streamSource->backendName;
        // Nothing to do when neither the stream group nor the buffer has changed. The stride and
        // vertex format are not compared, so a change to either must raise the stream group's
        // version.
        if (streamVersion == versions.of[kGroupStream] && buffer == boundVertexBuffer)
            return;
        streamVersion = versions.of[kGroupStream];
        boundVertexBuffer = buffer;
        glVertexArrayVertexBuffer(vertexArray, 0, buffer, 0, static_cast<GLsizei>(state.streamStride));
        DWORD fvf = state.vertexShader;
        // Fields lie in a fixed order, and each one present moves the offset on by its size.
        // Position, normal, diffuse and one texture set fall at 0, 12, 24 and 28, which makes 36
        // bytes. The order of these steps must therefore stay as it is.
        GLuint offset = 0;
        // An already transformed vertex has a fourth float, the reciprocal of w, so its position
        // takes 16 bytes instead of 12.
        bool rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
        _Attribute(0, true, rhw ? 4 : 3, GL_FLOAT, GL_FALSE, offset);
        offset += rhw ? 16 : 12;
        _Attribute(1, fvf & D3DFVF_NORMAL, 3, GL_FLOAT, GL_FALSE, offset);
        if (fvf & D3DFVF_NORMAL)
            offset += 12;
        _Attribute(2, fvf & D3DFVF_DIFFUSE, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset);
        if (fvf & D3DFVF_DIFFUSE)
            offset += 4;
        _Attribute(3, fvf & D3DFVF_SPECULAR, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset);
        if (fvf & D3DFVF_SPECULAR)
            offset += 4;
        DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
        // All eight sets are visited, not just those present, so that sets left enabled by an
        // earlier format are switched off. Each set is read as two floats, 8 bytes.
        for (DWORD set = 0; set < 8; ++set) {
            _Attribute(4 + set, set < sets, 2, GL_FLOAT, GL_FALSE, offset);
            if (set < sets)
                offset += 8;
        }
    }

    // Mesa turns a vertex array object whose arrays have changed more than four times into its
    // dynamic form, which gives the driver each attribute as a vertex buffer of its own instead
    // of one buffer for the whole vertex. The driver compiles its vertex fetch for each form, so
    // every vertex format drawn before the change would be compiled twice, which a start with a
    // cold shader cache pays for in full. The one array object changes with nearly every vertex
    // format anyway; five changes of an attribute no format uses, each seen by a draw of no
    // vertices, make it dynamic before anything is drawn. Nothing is drawn and the attribute is
    // left as it was. Called with a program bound, so the empty draws make no shader of their own.
    void _SettleVertexArray() {
        // One past the attributes _BindVertices uses, which are 0 to 11.
        const GLuint unused = 12;
        for (int change = 0; change < 5; ++change) {
            if (change % 2 == 0)
                glEnableVertexArrayAttrib(vertexArray, unused);
            else
                glDisableVertexArrayAttrib(vertexArray, unused);
            glDrawArrays(GL_POINTS, 0, 0);
        }
        glDisableVertexArrayAttrib(vertexArray, unused);
        vertexArraySettled = true;
    }

    // An absent attribute is only disabled and its old format stays; the format is set again when
    // it is next enabled. GL_BGRA may stand in for the size only with normalized unsigned bytes,
    // as the two colours use it.
    void _Attribute(GLuint index, bool present, GLint size, GLenum type, GLboolean normalized, GLuint offset) {
        if (!present) {
            glDisableVertexArrayAttrib(vertexArray, index);
            return;
        }
        glVertexArrayAttribFormat(vertexArray, index, size, type, normalized, offset);
        glEnableVertexArrayAttrib(vertexArray, index);
    }

    const OpenGlDisplay* const display;
    EGLContext context;
    EGLSurface pbuffer;
    GLuint drawFramebuffer = 0;
    GLuint readFramebuffer = 0;
    GLuint vertexArray = 0;
    GLuint frontTexture = 0;
    UINT frontWidth = 0;
    UINT frontHeight = 0;
    GLuint samplers[kStageCount] = {};
    // What GL has bound at present, to save repeated binding. ReleaseObjects has to clear an entry
    // when its object is deleted; the two buffer names below follow the same rule.
    GLuint boundTextures[kStageCount] = {};
    GLuint boundVertexBuffer = 0;
    GLuint boundIndexBuffer = 0;
    bool vertexArraySettled = false;
    bool targetComplete = false;
    UINT targetWidth = 0;
    UINT targetHeight = 0;

    // Keyed by the hash of the shader key, with a list for keys that share a hash.
    std::unordered_map<uint64_t, std::vector<std::unique_ptr<Program>>> programs;
    Program* currentProgram = nullptr;
    ShaderKey key{};
    // The entry of state.lights in each shader slot, or -1 for none. Written out in full because
    // elements left out of the list would be 0, which is a valid light.
    int lightIndices[kActiveLightLimit] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool keyTextured[kStageCount] = {};
    // One kNever for each group. An element missing from the list would start at 0 and could match
    // a real version, so the list has to grow with the groups.
    uint64_t keyVersions[kGroupCount] = {kNever, kNever, kNever, kNever, kNever, kNever, kNever, kNever, kNever};
    uint64_t rasterVersion = kNever;
    uint64_t viewportVersion = kNever;
    uint64_t samplerVersion = kNever;
    uint64_t streamVersion = kNever;
};

}  // namespace

// Returns null when there is no display or no context to be had. On success the backend takes over
// the context and pbuffer; the display is shared and must outlive it, since the destructor still
// uses it.
std::unique_ptr<DeviceBackend> CreateOpenGlBackend() {
    const OpenGlDisplay* display = SharedOpenGlDisplay();
    if (!display)
        return nullptr;
    EGLContext context;
    EGLSurface pbuffer;
    if (!TakeOpenGlContext(&context, &pbuffer))
        return nullptr;
    return std::make_unique<OpenGlBackend>(display, context, pbuffer);
}

}  // namespace d3d8

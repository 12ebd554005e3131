// One frame of 10,000 lit, textured (two stages), fogged triangles at 640 x 480, drawn through
// the Direct3D layer and directly through OpenGL with the same geometry, in batches of 100 with a
// world transform each, presented, and read back one pixel per frame so every frame is really
// drawn. Prints the
// ratio of the two; the layer aims at 1.2 times the direct path or less.
#include <benchmark/benchmark.h>

#define EGL_NO_X11
#include <EGL/egl.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace {

constexpr UINT kWidth = 640;
constexpr UINT kHeight = 480;
// 100 batches of 100 triangles make the 10,000 of a frame. Each batch costs one matrix, one buffer
// refill and one draw call on both paths.
constexpr int kBatches = 100;
constexpr int kTrianglesPerBatch = 100;
constexpr int kVerticesPerBatch = kTrianglesPerBatch * 3;
// Direct3D reads the vertex by this code: position, normal, then two pairs of texture coordinates.
// It has to agree with the field order of Vertex.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;
// The OpenGL vertex shader holds the same range as literals, (40 - z) / 30, so a change here must
// be made there too.
constexpr float kFogStart = 10.0f;
constexpr float kFogEnd = 40.0f;

// Ten packed floats, 40 bytes. Both paths copy it as raw memory, and DirectFrame's attribute
// offsets 0, 12, 24 and 32 are counted from this order.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u0, v0, u1, v1;
};

// A fan of triangles around the origin, turned a little differently each, within one batch.
std::vector<Vertex> BatchVertices() {
    std::vector<Vertex> vertices;
    for (int t = 0; t < kTrianglesPerBatch; ++t) {
        // Neighbouring triangles share an edge angle, and the last one ends at a full turn, which
        // closes the fan.
        float a0 = 6.2831853f * t / kTrianglesPerBatch, a1 = 6.2831853f * (t + 1) / kTrianglesPerBatch;
        // The normal leans at most 0.3 sideways, and nz is chosen to keep its length at 1: a tilt
        // of 0.3 gives about -0.954. The negative z faces the camera, which looks along +z.
        float tilt = 0.3f * std::sin(3.0f * a0);
        float nz = -std::sqrt(1.0f - tilt * tilt);
        // The centre lies at z = 0 and the rim at 0.2, so each fan is a shallow cone with its tip
        // towards the camera.
        Vertex centre = {0, 0, 0, tilt, 0, nz, 0.5f, 0.5f, 0.0f, 0.0f};
        Vertex first = {std::cos(a0),
                        std::sin(a0),
                        0.2f,
                        tilt,
                        0,
                        nz,
                        0.5f + 0.5f * std::cos(a0),
                        0.5f + 0.5f * std::sin(a0),
                        1,
                        0};
        Vertex second = {std::cos(a1),
                         std::sin(a1),
                         0.2f,
                         tilt,
                         0,
                         nz,
                         0.5f + 0.5f * std::cos(a1),
                         0.5f + 0.5f * std::sin(a1),
                         1,
                         1};
        vertices.push_back(centre);
        vertices.push_back(first);
        vertices.push_back(second);
    }
    return vertices;
}

// World matrices of the batches: a 10 x 10 grid receding from the camera.
D3DMATRIX BatchWorld(int batch) {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    // Direct3D multiplies row vectors, so the translation sits in the fourth row. Batch 37 lands
    // at x = 5, y = -2.1, z = 19.5. Depths run from 12 to 34.5, inside the fog range, so every
    // batch is partly fogged.
    m._41 = -9.0f + 2.0f * (batch % 10);
    m._42 = -6.0f + 1.3f * (batch / 10);
    m._43 = 12.0f + 2.5f * (batch / 10);
    return m;
}

D3DMATRIX Projection() {
    // The vertical field of view is 1.2 radians, and the width is scaled by 480 / 640.
    float nearPlane = 1.0f, farPlane = 100.0f, scale = 1.0f / std::tan(0.5f * 1.2f);
    D3DMATRIX m{};
    m._11 = scale * kHeight / kWidth;
    m._22 = scale;
    // Depth comes out as 0 to 1 after the division by w, which _34 sets to the eye's z: z = 1
    // gives 0 and z = 100 gives 1.
    m._33 = farPlane / (farPlane - nearPlane);
    m._34 = 1.0f;
    m._43 = -nearPlane * farPlane / (farPlane - nearPlane);
    return m;
}

// Pattern 0 is a checkerboard of 8-pixel squares, white and grey; the other is a ramp, red along x
// and green along y. Pixels are 0xAARRGGBB; the largest ramp value is 63 * 4 = 252, so no channel
// spills into the next. Alpha is full in both.
std::vector<DWORD> TexturePixels(int pattern) {
    std::vector<DWORD> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[y * 64 + x] =
                pattern == 0 ? (((x / 8 + y / 8) % 2) ? 0xFFFFFFFF : 0xFF808080)
                             : (0xFF000000 | static_cast<DWORD>(x * 4) << 16 | static_cast<DWORD>(y * 4) << 8 | 0xC0);
    return pixels;
}

// SetRenderState takes only a DWORD, and the fog distances are expected as the bit pattern of a
// float, not as a converted integer.
DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// ---- Through the layer ---------------------------------------------------------------------------

class LayerFrame {
public:
    // Everything that stays the same between frames is set here, so Draw pays only for the
    // per-batch work. If the interface or the device cannot be created it stops early, and Ready
    // reports false.
    LayerFrame() {
        direct3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!direct3d)
            return;
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = kWidth;
        p.BackBufferHeight = kHeight;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (FAILED(
                direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device)))
            return;
        for (int i = 0; i < 2; ++i) {
            device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[i]);
            D3DLOCKED_RECT locked;
            textures[i]->LockRect(0, &locked, nullptr, 0);
            std::vector<DWORD> pixels = TexturePixels(i);
            // Copied row by row because the locked pitch may be larger than the 256 bytes of a
            // row.
            for (int row = 0; row < 64; ++row)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, &pixels[row * 64], 64 * 4);
            textures[i]->UnlockRect(0);
        }
        // Dynamic usage is what allows the discarding lock in Draw, and Direct3D does not accept
        // it for the managed pool, hence the default pool.
        device->CreateVertexBuffer(kVerticesPerBatch * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf,
                                   D3DPOOL_DEFAULT, &buffer);
        // This call adds a reference to the surface, which the destructor gives back.
        device->GetRenderTarget(&backBuffer);
        batch = BatchVertices();

        D3DMATRIX identity{}, projection = Projection();
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        // The view is the identity, so the world matrix alone is the world-view matrix.
        // DirectFrame relies on this when it uploads only the batch's matrix.
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DMATERIAL8 material{};
        material.Diffuse = {0.9f, 0.8f, 0.7f, 1.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        device->SetMaterial(&material);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {0.8f, 0.8f, 0.8f, 0.0f};
        // The direction in which the light travels. DirectFrame passes the opposite vector,
        // towards the light, for its dot product.
        light.Direction = {0.3f, -0.4f, 0.866f};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        // 0x30 is 48 of 255, or 0.1882; times the material's ambient of 1 it is the constant term
        // in the OpenGL vertex shader.
        device->SetRenderState(D3DRS_AMBIENT, 0x00303030);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        // The same colour as the clear in Draw, so distant triangles fade into the background. As
        // fractions it is the 0.627, 0.690, 0.753 of the direct path.
        device->SetRenderState(D3DRS_FOGCOLOR, 0x00A0B0C0);
        device->SetRenderState(D3DRS_FOGSTART, FloatBits(kFogStart));
        device->SetRenderState(D3DRS_FOGEND, FloatBits(kFogEnd));
        // Stage 0 multiplies its texture by the lit colour and stage 1 multiplies its own by that
        // result, as the fragment shader does. Alpha passes through from the lit colour; the
        // shader multiplies it by the textures' alpha, which is 1, so both agree.
        for (DWORD stage = 0; stage < 2; ++stage) {
            device->SetTexture(stage, textures[stage]);
            device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(stage, D3DTSS_COLORARG2, stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
            device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
            device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        }
        device->SetStreamSource(0, buffer, sizeof(Vertex));
        // In Direct3D 8 a vertex format code given here selects the fixed-function pipeline
        // instead of a shader.
        device->SetVertexShader(kFvf);
    }

    // The stream is unbound so that the device lets go of the buffer, then the resources are
    // released before the device, and the device before the interface. With no device, none of the
    // resources were created.
    ~LayerFrame() {
        if (device) {
            device->SetStreamSource(0, nullptr, 0);
            backBuffer->Release();
            buffer->Release();
            for (IDirect3DTexture8* texture : textures)
                texture->Release();
            device->Release();
        }
        if (direct3d)
            direct3d->Release();
    }

    bool Ready() const { return device != nullptr; }

    DWORD Draw() {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFA0B0C0, 1.0f, 0);
        device->BeginScene();
        for (int b = 0; b < kBatches; ++b) {
            D3DMATRIX world = BatchWorld(b);
            device->SetTransform(D3DTS_WORLD, &world);
            BYTE* data = nullptr;
            // Discarding lets the driver hand out fresh memory while earlier batches may still be
            // reading the old contents, so the refill need not wait for them.
            buffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
            std::memcpy(data, batch.data(), batch.size() * sizeof(Vertex));
            buffer->Unlock();
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kTrianglesPerBatch);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // Right and bottom are exclusive, so this is the single pixel (320, 240). Reading it makes
        // the frame's drawing finish within the timed call; if the lock fails, 0 is returned.
        RECT one = {320, 240, 321, 241};
        D3DLOCKED_RECT locked;
        DWORD pixel = 0;
        if (SUCCEEDED(backBuffer->LockRect(&locked, &one, D3DLOCK_READONLY))) {
            pixel = *static_cast<const DWORD*>(locked.pBits);
            backBuffer->UnlockRect();
        }
        return pixel;
    }

private:
    IDirect3D8* direct3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* textures[2] = {};
    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DSurface8* backBuffer = nullptr;
    std::vector<Vertex> batch;
};

// ---- Directly through OpenGL, on a context of its own on the layer's display ----------------------

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord0;
layout(location = 3) in vec2 aTexCoord1;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform vec3 uToLight;
out vec4 vColour;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
out float vFog;
void main() {
    vec4 eye = uWorldView * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    vec3 normal = mat3(uWorldView) * aNormal;
    float lambert = max(dot(normal, uToLight), 0.0);
    vColour = vec4(clamp(vec3(0.1882) + vec3(0.9, 0.8, 0.7) * 0.8 * lambert, 0.0, 1.0), 1.0);
    vTexCoord0 = aTexCoord0;
    vTexCoord1 = aTexCoord1;
    vFog = clamp((40.0 - eye.z) / 30.0, 0.0, 1.0);
}
)";

// The fixed-function stages written out: lit colour times both textures, then fog. vFog is the
// share of the surface's own colour, so 1 means no fog and 0 the pure fog colour.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vTexCoord0;
in vec2 vTexCoord1;
in float vFog;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
out vec4 fragmentColour;
void main() {
    vec4 c = texture(uTexture0, vTexCoord0) * vColour;
    c = texture(uTexture1, vTexCoord1) * c;
    fragmentColour = vec4(mix(vec3(0.627, 0.690, 0.753), c.rgb, vFog), c.a);
}
)";

// Draws the same frame as LayerFrame, from the same vertices, matrices and texture pixels, into a
// framebuffer object. Its constructor, destructor and Draw all act on whichever context is
// current, so its own has to be made current first.
class DirectFrame {
public:
    DirectFrame() {
        // Returns the display of the context current on this thread, so the LayerFrame must have
        // been built before. Without one the constructor stops and Ready stays false.
        display = eglGetCurrentDisplay();
        if (display == EGL_NO_DISPLAY)
            return;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_DEPTH_SIZE,
                                           24,
                                           EGL_STENCIL_SIZE,
                                           8,
                                           EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_BIT,
                                           EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        eglChooseConfig(display, configAttributes, &config, 1, &count);
        // Version 4.5 brings glClipControl and the calls that create and fill objects without
        // binding them, both used below.
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            4,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            5,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                            EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        // The pbuffer only gives the context a surface to be current on; drawing goes to the
        // framebuffer object.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        pbuffer = eglCreatePbufferSurface(display, config, pbufferAttributes);
        MakeCurrent();

        glCreateRenderbuffers(3, renderbuffers);
        glNamedRenderbufferStorage(renderbuffers[0], GL_RGB8, kWidth, kHeight);
        glNamedRenderbufferStorage(renderbuffers[1], GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glNamedRenderbufferStorage(renderbuffers[2], GL_RGB8, kWidth, kHeight);
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glNamedFramebufferRenderbuffer(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Matches Direct3D's conventions: clip depth from 0 to 1, which Projection is built for,
        // and rows counted from the top. The read-back at (320, 240) is thereby the same pixel on
        // both paths.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal is Direct3D's default depth test; OpenGL's own default is less.
        glDepthFunc(GL_LEQUAL);

        program = Link();
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uTexture0"), 0);
        glUniform1i(glGetUniformLocation(program, "uTexture1"), 1);
        D3DMATRIX projection = Projection();
        // No transpose is needed: a row-major matrix for row vectors has the same memory layout as
        // a column-major one for column vectors.
        glUniformMatrix4fv(glGetUniformLocation(program, "uProjection"), 1, GL_FALSE, &projection.m[0][0]);
        float toLight[3] = {-0.3f, 0.4f, -0.866f};
        glUniform3fv(glGetUniformLocation(program, "uToLight"), 1, toLight);
        worldView = glGetUniformLocation(program, "uWorldView");

        glCreateTextures(GL_TEXTURE_2D, 2, textures);
        for (int i = 0; i < 2; ++i) {
            std::vector<DWORD> pixels = TexturePixels(i);
            glTextureStorage2D(textures[i], 1, GL_RGBA8, 64, 64);
            // GL_BGRA in bytes is how a 0xAARRGGBB DWORD lies in little-endian memory.
            glTextureSubImage2D(textures[i], 0, 0, 0, 64, 64, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            glTextureParameteri(textures[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTextureParameteri(textures[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Texture i goes to unit i, the unit that the sampler uniforms were given above.
            glBindTextureUnit(static_cast<GLuint>(i), textures[i]);
        }

        batch = BatchVertices();
        glCreateVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glCreateBuffers(1, &buffer);
        glNamedBufferData(buffer, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
        glVertexArrayVertexBuffer(vertexArray, 0, buffer, 0, sizeof(Vertex));
        // Component counts and byte offsets of position, normal and the two coordinate pairs: 3
        // floats are 12 bytes, 6 are 24, 8 are 32. The index is also the location declared in the
        // vertex shader.
        const GLint sizes[4] = {3, 3, 2, 2};
        const GLuint offsets[4] = {0, 12, 24, 32};
        for (GLuint a = 0; a < 4; ++a) {
            glVertexArrayAttribFormat(vertexArray, a, sizes[a], GL_FLOAT, GL_FALSE, offsets[a]);
            glVertexArrayAttribBinding(vertexArray, a, 0);
            glEnableVertexArrayAttrib(vertexArray, a);
        }
    }

    // The deletions act on the current context, so this one is made current first, then detached
    // before its surface and itself are destroyed.
    ~DirectFrame() {
        if (context == EGL_NO_CONTEXT)
            return;
        MakeCurrent();
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteTextures(2, textures);
        glDeleteProgram(program);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(3, renderbuffers);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display, pbuffer);
        eglDestroyContext(display, context);
    }

    // Link leaves program at 0 on failure, so a shader that does not build also counts as not
    // ready.
    bool Ready() const { return context != EGL_NO_CONTEXT && program != 0; }

    void MakeCurrent() { eglMakeCurrent(display, pbuffer, pbuffer, context); }

    DWORD Draw() {
        glClearColor(0.627f, 0.690f, 0.753f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GLsizeiptr bytes = static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex));
        for (int b = 0; b < kBatches; ++b) {
            D3DMATRIX world = BatchWorld(b);
            glUniformMatrix4fv(worldView, 1, GL_FALSE, &world.m[0][0]);
            // Giving the buffer new storage with no data plays the part of the layer's discarding
            // lock: the copy that follows need not wait for earlier draws.
            glNamedBufferData(buffer, bytes, nullptr, GL_DYNAMIC_DRAW);
            glNamedBufferSubData(buffer, 0, bytes, batch.data());
            glDrawArrays(GL_TRIANGLES, 0, kVerticesPerBatch);
        }
        // Presenting: the frame is copied into a front buffer of its own, as the layer's Present does.
        glCopyImageSubData(renderbuffers[0], GL_RENDERBUFFER, 0, 0, 0, 0, renderbuffers[2], GL_RENDERBUFFER, 0, 0, 0, 0,
                           kWidth, kHeight, 1);
        DWORD pixel = 0;
        // Waits for the frame to be drawn, like the layer's one-pixel lock, and returns the colour
        // in the same byte order.
        glReadPixels(320, 240, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    }

private:
    // Only the link status is checked, since a shader that failed to compile makes the link fail
    // as well. Deleting the shaders right after linking merely marks them; they go once the
    // program no longer holds them.
    static GLuint Link() {
        GLuint vertex = glCreateShader(GL_VERTEX_SHADER), fragment = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(vertex, 1, &kVertexShader, nullptr);
        glShaderSource(fragment, 1, &kFragmentShader, nullptr);
        glCompileShader(vertex);
        glCompileShader(fragment);
        GLuint linked = glCreateProgram();
        glAttachShader(linked, vertex);
        glAttachShader(linked, fragment);
        glLinkProgram(linked);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = GL_FALSE;
        glGetProgramiv(linked, GL_LINK_STATUS, &ok);
        return ok ? linked : 0;
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface pbuffer = EGL_NO_SURFACE;
    GLuint renderbuffers[3] = {};  // colour, depth and stencil, front
    GLuint framebuffer = 0;
    GLuint program = 0;
    GLint worldView = -1;
    GLuint textures[2] = {};
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    std::vector<Vertex> batch;
};

// The benchmark functions receive nothing but their State, so main builds both frames before the
// run and hands them over here.
LayerFrame* layer = nullptr;
DirectFrame* direct = nullptr;

void BM_FrameThroughLayer(benchmark::State& state) {
    if (!layer->Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(layer->Draw());
    // 10,000 triangles times the iterations, which the library divides by the elapsed time to show
    // triangles per second.
    state.counters["triangles"] = benchmark::Counter(
        static_cast<double>(kBatches * kTrianglesPerBatch) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FrameDirectlyThroughOpenGl(benchmark::State& state) {
    if (!direct->Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // The layer's benchmark may have left another context current. Switching once, outside the
    // loop, keeps the switch out of the timing.
    direct->MakeCurrent();
    for (auto _ : state)
        benchmark::DoNotOptimize(direct->Draw());
    state.counters["triangles"] = benchmark::Counter(
        static_cast<double>(kBatches * kTrianglesPerBatch) * state.iterations(), benchmark::Counter::kIsRate);
}

// main looks the results up by these function names. Both use the same time unit, so the two times
// can be divided directly.
BENCHMARK(BM_FrameThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDirectlyThroughOpenGl)->Unit(benchmark::kMillisecond);

// Prints the usual console table and also keeps each benchmark's time by name, so that main can
// form the ratio after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, the medians are compared; otherwise the single runs.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A skipped benchmark leaves no entry, so Time returns 0 for it and main prints no
            // ratio.
            if (run.error_occurred)
                continue;
            // The bare function name, without the suffixes that repetitions and options add to the
            // full one, so main's lookup matches.
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        auto median = medians.find(name);
        if (median != medians.end())
            return median->second;
        auto single = times.find(name);
        return single != times.end() ? single->second : 0.0;
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The order matters: DirectFrame takes its display from the context that the layer has made
    // current.
    layer = new LayerFrame();
    direct = new DirectFrame();
    // One frame each first, so that compiling shaders is not timed.
    if (layer->Ready())
        layer->Draw();
    if (direct->Ready())
        direct->Draw();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double throughLayer = reporter.Time("BM_FrameThroughLayer"),
           directly = reporter.Time("BM_FrameDirectlyThroughOpenGl");
    // Both times must be present. This also avoids dividing by zero when one path was skipped or
    // filtered out on the command line.
    if (throughLayer > 0 && directly > 0)
        std::printf("layer / direct OpenGL: %.2f (goal 1.20 or less)\n", throughLayer / directly);
    // Deleted in reverse order of creation, because the direct context lives on the layer's
    // display.
    delete direct;
    delete layer;
    benchmark::Shutdown();
    return 0;
}

// How the fixed-function states map onto the generated shaders, where the mapping is not direct:
//
// - Lighting follows the fixed-function model in camera space: emissive + ambient x (global
//   ambient + light ambients) + diffuse x sum(N.L), each light scaled by its attenuation
//   1 / (a0 + a1 d + a2 d^2) (1 when that is not positive) and switched off beyond its Range; a
//   spot light's cone is full inside Theta, dark outside Phi and ((rho - cos Phi/2) /
//   (cos Theta/2 - cos Phi/2))^Falloff between. Specular (N.H)^Power is added only where N.L > 0.
//   The lit specular colour keeps the alpha of its source (material or vertex).
// - D3DTA_SPECULAR as a combiner argument is the interpolated specular colour: the lighting
//   result, or the vertex's specular colour when unlit (black when the vertex has none).
// - D3DTOP_BUMPENVMAPLUMINANCE (and any other operation the caps do not report) passes the
//   current colour through unchanged; the caps report no bump mapping, so a caller can tell.
// - A stage without a texture reads opaque white for D3DTA_TEXTURE: it draws untextured.
// - Pre-transformed (XYZRHW) vertices are pixel positions relative to the render target: they
//   are projected per draw against the viewport with Direct3D's pixel centres (a pixel's centre
//   sits on whole coordinates, half a pixel from OpenGL's), z is the depth and 1/rhw the w that
//   interpolation is perspective-correct with; lighting, fog and texture transforms are off.
//   OpenGL breaks a tie between rows the other way round (the flipped rows make Direct3D's top
//   edge its bottom one), so a vertex on a whole row coordinate, where pixel centres lie on the
//   edge, is nudged up by 1/256 pixel: a 2 x 3 rectangle at whole coordinates then covers
//   exactly its 2 x 3 pixels, as under Direct3D's top-left rule. Vertices off the pixel
//   centres are not moved, so texels mapped one to one stay exact.
// - Transformed vertices are shifted by the same half pixel, so both kinds rasterise the same.
// - Two-component texture coordinates enter a texture transform as (u, v, 1, 0); generated
//   camera-space normals as (x, y, z, 1). Only camera-space normals are generated.
// - Vertex fog is computed per vertex from camera-space z (or the distance, with range fog);
//   table fog per pixel from camera-space z. Only the linear mode fogs; the others leave the
//   colour alone. Fog ends at end == start: fully fogged from there on.
// - Flat shading takes the colours of each primitive's first vertex.
// - The alpha test compares the 8-bit alpha with ALPHAREF's low byte.
#include "platform/d3d8/gl_shaders.h"

#include <cstring>

#include "platform/d3d8/call_log.h"

namespace d3d8 {
namespace {

uint8_t _ColourSource(DWORD source, bool colorVertex, bool hasDiffuse, bool hasSpecular) {
    if (!colorVertex)
        return 0;
    if (source == D3DMCS_COLOR1 && hasDiffuse)
        return 1;
    if (source == D3DMCS_COLOR2 && hasSpecular)
        return 2;
    return 0;
}

std::string _SourceExpression(uint8_t source, const char* material) {
    if (source == 1)
        return "aDiffuse";
    if (source == 2)
        return "aSpecular";
    return material;
}

std::string _StageArgument(DWORD argument) {
    std::string base;
    switch (argument & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
            base = "diffuse";
            break;
        case D3DTA_CURRENT:
            base = "current";
            break;
        case D3DTA_TEXTURE:
            base = "texel";
            break;
        case D3DTA_TFACTOR:
            base = "uTextureFactor";
            break;
        case D3DTA_SPECULAR:
            base = "specular";
            break;
        case D3DTA_TEMP:
            base = "temporary";
            break;
        default:
            base = "current";
            break;
    }
    if (argument & D3DTA_ALPHAREPLICATE)
        base = base + ".aaaa";
    if (argument & D3DTA_COMPLEMENT)
        base = "(vec4(1.0) - " + base + ")";
    return base;
}

std::string _Operation(DWORD operation, const std::string& first, const std::string& second, const char* part) {
    std::string a = "(" + first + ")" + part, b = "(" + second + ")" + part;
    switch (operation) {
        case D3DTOP_SELECTARG1:
            return a;
        case D3DTOP_SELECTARG2:
            return b;
        case D3DTOP_MODULATE:
            return a + " * " + b;
        case D3DTOP_ADD:
            return a + " + " + b;
        case D3DTOP_BLENDTEXTUREALPHA:
            return "mix(" + b + ", " + a + ", texel.a)";
        case D3DTOP_BLENDCURRENTALPHA:
            return "mix(" + b + ", " + a + ", current.a)";
        default:
            return std::string("current") + part;
    }
}

const char* _Comparison(uint8_t function) {
    switch (function) {
        case D3DCMP_NEVER:
            return "false";
        case D3DCMP_LESS:
            return "alpha8 < uAlphaReference";
        case D3DCMP_EQUAL:
            return "alpha8 == uAlphaReference";
        case D3DCMP_LESSEQUAL:
            return "alpha8 <= uAlphaReference";
        case D3DCMP_GREATER:
            return "alpha8 > uAlphaReference";
        case D3DCMP_NOTEQUAL:
            return "alpha8 != uAlphaReference";
        case D3DCMP_GREATEREQUAL:
            return "alpha8 >= uAlphaReference";
        default:
            return "true";
    }
}

const char* kFogFunction =
    "float FogFactor(float depth) {\n"
    "    if (uFogRange.w > 0.5) return depth < uFogRange.y ? 1.0 : 0.0;\n"
    "    return clamp((uFogRange.y - depth) * uFogRange.z, 0.0, 1.0);\n"
    "}\n";

}  // namespace

ShaderKey BuildShaderKey(const DeviceState& state, const bool textured[kStageCount],
                         int lightIndices[kActiveLightLimit]) {
    ShaderKey key;
    std::memset(&key, 0, sizeof key);
    const DWORD* rs = state.renderStates;
    DWORD fvf = state.vertexShader;
    key.pretransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    key.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
    key.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    key.hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
    DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    key.texCoordSets = static_cast<uint8_t>(sets > 8 ? 8 : sets);
    for (int slot = 0; slot < kActiveLightLimit; ++slot)
        lightIndices[slot] = -1;
    if (!key.pretransformed) {
        key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
        key.lighting = rs[D3DRS_LIGHTING] != 0;
    }
    if (key.lighting) {
        int slot = 0;
        for (size_t index = 0; index < state.lights.size() && slot < kActiveLightLimit; ++index) {
            const LightSlot& light = state.lights[index];
            if (light.defined && light.enabled) {
                lightIndices[slot] = static_cast<int>(index);
                key.lightTypes[slot++] = static_cast<uint8_t>(light.light.Type);
            }
        }
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        bool colorVertex = rs[D3DRS_COLORVERTEX] != 0;
        key.diffuseSource =
            _ColourSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], colorVertex, key.hasDiffuse, key.hasSpecular);
        key.specularSource =
            _ColourSource(rs[D3DRS_SPECULARMATERIALSOURCE], colorVertex, key.hasDiffuse, key.hasSpecular);
        key.ambientSource =
            _ColourSource(rs[D3DRS_AMBIENTMATERIALSOURCE], colorVertex, key.hasDiffuse, key.hasSpecular);
        key.emissiveSource =
            _ColourSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], colorVertex, key.hasDiffuse, key.hasSpecular);
    }
    key.specular = rs[D3DRS_SPECULARENABLE] != 0;
    if (!key.pretransformed && rs[D3DRS_FOGENABLE]) {
        if (rs[D3DRS_FOGTABLEMODE] == D3DFOG_LINEAR)
            key.fog = 2;
        else if (rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE && rs[D3DRS_FOGVERTEXMODE] == D3DFOG_LINEAR)
            key.fog = 1;
        key.rangeFog = key.fog == 1 && rs[D3DRS_RANGEFOGENABLE] != 0;
    }
    key.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER && rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        key.alphaFunction = static_cast<uint8_t>(rs[D3DRS_ALPHAFUNC]);

    for (int s = 0; s < kStageCount; ++s) {
        const DWORD* ts = state.stageStates[s];
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE || ts[D3DTSS_COLOROP] > 0xFF)
            break;
        ShaderKey::Stage& stage = key.stages[s];
        stage.colorOp = static_cast<uint8_t>(ts[D3DTSS_COLOROP]);
        stage.colorArg1 = static_cast<uint8_t>(ts[D3DTSS_COLORARG1] & 0x3F);
        stage.colorArg2 = static_cast<uint8_t>(ts[D3DTSS_COLORARG2] & 0x3F);
        stage.alphaOp = static_cast<uint8_t>(ts[D3DTSS_ALPHAOP] > 0xFF ? 0 : ts[D3DTSS_ALPHAOP]);
        stage.alphaArg1 = static_cast<uint8_t>(ts[D3DTSS_ALPHAARG1] & 0x3F);
        stage.alphaArg2 = static_cast<uint8_t>(ts[D3DTSS_ALPHAARG2] & 0x3F);
        DWORD index = ts[D3DTSS_TEXCOORDINDEX];
        stage.texCoordSet = static_cast<uint8_t>((index & 0xFFFF) > 7 ? 7 : (index & 0xFFFF));
        if (!key.pretransformed) {
            stage.cameraSpaceNormal = (index & 0xFFFF0000u) == D3DTSS_TCI_CAMERASPACENORMAL;
            DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
            DWORD count = flags & 0xFF;
            stage.transformCount = static_cast<uint8_t>(count > 4 ? 4 : count);
            stage.projected = (flags & D3DTTFF_PROJECTED) && stage.transformCount >= 2;
        }
        stage.textured = textured[s] ? 1 : 0;
        key.stageCount = static_cast<uint8_t>(s + 1);
        for (uint8_t argument : {stage.colorArg1, stage.colorArg2, stage.alphaArg1, stage.alphaArg2})
            if ((argument & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
                key.specularUsed = 1;
    }
    if (key.specular)
        key.specularUsed = 1;
    return key;
}

uint64_t HashShaderKey(const ShaderKey& key) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&key);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof key; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string VertexShaderText(const ShaderKey& key) {
    std::string s = "#version 330 core\n";
    s += "layout(location = 0) in vec4 aPosition;\n";
    if (key.hasNormal)
        s += "layout(location = 1) in vec3 aNormal;\n";
    if (key.hasDiffuse)
        s += "layout(location = 2) in vec4 aDiffuse;\n";
    if (key.hasSpecular)
        s += "layout(location = 3) in vec4 aSpecular;\n";
    for (int set = 0; set < key.texCoordSets; ++set)
        s += Printed("layout(location = %d) in vec2 aTexCoord%d;\n", 4 + set, set);
    s += "uniform mat4 uWorldView;\nuniform mat4 uProjection;\nuniform mat3 uNormalMatrix;\n"
         "uniform vec2 uPixelOffset;\nuniform vec4 uViewport;\n"
         "uniform vec4 uMaterialDiffuse;\nuniform vec4 uMaterialAmbient;\nuniform vec4 uMaterialSpecular;\n"
         "uniform vec4 uMaterialEmissive;\nuniform float uMaterialPower;\nuniform vec4 uAmbient;\n"
         "uniform vec4 uLightDiffuse[8];\nuniform vec4 uLightSpecular[8];\nuniform vec4 uLightAmbient[8];\n"
         "uniform vec3 uLightPosition[8];\nuniform vec3 uLightDirection[8];\nuniform float uLightRange[8];\n"
         "uniform vec3 uLightAttenuation[8];\nuniform vec3 uLightSpot[8];\n"
         "uniform mat4 uTextureMatrix[8];\nuniform vec4 uFogRange;\n";
    const char* interpolation = key.flatShading ? "flat " : "";
    s += Printed("%sout vec4 vDiffuse;\n", interpolation);
    if (key.specularUsed)
        s += Printed("%sout vec4 vSpecular;\n", interpolation);
    for (int stage = 0; stage < key.stageCount; ++stage)
        s += Printed("out vec2 vTexCoord%d;\n", stage);
    if (key.fog == 1) {
        s += "out float vFog;\n";
        s += kFogFunction;
    } else if (key.fog == 2) {
        s += "out float vEyeDepth;\n";
    }

    s += "void main() {\n";
    if (!key.specularUsed)
        s += "    vec4 vSpecular;\n";
    std::string vertexDiffuse = key.hasDiffuse ? "aDiffuse" : "vec4(1.0)";
    std::string vertexSpecular = key.hasSpecular ? "aSpecular" : "vec4(0.0)";
    if (key.pretransformed) {
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
             "    float tie = fract(aPosition.y) == 0.0 ? 0.00390625 : 0.0;\n"
             "    vec2 ndc = vec2((aPosition.x + 0.5 - uViewport.x) * uViewport.z - 1.0,\n"
             "                    1.0 - (aPosition.y + 0.5 - tie - uViewport.y) * uViewport.w);\n"
             "    gl_Position = vec4(ndc * w, aPosition.z * w, w);\n";
        s += "    vDiffuse = " + vertexDiffuse + ";\n    vSpecular = " + vertexSpecular + ";\n";
    } else {
        s += "    vec4 eye = uWorldView * vec4(aPosition.xyz, 1.0);\n"
             "    gl_Position = uProjection * eye;\n"
             "    gl_Position.xy += uPixelOffset * gl_Position.w;\n";
        s += key.hasNormal ? "    vec3 normal = uNormalMatrix * aNormal;\n" : "    vec3 normal = vec3(0.0);\n";
        if (key.normalizeNormals)
            s += "    if (length(normal) > 0.0) normal = normalize(normal);\n";
        if (key.lighting) {
            s += "    vec4 diffuseSource = " + _SourceExpression(key.diffuseSource, "uMaterialDiffuse") + ";\n";
            s += "    vec4 ambientSource = " + _SourceExpression(key.ambientSource, "uMaterialAmbient") + ";\n";
            s += "    vec4 specularSource = " + _SourceExpression(key.specularSource, "uMaterialSpecular") + ";\n";
            s += "    vec4 emissiveSource = " + _SourceExpression(key.emissiveSource, "uMaterialEmissive") + ";\n";
            s += key.localViewer
                     ? "    vec3 toViewer = length(eye.xyz) > 0.0 ? normalize(-eye.xyz) : vec3(0.0, 0.0, -1.0);\n"
                     : "    vec3 toViewer = vec3(0.0, 0.0, -1.0);\n";
            s += "    vec3 ambientLight = vec3(0.0), diffuseLight = vec3(0.0), specularLight = vec3(0.0);\n";
            for (int slot = 0; slot < kActiveLightLimit; ++slot) {
                uint8_t type = key.lightTypes[slot];
                if (!type)
                    continue;
                s += "    {\n        vec3 toLight;\n        float attenuation = 1.0;\n";
                if (type == D3DLIGHT_DIRECTIONAL) {
                    s += Printed("        toLight = -uLightDirection[%d];\n", slot);
                } else {
                    s += Printed("        vec3 offset = uLightPosition[%d] - eye.xyz;\n", slot);
                    s += "        float lightDistance = length(offset);\n"
                         "        toLight = lightDistance > 0.0 ? offset / lightDistance : vec3(0.0, 0.0, -1.0);\n";
                    s += Printed(
                        "        if (lightDistance > uLightRange[%d]) attenuation = 0.0;\n"
                        "        else {\n"
                        "            float d = dot(uLightAttenuation[%d], vec3(1.0, lightDistance, lightDistance * "
                        "lightDistance));\n"
                        "            attenuation = d > 0.0 ? 1.0 / d : 1.0;\n"
                        "        }\n",
                        slot, slot);
                    if (type == D3DLIGHT_SPOT)
                        s += Printed(
                            "        float rho = dot(-toLight, uLightDirection[%d]);\n"
                            "        vec3 cone = uLightSpot[%d];\n"
                            "        if (rho <= cone.y) attenuation = 0.0;\n"
                            "        else if (rho <= cone.x) attenuation *= pow((rho - cone.y) / (cone.x - cone.y), "
                            "cone.z);\n",
                            slot, slot);
                }
                s += "        float lambert = max(dot(normal, toLight), 0.0);\n";
                s += Printed("        ambientLight += attenuation * uLightAmbient[%d].rgb;\n", slot);
                s += Printed("        diffuseLight += attenuation * lambert * uLightDiffuse[%d].rgb;\n", slot);
                if (key.specular)
                    s += Printed(
                        "        if (lambert > 0.0) {\n"
                        "            float facing = max(dot(normal, normalize(toLight + toViewer)), 0.0);\n"
                        "            float shine = uMaterialPower > 0.0 ? pow(facing, uMaterialPower) : 1.0;\n"
                        "            specularLight += attenuation * shine * uLightSpecular[%d].rgb;\n"
                        "        }\n",
                        slot);
                s += "    }\n";
            }
            s += "    vDiffuse = vec4(clamp(emissiveSource.rgb + ambientSource.rgb * (uAmbient.rgb + ambientLight)"
                 " + diffuseSource.rgb * diffuseLight, 0.0, 1.0), clamp(diffuseSource.a, 0.0, 1.0));\n";
            s += key.specular
                     ? "    vSpecular = vec4(clamp(specularSource.rgb * specularLight, 0.0, 1.0), specularSource.a);\n"
                     : "    vSpecular = vec4(0.0, 0.0, 0.0, specularSource.a);\n";
        } else {
            s += "    vDiffuse = " + vertexDiffuse + ";\n    vSpecular = " + vertexSpecular + ";\n";
        }
        if (key.fog == 1)
            s += key.rangeFog ? "    vFog = FogFactor(length(eye.xyz));\n" : "    vFog = FogFactor(eye.z);\n";
        else if (key.fog == 2)
            s += "    vEyeDepth = eye.z;\n";
    }
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const ShaderKey::Stage& st = key.stages[stage];
        std::string source;
        if (st.cameraSpaceNormal)
            source = "vec4(normal, 1.0)";
        else if (st.texCoordSet < key.texCoordSets)
            source = Printed("vec4(aTexCoord%d, 1.0, 0.0)", st.texCoordSet);
        else
            source = "vec4(0.0, 0.0, 1.0, 0.0)";
        if (st.transformCount > 0) {
            s += Printed("    {\n        vec4 t = uTextureMatrix[%d] * %s;\n", stage, source.c_str());
            if (st.projected)
                s += Printed("        vTexCoord%d = t.xy / t[%d];\n    }\n", stage, st.transformCount - 1);
            else
                s += Printed("        vTexCoord%d = t.xy;\n    }\n", stage);
        } else {
            s += Printed("    vTexCoord%d = (%s).xy;\n", stage, source.c_str());
        }
    }
    s += "}\n";
    return s;
}

std::string FragmentShaderText(const ShaderKey& key) {
    std::string s = "#version 330 core\n";
    const char* interpolation = key.flatShading ? "flat " : "";
    s += Printed("%sin vec4 vDiffuse;\n", interpolation);
    if (key.specularUsed)
        s += Printed("%sin vec4 vSpecular;\n", interpolation);
    for (int stage = 0; stage < key.stageCount; ++stage) {
        s += Printed("in vec2 vTexCoord%d;\n", stage);
        if (key.stages[stage].textured)
            s += Printed("uniform sampler2D uTexture%d;\n", stage);
    }
    s += "uniform vec4 uTextureFactor;\nuniform float uAlphaReference;\nuniform vec4 uFogRange;\nuniform vec3 "
         "uFogColor;\n";
    if (key.fog == 1) {
        s += "in float vFog;\n";
    } else if (key.fog == 2) {
        s += "in float vEyeDepth;\n";
        s += kFogFunction;
    }
    s += "layout(location = 0) out vec4 fragmentColor;\n";
    s += "void main() {\n"
         "    vec4 diffuse = vDiffuse;\n";
    s += key.specularUsed ? "    vec4 specular = vSpecular;\n" : "    vec4 specular = vec4(0.0);\n";
    s += "    vec4 current = diffuse;\n    vec4 temporary = vec4(0.0);\n    vec4 texel;\n";
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const ShaderKey::Stage& st = key.stages[stage];
        s += "    {\n";
        s += st.textured ? Printed("        texel = texture(uTexture%d, vTexCoord%d);\n", stage, stage)
                         : std::string("        texel = vec4(1.0);\n");
        std::string colour = _Operation(st.colorOp, _StageArgument(st.colorArg1), _StageArgument(st.colorArg2), ".rgb");
        std::string alpha = st.alphaOp == D3DTOP_DISABLE || st.alphaOp == 0
                                ? std::string("current.a")
                                : _Operation(st.alphaOp, _StageArgument(st.alphaArg1), _StageArgument(st.alphaArg2), ".a");
        s += "        vec3 colour = " + colour + ";\n";
        s += "        float alpha = " + alpha + ";\n";
        s += "        current = clamp(vec4(colour, alpha), 0.0, 1.0);\n    }\n";
    }
    if (key.specular)
        s += "    current.rgb = min(current.rgb + specular.rgb, vec3(1.0));\n";
    if (key.fog == 1)
        s += "    current.rgb = mix(uFogColor, current.rgb, vFog);\n";
    else if (key.fog == 2)
        s += "    current.rgb = mix(uFogColor, current.rgb, FogFactor(vEyeDepth));\n";
    if (key.alphaFunction) {
        s += "    float alpha8 = floor(current.a * 255.0 + 0.5);\n";
        s += std::string("    if (!(") + _Comparison(key.alphaFunction) + ")) discard;\n";
    }
    s += "    fragmentColor = current;\n}\n";
    return s;
}

}  // namespace d3d8

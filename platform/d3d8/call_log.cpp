/*
 * Turns Direct3D 8 states, flags, formats, result codes and small structures into readable text
 * that uses the SDK's own constant names. A value is looked up in a table through _Find, and when
 * no name matches, the text falls back to the number or to a placeholder ending in a question
 * mark. The state functions first choose how a value is to be read from the state it belongs to,
 * because the same DWORD may be an enum, a flag, a colour or the bits of a float. Printed does the
 * number formatting for all of them.
 */
#include "platform/d3d8/call_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/d3d8/device_state.h"

namespace d3d8 {
namespace {

// Values are held as DWORD so that enums, flag bits and result codes can share one lookup. The
// names are string literals, so a pointer handed out by _Find stays valid for the whole run.
struct Named {
    DWORD value;
    const char* name;
};

// A linear scan that returns the first match. The array size is deduced from the argument, so a
// table can grow without a count to update.
template <size_t N>
const char* _Find(const Named (&table)[N], DWORD value) {
    for (const Named& entry : table)
        if (entry.value == value)
            return entry.name;
    // Null leaves the fallback to the caller: _Named prints the number, while PrimitiveName,
    // FormatName and ResultName return a placeholder.
    return nullptr;
}

// A state added here gets its name, but its value is still shown by the default case of
// RenderStateText, as a boolean or a number, until it has a case there too.
const Named kRenderStates[] = {
    {D3DRS_ZENABLE, "D3DRS_ZENABLE"},
    {D3DRS_FILLMODE, "D3DRS_FILLMODE"},
    {D3DRS_SHADEMODE, "D3DRS_SHADEMODE"},
    {D3DRS_ZWRITEENABLE, "D3DRS_ZWRITEENABLE"},
    {D3DRS_ALPHATESTENABLE, "D3DRS_ALPHATESTENABLE"},
    {D3DRS_LASTPIXEL, "D3DRS_LASTPIXEL"},
    {D3DRS_SRCBLEND, "D3DRS_SRCBLEND"},
    {D3DRS_DESTBLEND, "D3DRS_DESTBLEND"},
    {D3DRS_CULLMODE, "D3DRS_CULLMODE"},
    {D3DRS_ZFUNC, "D3DRS_ZFUNC"},
    {D3DRS_ALPHAREF, "D3DRS_ALPHAREF"},
    {D3DRS_ALPHAFUNC, "D3DRS_ALPHAFUNC"},
    {D3DRS_DITHERENABLE, "D3DRS_DITHERENABLE"},
    {D3DRS_ALPHABLENDENABLE, "D3DRS_ALPHABLENDENABLE"},
    {D3DRS_FOGENABLE, "D3DRS_FOGENABLE"},
    {D3DRS_SPECULARENABLE, "D3DRS_SPECULARENABLE"},
    {D3DRS_FOGCOLOR, "D3DRS_FOGCOLOR"},
    {D3DRS_FOGTABLEMODE, "D3DRS_FOGTABLEMODE"},
    {D3DRS_FOGSTART, "D3DRS_FOGSTART"},
    {D3DRS_FOGEND, "D3DRS_FOGEND"},
    {D3DRS_FOGDENSITY, "D3DRS_FOGDENSITY"},
    {D3DRS_EDGEANTIALIAS, "D3DRS_EDGEANTIALIAS"},
    {D3DRS_ZBIAS, "D3DRS_ZBIAS"},
    {D3DRS_RANGEFOGENABLE, "D3DRS_RANGEFOGENABLE"},
    {D3DRS_STENCILENABLE, "D3DRS_STENCILENABLE"},
    {D3DRS_STENCILFAIL, "D3DRS_STENCILFAIL"},
    {D3DRS_STENCILZFAIL, "D3DRS_STENCILZFAIL"},
    {D3DRS_STENCILPASS, "D3DRS_STENCILPASS"},
    {D3DRS_STENCILFUNC, "D3DRS_STENCILFUNC"},
    {D3DRS_STENCILREF, "D3DRS_STENCILREF"},
    {D3DRS_STENCILMASK, "D3DRS_STENCILMASK"},
    {D3DRS_STENCILWRITEMASK, "D3DRS_STENCILWRITEMASK"},
    {D3DRS_TEXTUREFACTOR, "D3DRS_TEXTUREFACTOR"},
    {D3DRS_WRAP0, "D3DRS_WRAP0"},
    {D3DRS_WRAP1, "D3DRS_WRAP1"},
    {D3DRS_WRAP2, "D3DRS_WRAP2"},
    {D3DRS_WRAP3, "D3DRS_WRAP3"},
    {D3DRS_WRAP4, "D3DRS_WRAP4"},
    {D3DRS_WRAP5, "D3DRS_WRAP5"},
    {D3DRS_WRAP6, "D3DRS_WRAP6"},
    {D3DRS_WRAP7, "D3DRS_WRAP7"},
    {D3DRS_CLIPPING, "D3DRS_CLIPPING"},
    {D3DRS_LIGHTING, "D3DRS_LIGHTING"},
    {D3DRS_AMBIENT, "D3DRS_AMBIENT"},
    {D3DRS_FOGVERTEXMODE, "D3DRS_FOGVERTEXMODE"},
    {D3DRS_COLORVERTEX, "D3DRS_COLORVERTEX"},
    {D3DRS_LOCALVIEWER, "D3DRS_LOCALVIEWER"},
    {D3DRS_NORMALIZENORMALS, "D3DRS_NORMALIZENORMALS"},
    {D3DRS_DIFFUSEMATERIALSOURCE, "D3DRS_DIFFUSEMATERIALSOURCE"},
    {D3DRS_SPECULARMATERIALSOURCE, "D3DRS_SPECULARMATERIALSOURCE"},
    {D3DRS_AMBIENTMATERIALSOURCE, "D3DRS_AMBIENTMATERIALSOURCE"},
    {D3DRS_EMISSIVEMATERIALSOURCE, "D3DRS_EMISSIVEMATERIALSOURCE"},
    {D3DRS_VERTEXBLEND, "D3DRS_VERTEXBLEND"},
    {D3DRS_CLIPPLANEENABLE, "D3DRS_CLIPPLANEENABLE"},
    {D3DRS_SOFTWAREVERTEXPROCESSING, "D3DRS_SOFTWAREVERTEXPROCESSING"},
    {D3DRS_POINTSIZE, "D3DRS_POINTSIZE"},
    {D3DRS_POINTSIZE_MIN, "D3DRS_POINTSIZE_MIN"},
    {D3DRS_POINTSPRITEENABLE, "D3DRS_POINTSPRITEENABLE"},
    {D3DRS_POINTSCALEENABLE, "D3DRS_POINTSCALEENABLE"},
    {D3DRS_POINTSCALE_A, "D3DRS_POINTSCALE_A"},
    {D3DRS_POINTSCALE_B, "D3DRS_POINTSCALE_B"},
    {D3DRS_POINTSCALE_C, "D3DRS_POINTSCALE_C"},
    {D3DRS_MULTISAMPLEANTIALIAS, "D3DRS_MULTISAMPLEANTIALIAS"},
    {D3DRS_MULTISAMPLEMASK, "D3DRS_MULTISAMPLEMASK"},
    {D3DRS_PATCHEDGESTYLE, "D3DRS_PATCHEDGESTYLE"},
    {D3DRS_PATCHSEGMENTS, "D3DRS_PATCHSEGMENTS"},
    {D3DRS_POINTSIZE_MAX, "D3DRS_POINTSIZE_MAX"},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, "D3DRS_INDEXEDVERTEXBLENDENABLE"},
    {D3DRS_COLORWRITEENABLE, "D3DRS_COLORWRITEENABLE"},
    {D3DRS_TWEENFACTOR, "D3DRS_TWEENFACTOR"},
    {D3DRS_BLENDOP, "D3DRS_BLENDOP"},
};

// These name the type argument of StageStateText; how the value is shown is decided separately in
// its switch.
const Named kStageStates[] = {
    {D3DTSS_COLOROP, "D3DTSS_COLOROP"},
    {D3DTSS_COLORARG1, "D3DTSS_COLORARG1"},
    {D3DTSS_COLORARG2, "D3DTSS_COLORARG2"},
    {D3DTSS_ALPHAOP, "D3DTSS_ALPHAOP"},
    {D3DTSS_ALPHAARG1, "D3DTSS_ALPHAARG1"},
    {D3DTSS_ALPHAARG2, "D3DTSS_ALPHAARG2"},
    {D3DTSS_BUMPENVMAT00, "D3DTSS_BUMPENVMAT00"},
    {D3DTSS_BUMPENVMAT01, "D3DTSS_BUMPENVMAT01"},
    {D3DTSS_BUMPENVMAT10, "D3DTSS_BUMPENVMAT10"},
    {D3DTSS_BUMPENVMAT11, "D3DTSS_BUMPENVMAT11"},
    {D3DTSS_TEXCOORDINDEX, "D3DTSS_TEXCOORDINDEX"},
    {D3DTSS_ADDRESSU, "D3DTSS_ADDRESSU"},
    {D3DTSS_ADDRESSV, "D3DTSS_ADDRESSV"},
    {D3DTSS_BORDERCOLOR, "D3DTSS_BORDERCOLOR"},
    {D3DTSS_MAGFILTER, "D3DTSS_MAGFILTER"},
    {D3DTSS_MINFILTER, "D3DTSS_MINFILTER"},
    {D3DTSS_MIPFILTER, "D3DTSS_MIPFILTER"},
    {D3DTSS_MIPMAPLODBIAS, "D3DTSS_MIPMAPLODBIAS"},
    {D3DTSS_MAXMIPLEVEL, "D3DTSS_MAXMIPLEVEL"},
    {D3DTSS_MAXANISOTROPY, "D3DTSS_MAXANISOTROPY"},
    {D3DTSS_BUMPENVLSCALE, "D3DTSS_BUMPENVLSCALE"},
    {D3DTSS_BUMPENVLOFFSET, "D3DTSS_BUMPENVLOFFSET"},
    {D3DTSS_TEXTURETRANSFORMFLAGS, "D3DTSS_TEXTURETRANSFORMFLAGS"},
    {D3DTSS_ADDRESSW, "D3DTSS_ADDRESSW"},
    {D3DTSS_COLORARG0, "D3DTSS_COLORARG0"},
    {D3DTSS_ALPHAARG0, "D3DTSS_ALPHAARG0"},
    {D3DTSS_RESULTARG, "D3DTSS_RESULTARG"},
};

// Serves both the source and the destination blend factor.
const Named kBlends[] = {
    {D3DBLEND_ZERO, "D3DBLEND_ZERO"},
    {D3DBLEND_ONE, "D3DBLEND_ONE"},
    {D3DBLEND_SRCCOLOR, "D3DBLEND_SRCCOLOR"},
    {D3DBLEND_INVSRCCOLOR, "D3DBLEND_INVSRCCOLOR"},
    {D3DBLEND_SRCALPHA, "D3DBLEND_SRCALPHA"},
    {D3DBLEND_INVSRCALPHA, "D3DBLEND_INVSRCALPHA"},
    {D3DBLEND_DESTALPHA, "D3DBLEND_DESTALPHA"},
    {D3DBLEND_INVDESTALPHA, "D3DBLEND_INVDESTALPHA"},
    {D3DBLEND_DESTCOLOR, "D3DBLEND_DESTCOLOR"},
    {D3DBLEND_INVDESTCOLOR, "D3DBLEND_INVDESTCOLOR"},
    {D3DBLEND_SRCALPHASAT, "D3DBLEND_SRCALPHASAT"},
    {D3DBLEND_BOTHSRCALPHA, "D3DBLEND_BOTHSRCALPHA"},
    {D3DBLEND_BOTHINVSRCALPHA, "D3DBLEND_BOTHINVSRCALPHA"},
};

// Shared by the depth, alpha and stencil tests, which take the same comparison values.
const Named kCompares[] = {
    {D3DCMP_NEVER, "D3DCMP_NEVER"},
    {D3DCMP_LESS, "D3DCMP_LESS"},
    {D3DCMP_EQUAL, "D3DCMP_EQUAL"},
    {D3DCMP_LESSEQUAL, "D3DCMP_LESSEQUAL"},
    {D3DCMP_GREATER, "D3DCMP_GREATER"},
    {D3DCMP_NOTEQUAL, "D3DCMP_NOTEQUAL"},
    {D3DCMP_GREATEREQUAL, "D3DCMP_GREATEREQUAL"},
    {D3DCMP_ALWAYS, "D3DCMP_ALWAYS"},
};

// Shared by the three stencil outcomes: stencil fail, depth fail and pass.
const Named kStencilOps[] = {
    {D3DSTENCILOP_KEEP, "D3DSTENCILOP_KEEP"},       {D3DSTENCILOP_ZERO, "D3DSTENCILOP_ZERO"},
    {D3DSTENCILOP_REPLACE, "D3DSTENCILOP_REPLACE"}, {D3DSTENCILOP_INCRSAT, "D3DSTENCILOP_INCRSAT"},
    {D3DSTENCILOP_DECRSAT, "D3DSTENCILOP_DECRSAT"}, {D3DSTENCILOP_INVERT, "D3DSTENCILOP_INVERT"},
    {D3DSTENCILOP_INCR, "D3DSTENCILOP_INCR"},       {D3DSTENCILOP_DECR, "D3DSTENCILOP_DECR"},
};

const Named kCulls[] = {{D3DCULL_NONE, "D3DCULL_NONE"}, {D3DCULL_CW, "D3DCULL_CW"}, {D3DCULL_CCW, "D3DCULL_CCW"}};
const Named kFills[] = {
    {D3DFILL_POINT, "D3DFILL_POINT"}, {D3DFILL_WIREFRAME, "D3DFILL_WIREFRAME"}, {D3DFILL_SOLID, "D3DFILL_SOLID"}};
const Named kShades[] = {
    {D3DSHADE_FLAT, "D3DSHADE_FLAT"}, {D3DSHADE_GOURAUD, "D3DSHADE_GOURAUD"}, {D3DSHADE_PHONG, "D3DSHADE_PHONG"}};
// Used for table fog and vertex fog alike.
const Named kFogModes[] = {{D3DFOG_NONE, "D3DFOG_NONE"},
                           {D3DFOG_EXP, "D3DFOG_EXP"},
                           {D3DFOG_EXP2, "D3DFOG_EXP2"},
                           {D3DFOG_LINEAR, "D3DFOG_LINEAR"}};
// Used by the diffuse, specular, ambient and emissive source states.
const Named kMaterialSources[] = {
    {D3DMCS_MATERIAL, "D3DMCS_MATERIAL"}, {D3DMCS_COLOR1, "D3DMCS_COLOR1"}, {D3DMCS_COLOR2, "D3DMCS_COLOR2"}};
const Named kBlendOps[] = {{D3DBLENDOP_ADD, "D3DBLENDOP_ADD"},
                           {D3DBLENDOP_SUBTRACT, "D3DBLENDOP_SUBTRACT"},
                           {D3DBLENDOP_REVSUBTRACT, "D3DBLENDOP_REVSUBTRACT"},
                           {D3DBLENDOP_MIN, "D3DBLENDOP_MIN"},
                           {D3DBLENDOP_MAX, "D3DBLENDOP_MAX"}};

// Used for the colour and the alpha operation of a stage.
const Named kTextureOps[] = {
    {D3DTOP_DISABLE, "D3DTOP_DISABLE"},
    {D3DTOP_SELECTARG1, "D3DTOP_SELECTARG1"},
    {D3DTOP_SELECTARG2, "D3DTOP_SELECTARG2"},
    {D3DTOP_MODULATE, "D3DTOP_MODULATE"},
    {D3DTOP_MODULATE2X, "D3DTOP_MODULATE2X"},
    {D3DTOP_MODULATE4X, "D3DTOP_MODULATE4X"},
    {D3DTOP_ADD, "D3DTOP_ADD"},
    {D3DTOP_ADDSIGNED, "D3DTOP_ADDSIGNED"},
    {D3DTOP_ADDSIGNED2X, "D3DTOP_ADDSIGNED2X"},
    {D3DTOP_SUBTRACT, "D3DTOP_SUBTRACT"},
    {D3DTOP_ADDSMOOTH, "D3DTOP_ADDSMOOTH"},
    {D3DTOP_BLENDDIFFUSEALPHA, "D3DTOP_BLENDDIFFUSEALPHA"},
    {D3DTOP_BLENDTEXTUREALPHA, "D3DTOP_BLENDTEXTUREALPHA"},
    {D3DTOP_BLENDFACTORALPHA, "D3DTOP_BLENDFACTORALPHA"},
    {D3DTOP_BLENDTEXTUREALPHAPM, "D3DTOP_BLENDTEXTUREALPHAPM"},
    {D3DTOP_BLENDCURRENTALPHA, "D3DTOP_BLENDCURRENTALPHA"},
    {D3DTOP_PREMODULATE, "D3DTOP_PREMODULATE"},
    {D3DTOP_MODULATEALPHA_ADDCOLOR, "D3DTOP_MODULATEALPHA_ADDCOLOR"},
    {D3DTOP_MODULATECOLOR_ADDALPHA, "D3DTOP_MODULATECOLOR_ADDALPHA"},
    {D3DTOP_MODULATEINVALPHA_ADDCOLOR, "D3DTOP_MODULATEINVALPHA_ADDCOLOR"},
    {D3DTOP_MODULATEINVCOLOR_ADDALPHA, "D3DTOP_MODULATEINVCOLOR_ADDALPHA"},
    {D3DTOP_BUMPENVMAP, "D3DTOP_BUMPENVMAP"},
    {D3DTOP_BUMPENVMAPLUMINANCE, "D3DTOP_BUMPENVMAPLUMINANCE"},
    {D3DTOP_DOTPRODUCT3, "D3DTOP_DOTPRODUCT3"},
    {D3DTOP_MULTIPLYADD, "D3DTOP_MULTIPLYADD"},
    {D3DTOP_LERP, "D3DTOP_LERP"},
};

// Used for magnification, minification and mip filters alike.
const Named kFilters[] = {{D3DTEXF_NONE, "D3DTEXF_NONE"},           {D3DTEXF_POINT, "D3DTEXF_POINT"},
                          {D3DTEXF_LINEAR, "D3DTEXF_LINEAR"},       {D3DTEXF_ANISOTROPIC, "D3DTEXF_ANISOTROPIC"},
                          {D3DTEXF_FLATCUBIC, "D3DTEXF_FLATCUBIC"}, {D3DTEXF_GAUSSIANCUBIC, "D3DTEXF_GAUSSIANCUBIC"}};
const Named kAddresses[] = {{D3DTADDRESS_WRAP, "D3DTADDRESS_WRAP"},
                            {D3DTADDRESS_MIRROR, "D3DTADDRESS_MIRROR"},
                            {D3DTADDRESS_CLAMP, "D3DTADDRESS_CLAMP"},
                            {D3DTADDRESS_BORDER, "D3DTADDRESS_BORDER"},
                            {D3DTADDRESS_MIRRORONCE, "D3DTADDRESS_MIRRORONCE"}};
// Holds only the source selectors that remain after D3DTA_SELECTMASK is applied. The modifier bits
// are added by _Argument and would not match here.
const Named kArguments[] = {{D3DTA_DIFFUSE, "D3DTA_DIFFUSE"},   {D3DTA_CURRENT, "D3DTA_CURRENT"},
                            {D3DTA_TEXTURE, "D3DTA_TEXTURE"},   {D3DTA_TFACTOR, "D3DTA_TFACTOR"},
                            {D3DTA_SPECULAR, "D3DTA_SPECULAR"}, {D3DTA_TEMP, "D3DTA_TEMP"}};

const Named kPrimitives[] = {{D3DPT_POINTLIST, "D3DPT_POINTLIST"},         {D3DPT_LINELIST, "D3DPT_LINELIST"},
                             {D3DPT_LINESTRIP, "D3DPT_LINESTRIP"},         {D3DPT_TRIANGLELIST, "D3DPT_TRIANGLELIST"},
                             {D3DPT_TRIANGLESTRIP, "D3DPT_TRIANGLESTRIP"}, {D3DPT_TRIANGLEFAN, "D3DPT_TRIANGLEFAN"}};

// A format that isn't listed is shown by FormatName as D3DFMT_?, without its number. DXT1 is the
// one compressed format with an entry.
const Named kFormats[] = {{D3DFMT_UNKNOWN, "D3DFMT_UNKNOWN"},
                          {D3DFMT_R8G8B8, "D3DFMT_R8G8B8"},
                          {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8"},
                          {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8"},
                          {D3DFMT_R5G6B5, "D3DFMT_R5G6B5"},
                          {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5"},
                          {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5"},
                          {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4"},
                          {D3DFMT_R3G3B2, "D3DFMT_R3G3B2"},
                          {D3DFMT_A8, "D3DFMT_A8"},
                          {D3DFMT_A8R3G3B2, "D3DFMT_A8R3G3B2"},
                          {D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4"},
                          {D3DFMT_A8P8, "D3DFMT_A8P8"},
                          {D3DFMT_P8, "D3DFMT_P8"},
                          {D3DFMT_L8, "D3DFMT_L8"},
                          {D3DFMT_A8L8, "D3DFMT_A8L8"},
                          {D3DFMT_A4L4, "D3DFMT_A4L4"},
                          {D3DFMT_DXT1, "D3DFMT_DXT1"},
                          {D3DFMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE"},
                          {D3DFMT_D32, "D3DFMT_D32"},
                          {D3DFMT_D15S1, "D3DFMT_D15S1"},
                          {D3DFMT_D24S8, "D3DFMT_D24S8"},
                          {D3DFMT_D24X8, "D3DFMT_D24X8"},
                          {D3DFMT_D24X4S4, "D3DFMT_D24X4S4"},
                          {D3DFMT_D16, "D3DFMT_D16"},
                          {D3DFMT_VERTEXDATA, "D3DFMT_VERTEXDATA"},
                          {D3DFMT_INDEX16, "D3DFMT_INDEX16"},
                          {D3DFMT_INDEX32, "D3DFMT_INDEX32"}};

// HRESULT is signed and these codes are negative, so each is cast to the DWORD with the same bits;
// ResultName casts its argument the same way before the lookup. D3D_OK has no entry because
// ResultName handles it first.
const Named kResults[] = {{static_cast<DWORD>(D3DERR_WRONGTEXTUREFORMAT), "D3DERR_WRONGTEXTUREFORMAT"},
                          {static_cast<DWORD>(D3DERR_DRIVERINTERNALERROR), "D3DERR_DRIVERINTERNALERROR"},
                          {static_cast<DWORD>(D3DERR_NOTFOUND), "D3DERR_NOTFOUND"},
                          {static_cast<DWORD>(D3DERR_MOREDATA), "D3DERR_MOREDATA"},
                          {static_cast<DWORD>(D3DERR_DEVICELOST), "D3DERR_DEVICELOST"},
                          {static_cast<DWORD>(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET"},
                          {static_cast<DWORD>(D3DERR_NOTAVAILABLE), "D3DERR_NOTAVAILABLE"},
                          {static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY"},
                          {static_cast<DWORD>(D3DERR_INVALIDDEVICE), "D3DERR_INVALIDDEVICE"},
                          {static_cast<DWORD>(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL"},
                          {static_cast<DWORD>(E_OUTOFMEMORY), "E_OUTOFMEMORY"},
                          {static_cast<DWORD>(E_FAIL), "E_FAIL"}};

// The null test must come first, since building a std::string from a null pointer is undefined.
std::string _Named(const char* name, DWORD value) { return name ? std::string(name) : Printed("%u", value); }

// Values other than 0 and 1 keep their number instead of turning into TRUE, so the text shows
// exactly what was passed.
std::string _Bool(DWORD value) {
    if (value == 0)
        return "FALSE";
    if (value == 1)
        return "TRUE";
    return Printed("%u", value);
}

// Splits a texture argument into its source and its modifiers. 0x12 has selector 2 and the
// complement bit 0x10, which gives D3DTA_TEXTURE|D3DTA_COMPLEMENT.
std::string _Argument(DWORD value) {
    std::string text = _Named(_Find(kArguments, value & D3DTA_SELECTMASK), value & D3DTA_SELECTMASK);
    if (value & D3DTA_COMPLEMENT)
        text += "|D3DTA_COMPLEMENT";
    if (value & D3DTA_ALPHAREPLICATE)
        text += "|D3DTA_ALPHAREPLICATE";
    return text;
}

// Direct3D 8 passes float states as raw bits in a DWORD, so they have to be reinterpreted, not
// converted. The cast to double matches what %g expects, and the f marks the value as a float in
// the text.
std::string _Float(DWORD bits) { return Printed("%gf", static_cast<double>(FloatOfBits(bits))); }

}  // namespace

// Formats into a stack buffer first and allocates a larger string only when the result doesn't
// fit. As with printf, the arguments must match the format, and a std::string can't be passed
// directly.
std::string Printed(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    // A negative length means the formatting failed; the caller just gets an empty string.
    if (length < 0)
        return std::string();
    // The returned length leaves out the terminator, so it has to be strictly smaller than the
    // buffer: 511 characters fit, 512 go on to the second pass.
    if (static_cast<size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(length));
    // One extra character makes room for the terminator that vsnprintf writes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // The first pass has used up the argument list, so it must be started again before the
    // arguments can be read a second time.
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    // Drops the terminator, which would otherwise count as part of the text.
    text.resize(static_cast<size_t>(length));
    return text;
}

// Builds text such as "D3DRS_ZFUNC, D3DCMP_LESSEQUAL". Name and value are worked out
// independently, so an unknown state still gives a usable result: state 999 with value 5 becomes
// "999, 5".
std::string RenderStateText(DWORD state, DWORD value) {
    std::string name = _Named(_Find(kRenderStates, state), state);
    std::string shown;
    switch (state) {
        // Depth testing has a third setting besides off and on, so D3DZB_USEW is picked out before
        // the boolean text is used.
        case D3DRS_ZENABLE:
            shown = value == D3DZB_USEW ? std::string("D3DZB_USEW") : _Bool(value);
            break;
        case D3DRS_FILLMODE:
            shown = _Named(_Find(kFills, value), value);
            break;
        case D3DRS_SHADEMODE:
            shown = _Named(_Find(kShades, value), value);
            break;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
            shown = _Named(_Find(kBlends, value), value);
            break;
        case D3DRS_CULLMODE:
            shown = _Named(_Find(kCulls, value), value);
            break;
        case D3DRS_ZFUNC:
        case D3DRS_ALPHAFUNC:
        case D3DRS_STENCILFUNC:
            shown = _Named(_Find(kCompares, value), value);
            break;
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
            shown = _Named(_Find(kStencilOps, value), value);
            break;
        case D3DRS_FOGTABLEMODE:
        case D3DRS_FOGVERTEXMODE:
            shown = _Named(_Find(kFogModes, value), value);
            break;
        case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_SPECULARMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE:
        case D3DRS_EMISSIVEMATERIALSOURCE:
            shown = _Named(_Find(kMaterialSources, value), value);
            break;
        case D3DRS_BLENDOP:
            shown = _Named(_Find(kBlendOps, value), value);
            break;
        // Only the disabled setting gets a name; the other blend settings appear as their number.
        case D3DRS_VERTEXBLEND:
            shown = value == D3DVBF_DISABLE ? std::string("D3DVBF_DISABLE") : Printed("%u", value);
            break;
        // These states hold the bits of a float. Shown as an integer, 1.0 would read 1065353216.
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        case D3DRS_POINTSIZE:
        case D3DRS_POINTSIZE_MIN:
        case D3DRS_POINTSIZE_MAX:
        case D3DRS_POINTSCALE_A:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
        case D3DRS_PATCHSEGMENTS:
        case D3DRS_TWEENFACTOR:
            shown = _Float(value);
            break;
        // Colours and bit masks are padded to eight hex digits, so that each channel or group of
        // bits sits at a fixed place. A colour write mask of 15 reads 0x0000000F.
        case D3DRS_FOGCOLOR:
        case D3DRS_AMBIENT:
        case D3DRS_TEXTUREFACTOR:
        case D3DRS_STENCILMASK:
        case D3DRS_STENCILWRITEMASK:
        case D3DRS_MULTISAMPLEMASK:
        case D3DRS_COLORWRITEENABLE:
            shown = Printed("0x%08X", value);
            break;
        // Plain numbers need their own cases, because the default would show 0 and 1 as FALSE and
        // TRUE; a stencil reference of 1 is a number, not a switch.
        case D3DRS_ALPHAREF:
        case D3DRS_STENCILREF:
        case D3DRS_ZBIAS:
        case D3DRS_CLIPPLANEENABLE:
        case D3DRS_PATCHEDGESTYLE:
        case D3DRS_WRAP0:
        case D3DRS_WRAP1:
        case D3DRS_WRAP2:
        case D3DRS_WRAP3:
        case D3DRS_WRAP4:
        case D3DRS_WRAP5:
        case D3DRS_WRAP6:
        case D3DRS_WRAP7:
            shown = Printed("%u", value);
            break;
        // Takes the on/off states, and also any state number the switch doesn't know.
        default:
            shown = _Bool(value);
            break;
    }
    return name + ", " + shown;
}

// Works like RenderStateText for one texture stage. The stage number isn't passed in, so it is not
// part of the text.
std::string StageStateText(DWORD type, DWORD value) {
    std::string name = _Named(_Find(kStageStates, type), type);
    std::string shown;
    switch (type) {
        case D3DTSS_COLOROP:
        case D3DTSS_ALPHAOP:
            shown = _Named(_Find(kTextureOps, value), value);
            break;
        // The result register is written with the same D3DTA names as the arguments, so it shares
        // their decoding.
        case D3DTSS_COLORARG0:
        case D3DTSS_COLORARG1:
        case D3DTSS_COLORARG2:
        case D3DTSS_ALPHAARG0:
        case D3DTSS_ALPHAARG1:
        case D3DTSS_ALPHAARG2:
        case D3DTSS_RESULTARG:
            shown = _Argument(value);
            break;
        case D3DTSS_MAGFILTER:
        case D3DTSS_MINFILTER:
        case D3DTSS_MIPFILTER:
            shown = _Named(_Find(kFilters, value), value);
            break;
        case D3DTSS_ADDRESSU:
        case D3DTSS_ADDRESSV:
        case D3DTSS_ADDRESSW:
            shown = _Named(_Find(kAddresses, value), value);
            break;
        case D3DTSS_BUMPENVMAT00:
        case D3DTSS_BUMPENVMAT01:
        case D3DTSS_BUMPENVMAT10:
        case D3DTSS_BUMPENVMAT11:
        case D3DTSS_BUMPENVLSCALE:
        case D3DTSS_BUMPENVLOFFSET:
        case D3DTSS_MIPMAPLODBIAS:
            shown = _Float(value);
            break;
        // The low 16 bits are the coordinate set and the high 16 bits say how coordinates are
        // generated. 0x00020001 becomes 1|D3DTSS_TCI_CAMERASPACEPOSITION.
        case D3DTSS_TEXCOORDINDEX: {
            shown = Printed("%u", value & 0xFFFF);
            DWORD generation = value & 0xFFFF0000u;
            // The generation modes are numbers, not flags: the reflection vector's 0x30000
            // contains the bits of both the normal and the position mode. They must therefore be
            // compared as a whole. Zero adds nothing, and an unknown mode is appended in hex.
            if (generation == D3DTSS_TCI_CAMERASPACENORMAL)
                shown += "|D3DTSS_TCI_CAMERASPACENORMAL";
            else if (generation == D3DTSS_TCI_CAMERASPACEPOSITION)
                shown += "|D3DTSS_TCI_CAMERASPACEPOSITION";
            else if (generation == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR)
                shown += "|D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR";
            else if (generation)
                shown += Printed("|0x%X", generation);
            break;
        }
        // The low byte is the number of coordinates and the projected flag lies above it, so the
        // two are read apart. 0x102 becomes D3DTTFF_COUNT2|D3DTTFF_PROJECTED.
        case D3DTSS_TEXTURETRANSFORMFLAGS: {
            DWORD count = value & 0xFF;
            shown = count == 0 ? std::string("D3DTTFF_DISABLE") : Printed("D3DTTFF_COUNT%u", count);
            if (value & D3DTTFF_PROJECTED)
                shown += "|D3DTTFF_PROJECTED";
            break;
        }
        case D3DTSS_BORDERCOLOR:
            shown = Printed("0x%08X", value);
            break;
        // Unlike the render states, the default here is a plain number, which suits values such as
        // the maximum mip level or anisotropy.
        default:
            shown = Printed("%u", value);
            break;
    }
    return name + ", " + shown;
}

// D3DTS_WORLD stands for world matrix 0 only; further world matrices used for vertex blending fall
// through to the number at the end, for example 257 for matrix 1.
std::string TransformName(D3DTRANSFORMSTATETYPE type) {
    if (type == D3DTS_VIEW)
        return "D3DTS_VIEW";
    if (type == D3DTS_PROJECTION)
        return "D3DTS_PROJECTION";
    if (type == D3DTS_WORLD)
        return "D3DTS_WORLD";
    // The eight texture transforms have consecutive values, so subtracting the first gives the
    // stage: 18 - 16 is 2, shown as D3DTS_TEXTURE2.
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
        return Printed("D3DTS_TEXTURE%u", static_cast<unsigned>(type - D3DTS_TEXTURE0));
    return Printed("%u", static_cast<unsigned>(type));
}

// The result is never null and points to a literal, so it can go straight into a %s and need not
// be freed. An unknown type loses its number.
const char* PrimitiveName(D3DPRIMITIVETYPE type) {
    const char* name = _Find(kPrimitives, type);
    return name ? name : "D3DPT_?";
}

const char* FormatName(D3DFORMAT format) {
    const char* name = _Find(kFormats, format);
    return name ? name : "D3DFMT_?";
}

// The switch has no default; a value outside the three pools reaches the placeholder after it.
const char* PoolName(D3DPOOL pool) {
    switch (pool) {
        case D3DPOOL_DEFAULT:
            return "D3DPOOL_DEFAULT";
        case D3DPOOL_MANAGED:
            return "D3DPOOL_MANAGED";
        case D3DPOOL_SYSTEMMEM:
            return "D3DPOOL_SYSTEMMEM";
    }
    return "D3DPOOL_?";
}

// Success is tested before the table is searched. Any other code that isn't listed, including a
// different success code, comes out as E_?.
const char* ResultName(HRESULT result) {
    if (result == D3D_OK)
        return "D3D_OK";
    const char* name = _Find(kResults, static_cast<DWORD>(result));
    return name ? name : "E_?";
}

namespace {
// The names of the bits set in flags joined by '|', unknown bits in hex, "0" for none.
template <size_t N> std::string _BitNames(DWORD flags, const Named (&names)[N]) {
    // Names appear in table order, whatever the value of their bits.
    std::string text;
    // Starts with all the bits and loses those that get a name, so what remains at the end is
    // unknown.
    DWORD rest = flags;
    for (const Named& entry : names) {
        // The test matches on any shared bit, which is exact only while each table entry is a
        // single bit, as in the two tables that use it.
        if (flags & entry.value) {
            if (!text.empty())
                text += "|";
            text += entry.name;
            rest &= ~entry.value;
        }
    }
    // Keeps unnamed bits visible: lock flags 0x2001 give D3DLOCK_DISCARD|0x1.
    if (rest)
        text += (text.empty() ? "" : "|") + Printed("0x%X", rest);
    return text.empty() ? "0" : text;
}
}  // namespace

// A new lock flag only needs an entry in this table; until then it shows up as hex.
std::string LockFlagsText(DWORD flags) {
    static const Named names[] = {{D3DLOCK_READONLY, "D3DLOCK_READONLY"},
                                  {D3DLOCK_NOSYSLOCK, "D3DLOCK_NOSYSLOCK"},
                                  {D3DLOCK_NOOVERWRITE, "D3DLOCK_NOOVERWRITE"},
                                  {D3DLOCK_DISCARD, "D3DLOCK_DISCARD"}};
    return _BitNames(flags, names);
}

// Write-only and dynamic together, 0x208, give D3DUSAGE_WRITEONLY|D3DUSAGE_DYNAMIC.
std::string UsageText(DWORD usage) {
    static const Named names[] = {{D3DUSAGE_RENDERTARGET, "D3DUSAGE_RENDERTARGET"},
                                  {D3DUSAGE_DEPTHSTENCIL, "D3DUSAGE_DEPTHSTENCIL"},
                                  {D3DUSAGE_WRITEONLY, "D3DUSAGE_WRITEONLY"},
                                  {D3DUSAGE_SOFTWAREPROCESSING, "D3DUSAGE_SOFTWAREPROCESSING"},
                                  {D3DUSAGE_DYNAMIC, "D3DUSAGE_DYNAMIC"}};
    return _BitNames(usage, names);
}

// Joins the names in a fixed order: target, depth, stencil. Other bits don't appear in the text,
// and with none of the three set it is "0".
std::string ClearFlagsText(DWORD flags) {
    std::string text;
    if (flags & D3DCLEAR_TARGET)
        text += "D3DCLEAR_TARGET";
    // The separator is wrapped in a std::string because two character pointers can't be added.
    if (flags & D3DCLEAR_ZBUFFER)
        text += std::string(text.empty() ? "" : "|") + "D3DCLEAR_ZBUFFER";
    if (flags & D3DCLEAR_STENCIL)
        text += std::string(text.empty() ? "" : "|") + "D3DCLEAR_STENCIL";
    return text.empty() ? "0" : text;
}

// Three digits are a minimum, so small codes line up while larger ones are printed in full: 0x42
// reads 0x042.
std::string FvfText(DWORD fvf) { return Printed("0x%03X", fvf); }

// Writes the sixteen elements row by row on one line, with a space before each but the first. %g
// keeps six significant digits, so nearly equal matrices can read the same.
std::string MatrixText(const D3DMATRIX& matrix) {
    std::string text = "[";
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            text += Printed("%s%g", (row || column) ? " " : "", static_cast<double>(matrix.m[row][column]));
    return text + "]";
}

// Alpha comes last here, whereas the hex form of a packed D3DCOLOR has it first.
std::string ColorText(const D3DCOLORVALUE& color) {
    return Printed("(%g %g %g %g)", static_cast<double>(color.r), static_cast<double>(color.g),
                   static_cast<double>(color.b), static_cast<double>(color.a));
}

std::string VectorText(const D3DVECTOR& vector) {
    return Printed("(%g %g %g)", static_cast<double>(vector.x), static_cast<double>(vector.y),
                   static_cast<double>(vector.z));
}

// Null is a valid argument where a call takes an optional rectangle, so it gets its own text. The
// four numbers are edges, not a size: {10 20 110 70} is 100 wide and 50 high.
std::string RectText(const RECT* rect) {
    if (!rect)
        return "null";
    return Printed("{%d %d %d %d}", rect->left, rect->top, rect->right, rect->bottom);
}

}  // namespace d3d8

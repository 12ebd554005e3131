// Text of the calls the recording backend logs: Direct3D names for states and their values.
#pragma once
#include <string>

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string RenderStateText(DWORD state, DWORD value);
std::string StageStateText(DWORD type, DWORD value);
std::string TransformName(D3DTRANSFORMSTATETYPE type);
const char* PrimitiveName(D3DPRIMITIVETYPE type);
const char* FormatName(D3DFORMAT format);
const char* PoolName(D3DPOOL pool);
const char* ResultName(HRESULT result);
std::string LockFlagsText(DWORD flags);
std::string UsageText(DWORD usage);
std::string ClearFlagsText(DWORD flags);
std::string FvfText(DWORD fvf);
std::string MatrixText(const D3DMATRIX& matrix);
std::string ColorText(const D3DCOLORVALUE& color);
std::string VectorText(const D3DVECTOR& vector);
std::string RectText(const RECT* rect);

}  // namespace d3d8

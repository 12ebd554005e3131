// The device's font table (not built yet).
#include "graphics/device/rasterizer.h"

void RasterizerClass::_ReleaseFontObjects() {}
void RasterizerClass::_RemakeFontObjects() {}
void RasterizerClass::_FreeFonts() { fonts.Free(); }
int RasterizerClass::CreateFont(const FontDesc*) { return -1; }
void* RasterizerClass::SelectFont(int) { return nullptr; }
void RasterizerClass::SetTextColor(const float*) {}
int RasterizerClass::BeginText() { return 0; }
void RasterizerClass::EndText() {}
int RasterizerClass::DrawText(const char*, float, float, int, int) { return 0; }
int RasterizerClass::GetTextExtent(const char*, int*, int*) { return 0; }

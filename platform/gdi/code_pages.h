// What a byte of 8-bit text means in a GDI character set.
#pragma once
#include <cstdint>

namespace gdi {

// The Unicode code point of every byte under the character set's Windows code page; 0 for bytes
// the code page leaves undefined. Character sets without a code page here read as 1252.
void FillCodePage(uint32_t charSet, uint32_t codePoints[256]);

}  // namespace gdi

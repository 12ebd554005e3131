// Numbers in data: decimal only, read and printed in the "C" locale whatever the process locale.
#pragma once

// Leading white space, an optional sign, decimal digits; stops at the first other character.
// Clamped to the 32-bit range; 0 for null or no digits.
int ParseDecimalInt(const char* text);
// A decimal number as strtod reads it in the "C" locale; text that would read as infinity, NaN or
// a hexadecimal number, and values beyond the double range, read as 0 ("0x1A" is 0).
double ParseDecimalDouble(const char* text);
// The same, as a float; values beyond the float range read as 0.
float ParseDecimalFloat(const char* text);
// Truncated toward zero as a cast is, for any value: NaN is 0 and a value beyond the int range
// the nearest end of it (a cast of such a value is undefined).
int TruncateToInt(double value);
// True when the text starts (after white space and an optional sign) with a decimal number these
// readers take: a digit, or a point and a digit, and not "0x". Text after the number is allowed.
bool StartsWithDecimalNumber(const char* text);
// printf-style formatting in the "C" locale into buffer (terminated within size); the length
// snprintf reports.
int FormatNumber(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

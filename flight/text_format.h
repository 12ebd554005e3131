// Texts from data files and text tables that the flight prints with arguments. Such a text is used
// as a format only when its conversions are ones the caller passes, in the caller's order; any
// other text is printed as it stands, so a stray "%s" or "%n" in data can never read or write
// through an argument that is not there.
#pragma once

// Argument kinds of a format, one letter per argument: 'd' an int, 'f' a double, 's' a string.
// True when format's conversions, in order, are a prefix of expected ("%%" is text). Flags, a width
// and a precision of at most three digits each are allowed; '*', positional arguments, "%n" and
// length modifiers (but 'l' on a double) are not. False for a null format.
bool FormatTakes(const char* format, const char* expected);

// Prints format with one int into buffer (terminated within size), or copies the text literally
// when it does not take an int.
void FormatWithInt(char* buffer, int size, const char* format, int value);
// The same with one double.
void FormatWithDouble(char* buffer, int size, const char* format, double value);

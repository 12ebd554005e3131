// Texts of the library's text table that carry one value (a store name, a count, a node number):
// the text is a pattern with at most one conversion of the kind the caller gives and any number of
// "%%". A text with any other conversion is shown as it stands, so a text file cannot make the
// formatting read arguments that were never passed.
#pragma once

// Fills out (size bytes, always terminated) from the pattern with the string value (kind 's') or
// the integer value (kind 'd'; 'i', 'u', 'x', 'X' and 'o' are taken as integer conversions too).
// Returns 1 when the pattern was used, 0 when the text was copied literally.
int FormatOneValue(char* out, int size, const char* pattern, char kind, const char* text, int value);

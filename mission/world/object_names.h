// The numbers the host's object system hands out for class, group and flag names, asked once when
// mission control initialises and kept in g_Mission; and the default object tables.
#pragma once

// Asks OBJ for the twelve class and group ids (a class, then its group where one follows).
void InitObjectClassIds();
// Asks OBJ for the sixteen object flag bits.
void InitObjectFlagBits();
// Fills the blast damage table.
void InitObjectDefaults();

// The modules a start-up file names are bare names: letters, digits, '_' and '-', with an optional
// ".DLL" in any letter case.
#pragma once

bool IsBareModuleName(const char* value);

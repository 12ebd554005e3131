// The tests' temporary folder lives with the other shared test helpers.
#pragma once
#include "tests/support/temporary_folder.h"

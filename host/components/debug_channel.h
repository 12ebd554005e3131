// DBG: bound first and released last by every shell; the system calls none of its operations.
#pragma once
#include "interfaces/dbg.h"

class HostDebugChannel final : public DebugChannelInterface {};

// The discarding backend: draws nothing and keeps nothing of what was drawn, for runs that
// simulate without pictures (a game's host, long headless runs). Resources keep their memory in
// the device, so locks still read what was written; drawn surfaces and the front buffer read black.
#pragma once
#include <memory>

#include "platform/d3d8/backend.h"

namespace d3d8 {

std::unique_ptr<DeviceBackend> CreateDiscardingBackend();

}  // namespace d3d8

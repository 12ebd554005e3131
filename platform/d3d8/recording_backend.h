// The recording backend: draws nothing, keeps every surface in memory, so that tests can check
// the calls a device received and still lock and read what they expect.
#pragma once
#include <memory>

#include "platform/d3d8/backend.h"

namespace d3d8 {

std::unique_ptr<DeviceBackend> CreateRecordingBackend();

}  // namespace d3d8

// MLT: one device per display adapter. The list stays empty while only the first device exists;
// the first mltCreateDevice puts the current device into it as its first node.
#include "graphics/engine/device_list.h"

#include <cstring>

#include "core/containers.h"
#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"

namespace {

// Pairs a device with a copy of the configuration it was made from. Deleting the record does not
// free the device, so the code that drops a record has to deal with the device itself.
struct DeviceRecord {
    SHELL_ALLOCATED

    DeviceConfig config;
    RasterizerBaseClass* device;
};

ListClass<DeviceRecord> g_devices;

// Searches from the cursor to the tail, then from the head up to the old cursor; the found node
// becomes the cursor, none leaves no cursor.
DeviceRecord* _FindDevice(int deviceId) {
    // Cursor and index have to move together, because the index bounds the second pass: with five
    // nodes and the cursor at 3, nodes 3 and 4 are tried first, then 0 to 2.
    int start = g_devices.cursor ? g_devices.index : 0;
    ListNode* node = g_devices.cursor ? g_devices.cursor : g_devices.head;
    for (int i = start; node; node = node->next, ++i) {
        auto* record = static_cast<DeviceRecord*>(node->item);
        if (record->config.deviceId == deviceId) {
            g_devices.cursor = node;
            g_devices.index = i;
            return record;
        }
    }
    node = g_devices.head;
    for (int i = 0; node && i < start; node = node->next, ++i) {
        auto* record = static_cast<DeviceRecord*>(node->item);
        if (record->config.deviceId == deviceId) {
            g_devices.cursor = node;
            g_devices.index = i;
            return record;
        }
    }
    // Without a cursor the next search starts at the head and covers the whole list in its first
    // loop.
    g_devices.cursor = nullptr;
    g_devices.index = -1;
    return nullptr;
}

bool _AppendDevice(const DeviceConfig& config, RasterizerBaseClass* device) {
    auto* record = new DeviceRecord;
    if (!record) return false;
    record->config = config;
    record->device = device;
    // On failure only the record is freed; the device still belongs to the caller.
    if (!g_devices.Append(record)) {
        delete record;
        return false;
    }
    return true;
}

void _DestroyDevice(RasterizerBaseClass* device) {
    if (!device) return;
    device->Shutdown();
    delete device;
}

// Calls the operation on every device: the current one alone while the list is empty.
template <class Operation>
void _EveryDevice(Operation operation) {
    if (!g_devices.head) {
        if (g_RenderEngine.rasterizer) operation(g_RenderEngine.rasterizer);
        return;
    }
    for (ListNode* node = g_devices.head; node; node = node->next) {
        auto* record = static_cast<DeviceRecord*>(node->item);
        // A record can hold a null device, because the current rasterizer is listed without a
        // check.
        if (record->device) operation(record->device);
    }
}

}  // namespace

int DevicesRegisterTexture(int textureId, ImageClass* image, int mipLevels) {
    int result = 0;
    // The operator is |= and not a short-circuiting or, so a success on one device does not keep
    // the texture from the others.
    _EveryDevice([&](RasterizerBaseClass* device) { result |= device->RegisterTexture(textureId, image, mipLevels); });
    return result;
}

int DevicesForgetTexture(int textureId) {
    int result = 0;
    _EveryDevice([&](RasterizerBaseClass* device) { result |= device->ForgetTexture(textureId); });
    return result;
}

void DevicesUnregisterTexture(int textureId) {
    _EveryDevice([&](RasterizerBaseClass* device) { device->UnregisterTexture(textureId); });
}

void DevicesSetTexturePriority(int textureId, int priority, int preload) {
    _EveryDevice([&](RasterizerBaseClass* device) { device->SetTexturePriority(textureId, priority, preload); });
}

int DevicesCreateRenderTarget(int textureId, int width, int height, int pixelFormat) {
    int result = 0;
    _EveryDevice(
        [&](RasterizerBaseClass* device) { result |= device->CreateRenderTarget(textureId, width, height, pixelFormat); });
    return result;
}

int DevicesCreateFont(const FontDesc* font) {
    int result = -1;
    _EveryDevice([&](RasterizerBaseClass* device) {
        int id = device->CreateFont(font);
        // Later devices still create the font after an id has been found; only the first valid id
        // is reported.
        if (result == -1) result = id;
    });
    return result;
}

void ShutdownListedDevices() {
    while (g_devices.head) {
        g_devices.Rewind();
        auto* record = static_cast<DeviceRecord*>(g_devices.cursor->item);
        // The current device is spared because g_RenderEngine still points at it, yet its record
        // is freed like the others.
        if (record->device != g_RenderEngine.rasterizer) _DestroyDevice(record->device);
        delete record;
        g_devices.RemoveCurrent();
    }
    g_devices.Init();
}

// ---- MLT -------------------------------------------------------------------------------------------

int RenderSystemClass::mltGetAdapterCount() {
    return g_RenderEngine.rasterizer ? g_RenderEngine.rasterizer->GetAdapterCount() : -1;
}

int RenderSystemClass::mltGetCurrentDeviceID() { return g_RenderEngine.deviceConfig.deviceId; }

int RenderSystemClass::mltCreateDevice(void* window, const DeviceConfig* config) {
    if (!config) return 0;
    if (!window) window = g_Shell.windowHandle;
    // The current device has to be listed before the search below, so that a request for its own
    // id finds and replaces it instead of adding a second device under that id.
    if (!g_devices.head && !_AppendDevice(g_RenderEngine.deviceConfig, g_RenderEngine.rasterizer)) {
        DebugTrace("...failed to create new Device! DeviceID = %d", g_RenderEngine.deviceConfig.deviceId);
        return 0;
    }
    bool replacedCurrent = false;
    if (DeviceRecord* existing = _FindDevice(config->deviceId)) {
        // An unchanged configuration, compared byte for byte, keeps the existing device. The
        // window is not part of the comparison, so a different window alone does not rebuild it.
        if (std::memcmp(&existing->config, config, sizeof *config) == 0) return 1;
        // Must be worked out before the device is destroyed. The engine's pointer is then cleared
        // so that it does not refer to a freed object.
        replacedCurrent = existing->device == g_RenderEngine.rasterizer;
        _DestroyDevice(existing->device);
        if (replacedCurrent) g_RenderEngine.rasterizer = nullptr;
        delete existing;
        g_devices.RemoveCurrent();
    }
    // CreateRasterizer and Init are not handed the configuration, so it is put into the engine's
    // state while they run. The previous pair is kept to be put back at the end.
    DeviceConfig keptConfig = g_RenderEngine.deviceConfig;
    RasterizerBaseClass* keptDevice = g_RenderEngine.rasterizer;
    g_RenderEngine.deviceConfig = *config;

    int result = 0;
    RasterizerBaseClass* created = CreateRasterizer(0);
    g_RenderEngine.rasterizer = created;
    if (!created) {
        DebugTrace("...failed to create rasterizer!");
    } else if (!created->Init(static_cast<HWND>(window))) {
        DebugTrace("...failed to initalize rasterizer!");
        // Not listed; unless it replaced the current device nothing refers to it any more.
        if (!replacedCurrent) {
            _DestroyDevice(created);
            g_RenderEngine.rasterizer = nullptr;
        }
    } else {
        created->SetMaxTextureSize(g_RenderEngine.renderConfig.maxTextureSize);
        if (!_AppendDevice(*config, created)) {
            DebugTrace("...failed to create new Device! DeviceID = %d", config->deviceId);
            if (!replacedCurrent) {
                _DestroyDevice(created);
                g_RenderEngine.rasterizer = nullptr;
            }
        } else {
            result = 1;
        }
        // A new full-screen device makes the devices listed under other ids restore themselves;
        // the id test leaves out the new one.
        if (config->fullScreen)
            for (ListNode* node = g_devices.head; node; node = node->next) {
                auto* record = static_cast<DeviceRecord*>(node->item);
                if (record->config.deviceId != config->deviceId && record->device) record->device->Restore();
            }
    }
    // An additional device does not become current by being created; the caller switches to it
    // with mltSelectDevice. A device that replaced the current one stays in place with its new
    // configuration.
    if (!replacedCurrent) {
        g_RenderEngine.deviceConfig = keptConfig;
        g_RenderEngine.rasterizer = keptDevice;
    }
    return result;
}

int RenderSystemClass::mltSelectDevice(int deviceId) {
    // Selecting the current device succeeds even with an empty list and leaves multiDeviceMode as
    // it was.
    if (deviceId == g_RenderEngine.deviceConfig.deviceId) return 1;
    if (!g_devices.head) return 0;
    DeviceRecord* record = _FindDevice(deviceId);
    if (!record || !record->device) return 0;
    // Configuration and rasterizer change together, so the id that mltGetCurrentDeviceID reports
    // matches the device in use. A failed lookup returns earlier and leaves both untouched.
    g_RenderEngine.deviceConfig = record->config;
    g_RenderEngine.rasterizer = record->device;
    g_RenderEngine.multiDeviceMode = 1;
    return 1;
}

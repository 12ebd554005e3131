// The devices the engine drives: the current one alone until the host makes a second through
// MLT, then every listed device. Texture and font operations go to every device so that each
// holds the same textures and fonts under the same ids.
#pragma once

struct DeviceConfig;
struct FontDesc;
class ImageClass;
class RasterizerBaseClass;

// OR of the devices' results; 0 without a device.
int DevicesRegisterTexture(int textureId, ImageClass* image, int mipLevels);
int DevicesForgetTexture(int textureId);
void DevicesUnregisterTexture(int textureId);
void DevicesSetTexturePriority(int textureId, int priority, int preload);
int DevicesCreateRenderTarget(int textureId, int width, int height, int pixelFormat);
// The first font id other than -1, else -1.
int DevicesCreateFont(const FontDesc* font);
// Shuts down and frees every listed device other than the current one, and empties the list.
void ShutdownListedDevices();

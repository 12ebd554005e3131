// The engine's services beside its device and render queue, started and stopped with it.
#include "graphics/engine/engine_services.h"

#include "graphics/engine/device_list.h"
#include "graphics/engine/immediate_drawer.h"
#include "graphics/engine/material_store.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/texture_list.h"

void StartEngineServices() {
    g_TextureList.Start(g_RenderEngine.deviceConfig.maxTextureCount);
    StartImmediateDrawer();
}

void StopEngineServices() {
    g_TextureList.Stop();
    StopImmediateDrawer();
    FreeSharedMaterials();
    ShutdownListedDevices();
}

// The engine's services beside its device and render queue, started and stopped with it.
#include "graphics/engine/engine_services.h"

#include "graphics/engine/device_list.h"
#include "graphics/engine/immediate_drawer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/texture_list.h"
#include "graphics/models/model_list.h"

void StartEngineServices() {
    g_TextureList.Start(g_RenderEngine.deviceConfig.maxTextureCount);
    g_ModelList.Init(g_RenderEngine.deviceConfig.maxModelType);
    StartImmediateDrawer();
}

void StopEngineServices() {
    g_TextureList.Stop();
    StopImmediateDrawer();
    // The model list frees its models and then the shared materials they point at.
    g_ModelList.Exit();
    ShutdownListedDevices();
}

// The values the whole renderer shares. There is one engine per process: the GFX component, its
// device, its render queue and the camera every queue and visibility test of a frame uses.
#pragma once
#include "interfaces/gfx.h"

class RasterizerBaseClass;
class MeshRenderClass;
class RenderSystemClass;
class CameraBaseClass;

struct RenderEngineValues {
    DeviceConfig deviceConfig;   // in force; the device rewrites the colour depth and depth bits
    RenderConfig renderConfig;
    RasterizerBaseClass* rasterizer;
    MeshRenderClass* meshRender;
    RenderSystemClass* engine;   // non-null from the first gfxInitGraphicsSystem to the exit
    CameraBaseClass* camera;
    int insideScene;
    int shadowsEnabled;
    int reverseCulling;          // mirror passes: every material's cull winding is reversed
    int clipPlaneSet;
    int multiDeviceMode;         // materials are then never compiled into state blocks
    int drawsNothing;            // the Direct3D layer discards what is drawn (D3D8_BACKEND=discard)
    float referenceFieldOfView;  // degrees at which a camera's zoom factor is 1
    float referenceWidth;        // pixels of the screen object sizes are given for
    float referenceHeight;
};

extern RenderEngineValues g_RenderEngine;

// The components the view library holds from its start to its end, and the frame's camera.
#pragma once

class CameraBaseClass;
class ControlMapInterface;
class InputInterface;
class MissionControlInterface;
class ObjectManagerInterface;
class RenderSystemInterface;
class WorldInterface;
class CameraManagerClass;

extern ObjectManagerInterface* OBJ;
extern ControlMapInterface* CTL;
extern WorldInterface* WLD;
extern RenderSystemInterface* GFX;
extern MissionControlInterface* MSN;
extern InputInterface* INP;

// The manager through which views reach the others; null outside the library's life.
extern CameraManagerClass* g_ViewManager;
// GFX's camera as it was at the start of the frame's view update; null before the first.
extern CameraBaseClass* g_FrameCamera;

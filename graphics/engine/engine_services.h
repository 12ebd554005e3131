// What the engine starts beside its device and render queue: the texture list, the immediate
// drawer, and (at the shut-down) the shared materials and the devices made through MLT.
#pragma once

void StartEngineServices();
// Frees them; the current device is left to the caller to shut down.
void StopEngineServices();

// Loading the environment data file: every section in the order the file is read.
#include "core/folders.h"
#include "core/geometry.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "environment/environment_component.h"
#include "interfaces/pts.h"

// A missing file returns 0 before anything is touched, so the earlier data stays in use.
int EnvironmentClass::envLoadEnvironmentData(const char* file) {
    if (StrIsEmpty(file) || !FileExists(file, 0)) {
        DebugTrace("...Environment File %s not found!", file ? file : "");
        return 0;
    }
    // Filled on the first load only; later loads keep this folder even if the working directory
    // has moved.
    if (!dataFolder[0]) GetWorkingDirectory(dataFolder, sizeof dataFolder);
    IniFileClass* ini = new IniFileClass(file, 0, 0, 61440);
    if (!ini) return 0;
    // Makes the next update recompute with the new data instead of waiting for updateRate.
    changed = 1;
    sinceRecomputation = 0.0f;

    updateRate = ini->GetFloat("Weatherworks", "UpdateRate", 60.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    frame.SetInclination(ini->GetFloat("Weatherworks", "InclinationAngle", 23.5f));
    frame.SetLatitude(ini->GetFloat("Weatherworks", "Latitude", 34.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE));
    lighting.Read(ini);
    moon.Load(ini);
    sun.Load(ini);
    dome.Load(ini);
    wind.Read(ini);
    reflections.Load(ini);
    gravity = ini->GetFloat("Gravity", "Acceleration", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    // The vector is scaled by the acceleration: 9.8 with (0, 0, -1) gives (0, 0, -9.8). Without
    // the key it stays zero, whatever the acceleration.
    Vector3 force{0.0f, 0.0f, 0.0f};
    if (ini->KeyExists("Gravity", "ForceVector")) IniReadFloat3(&force, ini, "Gravity", "ForceVector");
    gravityVector[0] = gravity * force.x;
    gravityVector[1] = gravity * force.y;
    gravityVector[2] = gravity * force.z;
    starField.Load(ini);
    cloudField.Load(ini);
    cloudLayer.Load(ini);
    char effect[260] = "";
    ini->GetString("Weather", "InclementEffect", "", effect, sizeof effect, 0);
    BuildStandardAtmosphere(atmosphere);
    // -1, for no particle engine or no effect named, keeps envUpdateEnvironment from starting
    // rain.
    rainEffectType = PTS && effect[0] ? PTS->ptsFindEffectType(effect) : -1;
    delete ini;
    return 1;
}

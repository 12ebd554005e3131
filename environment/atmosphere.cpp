/*
 * Supplies air properties by altitude and a wind that varies over time. BuildStandardAtmosphere
 * splits the constant rows into one table per property, and LookUp interpolates in them. The wind
 * model reads its base wind and list of changes from an ini file; Update then adds the current
 * offset of each change to the base and turns the sum into a vector. Both classes own heap arrays
 * and free the old one before loading again, so Reset must run once before their first use.
 */
#include "environment/atmosphere.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "interfaces/rnd.h"
#include "core/angles.h"

namespace {

constexpr int STANDARD_ROWS = 25;
constexpr float STANDARD_STEP = 1500.0f;

// Altitude every 1500 m from sea level: density kg/m^3, temperature K, speed of sound m/s.
constexpr float STANDARD_ATMOSPHERE[STANDARD_ROWS][3] = {
    {1.225f, 288.16f, 340.29f},   {1.0581f, 278.41f, 334.49f},  {0.90926f, 268.67f, 328.58f},
    {0.77704f, 258.93f, 322.57f}, {0.66011f, 249.20f, 316.45f}, {0.55719f, 239.47f, 310.21f},
    {0.46706f, 229.74f, 303.85f}, {0.38857f, 220.02f, 297.35f}, {0.31194f, 216.66f, 295.07f},
    {0.24646f, 216.66f, 295.07f}, {0.19475f, 216.66f, 295.07f}, {0.15391f, 216.66f, 295.07f},
    {0.12165f, 216.66f, 295.07f}, {0.0953f, 216.65f, 295.07f},  {0.0749f, 217.65f, 295.75f},
    {0.0588f, 219.15f, 296.77f},  {0.0463f, 220.65f, 297.78f},  {0.0365f, 222.15f, 298.79f},
    {0.0288f, 223.65f, 299.80f},  {0.0227f, 225.15f, 300.80f},  {0.018f, 226.65f, 301.80f},
    {0.0143f, 228.15f, 302.80f},  {0.0113f, 231.45f, 304.98f},  {0.0089f, 235.65f, 307.74f},
    {0.007f, 239.85f, 310.47f},
};

// Returns the target itself once it is nearer than one step, so the value lands on it exactly
// instead of swinging around it. WindModel::Update relies on that for its equality test.
float _MoveToward(float value, float target, float amount) {
    if (std::fabs(target - value) < amount) return target;
    return value < target ? value + amount : value - amount;
}

}  // namespace

// Drops the array pointer without freeing it, so a table that has been built needs Free first.
void AtmosphereTable::Reset() {
    count = 0;
    step = 0.0f;
    inverseStep = 0.0f;
    startAltitude = 0.0f;
    emptyValue = 0.0f;
    values = nullptr;
}

// Frees the previous array first, so values must be null or owned on entry. The spacing must not
// be 0, since its inverse is stored for LookUp.
bool AtmosphereTable::Build(const float* source, int rows, float spacing, float start) {
    Free();
    values = static_cast<float*>(ShellNew(sizeof(float) * static_cast<size_t>(rows)));
    if (!values) {
        DebugTrace("Unable to allocate block memory of size %d!", static_cast<int>(sizeof(float)) * rows);
        return false;
    }
    std::memcpy(values, source, sizeof(float) * static_cast<size_t>(rows));
    count = rows;
    step = spacing;
    inverseStep = 1.0f / spacing;
    startAltitude = start;
    return true;
}

void AtmosphereTable::Free() {
    if (values) ShellDelete(values);
    values = nullptr;
    count = 0;
}

// Interpolates linearly between the two rows around the altitude and holds the end values outside
// the range. For the standard density at 2000 m, u is 1.33 and i is 1, so the result is 1.0581 +
// 500 / 1500 * (0.90926 - 1.0581), about 1.0085.
float AtmosphereTable::LookUp(float altitude) const {
    if (!values) return emptyValue;
    if (count < 2) return values[0];
    float u = (altitude - startAltitude) * inverseStep;
    // Written as a negation so that a NaN altitude also ends here and never reaches the integer
    // cast.
    if (!(u >= 0.0f)) return values[0];
    // The last row has no successor to blend with; for the standard tables this is 36000 m and
    // above.
    if (u >= static_cast<float>(count - 1)) return values[count - 1];
    int i = static_cast<int>(u);
    return values[i] + inverseStep * ((altitude - startAltitude - static_cast<float>(i) * step) * (values[i + 1] - values[i]));
}

void BuildStandardAtmosphere(AtmosphereTable tables[ATMOSPHERE_TABLE_COUNT]) {
    float columns[ATMOSPHERE_TABLE_COUNT][STANDARD_ROWS];
    for (int row = 0; row < STANDARD_ROWS; ++row) {
        const float* r = STANDARD_ATMOSPHERE[row];
        columns[TABLE_DENSITY][row] = r[0];
        columns[TABLE_TEMPERATURE][row] = r[1];
        columns[TABLE_SPEED_OF_SOUND][row] = r[2];
        columns[TABLE_INVERSE_SPEED_OF_SOUND][row] = 1.0f / r[2];
        // 1.225 is the density of the first row, so this table starts at exactly 1 at sea level.
        columns[TABLE_DENSITY_RATIO_ROOT][row] = std::sqrt(r[0] / 1.225f);
    }
    for (int t = 0; t < ATMOSPHERE_TABLE_COUNT; ++t) tables[t].Build(columns[t], STANDARD_ROWS, STANDARD_STEP, 0.0f);
}

// Also clears the changes pointer without freeing it; call Free first if changes are loaded.
void WindModel::Reset() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

void WindModel::Read(IniFileClass* ini) {
    baseSpeed = ini->GetFloat("BaseWindSection", "BaseWindSpeed", 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
    baseDirection = ini->GetFloat("BaseWindSection", "BaseWindDirection", 0.0f);
    char key[64];
    int count = 0;
    // Entries count from 01 and the first missing ChangeTime ends the list: with 01, 02 and 04 in
    // the file, two are loaded.
    for (;;) {
        std::snprintf(key, sizeof key, "WindChange[%02d].ChangeTime", count + 1);
        if (!ini->KeyExists("BaseWindSection", key)) break;
        ++count;
    }
    Free();
    if (count > 0) {
        int size = static_cast<int>(sizeof(WindChange)) * count;
        changes = static_cast<WindChange*>(ShellNew(static_cast<size_t>(size)));
        // Free has already set changeCount to 0, so after a failure Update simply runs on the base
        // wind.
        if (!changes) {
            DebugTrace("Unable to allocate block memory of size %d!", size);
            return;
        }
        // The timer, offsets and targets are not in the file; zero starts each change with no
        // effect on the wind.
        std::memset(static_cast<void*>(changes), 0, static_cast<size_t>(size));
        changeCount = count;
    }
    for (int n = 0; n < changeCount; ++n) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "WindChange[%02d]", n + 1);
        auto value = [&](const char* name) {
            std::snprintf(key, sizeof key, "%s.%s", prefix, name);
            return ini->GetFloat("BaseWindSection", key, 0.0f, -INI_LARGEST_MAGNITUDE, INI_LARGEST_MAGNITUDE);
        };
        WindChange& change = changes[n];
        change.changeTime = value("ChangeTime");
        change.changeChance = value("ChangeChance");
        change.speedRate = value("SpeedRate");
        change.speedAmount = value("SpeedAmount");
        change.directionRate = value("DirectionRate");
        change.directionAmount = value("DirectionAmount");
    }
}

void WindModel::Free() {
    if (changes) ShellDelete(changes);
    changes = nullptr;
    changeCount = 0;
    cursor = 0;
}

void WindModel::SetWind(float direction, float speed, float gusting) {
    baseSpeed = speed;
    // The argument is in radians but the stored direction is in degrees, as read from the file.
    baseDirection = direction * 57.29578f;
    gustingAmount = gusting;
    // A step of zero seconds brings the current speed and vector up to date at once.
    Update(0.0f);
}

// Starts again from the base wind on each call and adds the offsets, which are the state that
// persists between calls.
void WindModel::Update(float dt) {
    currentSpeed = baseSpeed;
    currentDirection = baseDirection;
    RandomNumberInterface* random = ShellRandom();
    for (int n = 0; n < changeCount; ++n) {
        WindChange& change = changes[n];
        change.timer += dt;
        if (change.timer > change.changeTime) {
            // The timer restarts whether or not the draw succeeds, so a failed change waits a full
            // changeTime for its next chance.
            change.timer = 0.0f;
            // The truncated draw is compared as a whole percentage: with a changeChance of 30, a
            // draw of 29.9 passes and 30.0 does not.
            if (random && std::trunc(random->rndGetFloat(100.0f)) < change.changeChance) {
                float u = random->rndGetFloat(1.0f);
                float v = random->rndGetFloat(1.0f);
                // Maps a draw of 0..1 to -1..1: u = 0.75 with a speedAmount of 4 gives a target of
                // +2 m/s.
                change.targetSpeedOffset = (2.0f * u - 1.0f) * change.speedAmount;
                change.targetDirectionOffset = (2.0f * v - 1.0f) * change.directionAmount;
            }
        }
        change.speedOffset = _MoveToward(change.speedOffset, change.targetSpeedOffset, dt * change.speedRate);
        // A gust that has reached its peak turns back towards the base speed. The direction has no
        // such step, so a veer holds until the next successful draw.
        if (change.speedOffset == change.targetSpeedOffset) change.targetSpeedOffset = 0.0f;
        change.directionOffset = _MoveToward(change.directionOffset, change.targetDirectionOffset, dt * change.directionRate);
        // Gusting scales the speed offset alone; veers apply in full even when it is 0.
        currentSpeed += change.speedOffset * gustingAmount;
        currentDirection += change.directionOffset;
    }
    // A lull deeper than the base speed would otherwise give a negative speed and turn the vector
    // round.
    if (currentSpeed < 0.0f) currentSpeed = 0.0f;
    // The base direction moves with the current one, so the offsets keep their meaning.
    currentDirection = WrapByTurns(
        currentDirection, 360.0f, [](float d) { return d >= 360.0f; }, [](float d) { return d < 0.0f; },
        TurnOrder::AddFirst, &baseDirection);
    float radians = currentDirection * 0.017453292f;
    // Degrees run from +y towards +x: 90 degrees at 5 m/s gives about (5, 0, 0).
    vector[0] = std::sin(radians) * currentSpeed;
    vector[1] = std::cos(radians) * currentSpeed;
    vector[2] = 0.0f;
}

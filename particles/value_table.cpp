/*
 * Turns the ini keys of one named quantity into a table of 256 samples and reads it back at an age
 * fraction, with a random deviation on top. ReadValueTable clears the table and fills the samples
 * in one of three ways. It then stores the vector lengths and the deviation. The three evaluators
 * share _SampleIndex to pick a sample and rely on a table that has been filled first.
 */
#include "particles/value_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "particles/particle_random.h"

namespace {

// The position of the matching name becomes the table type, so the order here must agree with the
// values of CONSTANT, LINEAR and TABLE.
const char* const kTableTypeNames[] = {"CONSTANT", "LINEAR", "TABLE"};

struct TableValue {
    float v[4];
};

// Components the kind doesn't use stay 0 from the initialiser, so the fill loops can always
// interpolate all four.
TableValue _ReadTableValue(ValueKind kind, IniFileClass* ini, const char* section, const char* key) {
    TableValue value{};
    if (kind == VALUE_SCALAR) {
        value.v[0] = ini->GetFloat(section, key, 0.0f);
    } else if (kind == VALUE_VECTOR) {
        Vector3 vector{};
        IniReadFloat3(&vector, ini, section, key);
        value.v[0] = vector.x;
        value.v[1] = vector.y;
        value.v[2] = vector.z;
    } else {
        IniReadColor4(value.v, ini, section, key);
    }
    return value;
}

// trunc(time x 256): the sample at which an entry's value is reached. Times before 0 or past 1
// give boundaries outside the table; they keep their place (and so the slope of the ramps on
// either side), and only the samples inside the table are written.
long long _SampleBoundary(float time) {
    double at = static_cast<double>(time) * 256.0;
    // Only NaN differs from itself; converting it to an integer would be undefined.
    if (!(at == at)) return 0;
    // The limit keeps the conversion to long long defined, and the difference of two boundaries
    // far from overflow.
    constexpr double kFarthest = 1.0e12;
    if (at > kFarthest) at = kFarthest;
    if (at < -kFarthest) at = -kFarthest;
    return static_cast<long long>(at);
}

void _SetSample(ValueTable* table, long long index, const TableValue& value) {
    if (index < 0 || index >= VALUE_TABLE_SAMPLES) return;
    std::memcpy(table->samples[index], value.v, sizeof value.v);
}

// Entries are numbered from 01 and the first missing Time key ends the table, so a gap in the
// numbers hides what follows it. Times 0.25 and 0.5 give boundaries 64 and 128, and sample 96
// between them is (96 - 64) / 64, halfway.
void _ReadStepTable(ValueTable* table, ValueKind kind, IniFileClass* ini, const char* section, const char* name) {
    char timeKey[128], valueKey[128];
    std::snprintf(timeKey, sizeof timeKey, "%s[%02d].Time", name, 1);
    std::snprintf(valueKey, sizeof valueKey, "%s[%02d].Value", name, 1);
    long long i = _SampleBoundary(ini->GetFloat(section, timeKey, 0.0f));
    TableValue previous = _ReadTableValue(kind, ini, section, valueKey);
    // Samples before the first entry hold its value.
    for (long long k = 0; k < i && k < VALUE_TABLE_SAMPLES; ++k) _SetSample(table, k, previous);
    for (int n = 2;; ++n) {
        std::snprintf(timeKey, sizeof timeKey, "%s[%02d].Time", name, n);
        if (!ini->KeyExists(section, timeKey)) break;
        long long e = _SampleBoundary(ini->GetFloat(section, timeKey, 0.0f));
        // An entry that doesn't move past the last boundary is skipped, which keeps span above 0.
        // Times 0.5 and 0.501 both give 128, so the second is dropped.
        if (e <= i) continue;
        std::snprintf(valueKey, sizeof valueKey, "%s[%02d].Value", name, n);
        TableValue next = _ReadTableValue(kind, ini, section, valueKey);
        const float span = static_cast<float>(e - i);
        // Only the range is clipped; j still counts from i, so a ramp from -64 to 64 is already
        // halfway at sample 0.
        long long first = i < 0 ? 0 : i, last = e < VALUE_TABLE_SAMPLES ? e : VALUE_TABLE_SAMPLES;
        for (long long k = first; k < last; ++k) {
            TableValue ramp{};
            const float j = static_cast<float>(k - i);
            for (int c = 0; c < 4; ++c) ramp.v[c] = previous.v[c] + j * (next.v[c] - previous.v[c]) / span;
            _SetSample(table, k, ramp);
        }
        previous = next;
        i = e;
    }
    for (long long k = i < 0 ? 0 : i; k < VALUE_TABLE_SAMPLES; ++k) _SetSample(table, k, previous);
}

// The negated test sends NaN to sample 0 along with times at or before 0. An age of 0.5 gives
// 127.5, so sample 127.
int _SampleIndex(const ValueTable& table, float t) {
    if (table.constant || !(t > 0.0f)) return 0;
    float at = t * 255.0f;
    if (at >= 255.0f) return 255;
    return static_cast<int>(at);
}

}  // namespace

void ReadValueTable(ValueTable* table, ValueKind kind, IniFileClass* ini, const char* section, const char* name) {
    std::memset(table, 0, sizeof *table);
    char key[128], start[128], end[128];
    std::snprintf(key, sizeof key, "%sTableType", name);
    char typeName[32];
    ini->GetString(section, key, "", typeName, sizeof typeName, 0);
    // A missing or unknown type name leaves the table constant.
    int type = CONSTANT;
    for (int i = 0; i < 3; ++i)
        if (StrEqual(typeName, kTableTypeNames[i], 0)) type = i;

    if (type == LINEAR) {
        std::snprintf(start, sizeof start, "%sStart", name);
        std::snprintf(end, sizeof end, "%sEnd", name);
        TableValue first = _ReadTableValue(kind, ini, section, start);
        TableValue last = _ReadTableValue(kind, ini, section, end);
        for (int k = 0; k < VALUE_TABLE_SAMPLES; ++k)
            for (int c = 0; c < 4; ++c)
                table->samples[k][c] = first.v[c] + (last.v[c] - first.v[c]) * static_cast<float>(k) / 256.0f;
    } else if (type == TABLE) {
        _ReadStepTable(table, kind, ini, section, name);
    } else {
        // Only sample 0 is written, and _SampleIndex returns 0 for such a table.
        table->constant = 1;
        _SetSample(table, 0, _ReadTableValue(kind, ini, section, name));
    }
    // Must follow the fill, since it measures the finished samples.
    if (kind == VALUE_VECTOR)
        for (int k = 0; k < VALUE_TABLE_SAMPLES; ++k) {
            const float* s = table->samples[k];
            table->lengths[k] = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        }
    std::snprintf(key, sizeof key, "%sDeviation", name);
    table->deviation = ini->GetFloat(section, key, 0.0f);
}

float EvaluateScalar(const ValueTable& table, float t) {
    float value = table.samples[_SampleIndex(table, t)][0];
    if (value > 0.0f) value = WithDeviation(value, table.deviation);
    return value;
}

// Each component takes its own draw, scaled by the length of the whole vector, so a component of 0
// can move too. A deviation above 1 is ignored.
void EvaluateVector(const ValueTable& table, float t, float out[3]) {
    int index = _SampleIndex(table, t);
    const float* sample = table.samples[index];
    float deviation = table.deviation;
    for (int c = 0; c < 3; ++c) out[c] = sample[c];
    if (deviation > 0.0f && deviation <= 1.0f)
        for (int c = 0; c < 3; ++c) out[c] += (DrawTwo() - 1.0f) * deviation * table.lengths[index];
}

// Without a deviation the sample is returned unclamped. With one, each component ends within 0..1,
// and those at 0 or below take no draw.
void EvaluateColor(const ValueTable& table, float t, float out[4]) {
    const float* sample = table.samples[_SampleIndex(table, t)];
    for (int c = 0; c < 4; ++c) out[c] = sample[c];
    if (!(table.deviation > 0.0f)) return;
    for (int c = 0; c < 4; ++c) {
        if (out[c] > 0.0f && table.deviation <= 1.0f) out[c] *= table.deviation * (DrawTwo() - 1.0f) + 1.0f;
        out[c] = out[c] < 0.0f ? 0.0f : (out[c] > 1.0f ? 1.0f : out[c]);
    }
}

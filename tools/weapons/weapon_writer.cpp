/*
 * Lays weapon records out as bytes at fixed offsets and saves them as one file. The Make functions
 * give zeroed records of the right kind for a caller to fill; WriteWeaponFile then has
 * BuildWeaponFile join them in memory, and AppendWeaponRecord writes each one as a block shared by
 * all kinds followed by the blocks of its kind. The offsets in the block functions are the file
 * format itself and do not follow from the layout of the C++ structs, so a changed struct member
 * does not move anything in the file.
 */
#include "tools/weapons/weapon_writer.h"

#include <cstdio>
#include <cstring>

#include "interfaces/wire_format.h"

namespace {

// Puts values at byte offsets counted from the start of one record, just after its kind word. It
// neither owns the buffer nor checks bounds: every offset plus its field's size must stay within
// the kind's entry in WEAPON_RECORD_FILE_SIZES. Signed values are cast to unsigned of the same
// width, which keeps their bits, so -1 is stored as all ones.
class RecordWriter {
public:
    explicit RecordWriter(uint8_t* bytes) : m_bytes(bytes) {}
    void I32(int at, int32_t v) { WirePutU32(m_bytes + at, static_cast<uint32_t>(v)); }
    void U32(int at, uint32_t v) { WirePutU32(m_bytes + at, v); }
    void I16(int at, int16_t v) { WirePutU16(m_bytes + at, static_cast<uint16_t>(v)); }
    void F32(int at, float v) { WirePutF32(m_bytes + at, v); }
    void Text(int at, int size, const char* text) { WirePutText(m_bytes + at, size, text); }
    // Three consecutive floats, 12 bytes in all; the arrays of vectors below step by 12 for that
    // reason.
    void Vector(int at, const float v[3]) {
        for (int i = 0; i < 3; ++i) F32(at + 4 * i, v[i]);
    }

private:
    uint8_t* m_bytes;
};

// The block that starts every record, whatever its kind. Its last field ends at 412 + 64 = 476 and
// the blocks of the kinds begin at 480. Offsets passed over here, such as 336 to 339 after
// ModelName, keep the zeros AppendWeaponRecord filled in.
void _Common(RecordWriter& w, const WeaponRecord& r) {
    w.Text(0, 64, r.Name);
    w.Text(64, 128, r.FullName);
    w.Text(192, 64, r.NationName);
    w.I16(258, r.LotSize);
    w.I16(260, r.SubstitutePriority);
    w.I16(262, static_cast<int16_t>(r.ExportFlag));
    w.I16(264, r.StockPerAircraft);
    w.I16(266, r.FirstServiceYear);
    w.I16(268, r.LastServiceYear);
    w.I16(270, r.ExportYear);
    w.Text(272, 64, r.ModelName);
    // The kind is stored a second time inside the record, besides the word in front of it.
    w.I32(340, r.StoreKind);
    w.U32(344, r.WeaponClassBit);
    w.U32(348, r.StoreFlags);
    w.U32(352, r.SizeClassMask);
    w.F32(356, r.FireInterval);
    w.F32(360, r.LoadedMass);
    w.F32(368, r.Width);
    w.F32(372, r.Length);
    w.F32(376, r.CarriedDragArea);
    w.F32(380, r.DragArea);
    w.I16(384, r.StockRange);
    w.F32(388, r.StabilityFactor);
    w.F32(392, r.DampingFactor);
    w.Text(412, 64, r.EffectClassName);
}

// Warhead and guidance fields, shared by bombs and missiles. They end at 568 + 4 = 572, exactly
// where _Missile goes on, so nothing can be added at the end of this block without running into
// MinRange.
void _Warhead(RecordWriter& w, const WarheadWeaponRecord& r) {
    w.I32(480, r.warhead.WarheadType);
    w.F32(484, r.warhead.WarheadWeight);
    w.F32(488, r.warhead.FuzeDistance);
    w.F32(492, r.warhead.BlastReach);
    w.I32(496, r.warhead.SubmunitionCount);
    w.F32(500, r.warhead.SubmunitionSpread);
    const GuidanceData& g = r.guidance;
    w.I32(504, g.GuidanceCode);
    w.F32(508, g.HitChance);
    w.F32(512, g.GuidanceDelay);
    w.F32(516, g.MaxLoadFactor);
    w.F32(520, g.LaunchLoadLimit);
    w.F32(524, g.SearchConeAngle);
    w.F32(528, g.TrackConeAngle);
    w.F32(532, g.SeekerAngle3);
    w.F32(536, g.SeekerRange);
    w.F32(540, g.AcquisitionFactor);
    w.F32(544, g.LaunchReliability);
    w.I32(560, g.AnimationIndex);
    w.F32(564, g.AnimationTime);
    w.F32(568, g.AnimationDelay);
}

void _Missile(RecordWriter& w, const MissileWeaponRecord& r) {
    w.F32(572, r.MinRange);
    w.F32(576, r.MaxRange);
    w.F32(580, r.MaxFlightTime);
    w.F32(584, r.DecoyResistance);
    w.F32(588, r.ClutterRejection);
    w.U32(592, r.SeekerFlags);
    w.F32(596, r.IgnitionTime);
    w.F32(600, r.BurnTime);
    w.F32(604, r.ThrustRatio);
    w.Text(608, 64, r.TrailEffectName);
    w.Text(672, 64, r.SoundName2);
    w.Text(744, 64, r.FlameEffectName);
    w.Text(808, 64, r.MotorSoundName);
    w.Text(872, 64, r.BoosterNodeName);
    w.Vector(1092, r.NozzlePosition);
}

// This block starts at 480 like _Warhead's, so the two can never be used in the same record.
void _Pod(RecordWriter& w, const PodWeaponRecord& r) {
    w.Text(480, 64, r.SubWeaponName);
    w.I32(552, r.SubWeaponCount);
    w.F32(556, r.FireRate);
    w.Text(564, 64, r.PodNodeName1);
    w.Text(628, 64, r.PodNodeName2);
    // All 32 tube slots are written whatever SubWeaponCount says, which keeps the record's size
    // fixed. They take 32 x 12 = 384 bytes from 700, up to LaunchEffectName at 1084.
    for (int i = 0; i < 32; ++i) w.Vector(700 + 12 * i, r.TubePositions[i]);
    w.Text(1084, 64, r.LaunchEffectName);
    w.F32(1152, r.LaunchEffectTime);
}

void _GunPod(RecordWriter& w, const GunPodWeaponRecord& r) {
    w.Text(480, 64, r.BulletTypeName);
    w.I16(552, r.MaxAmmo);
    w.Vector(556, r.MuzzlePosition);
    w.Vector(568, r.AimDirection);
    w.Vector(580, r.LightPosition);
    w.I32(592, r.EjectShells);
    w.Vector(596, r.EjectPosition);
    w.Vector(608, r.EjectVelocity);
}

void _SystemPod(RecordWriter& w, const SystemPodWeaponRecord& r) {
    w.I32(480, r.PodType);
    w.F32(484, r.JammerStrength);
    w.I16(488, r.NumChaff);
    w.I16(490, r.NumFlare);
    w.Vector(492, r.EjectPosition);
    w.Vector(504, r.EjectVelocity);
}

void _FuelTank(RecordWriter& w, const FuelTankWeaponRecord& r) {
    w.F32(480, r.FuelCapacity);
    w.I32(484, r.HasMirroredModel);
    w.Text(488, 64, r.MirroredModelName);
}

void _Rack(RecordWriter& w, const RackWeaponRecord& r) {
    // Two separate arrays, not interleaved pairs: six positions from 496 to 567, then six angles
    // from 568 to 639.
    for (int i = 0; i < 6; ++i) {
        w.Vector(496 + 12 * i, r.RackPositions[i]);
        w.Vector(568 + 12 * i, r.RackAngles[i]);
    }
}

template <class T> T _Fresh(const char* name, const char* fullName, int kind) {
    T record;
    // Zeroes the whole record, padding and any default member values included, so it must come
    // before the name and the kind are set. A field the caller leaves alone is then written as 0
    // or as an empty text.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::snprintf(record.Name, sizeof record.Name, "%s", name);
    std::snprintf(record.FullName, sizeof record.FullName, "%s", fullName);
    record.StoreKind = kind;
    return record;
}

}  // namespace

// Grows the buffer by the kind word and the kind's fixed size, zero-filled, then writes the fields
// into the new bytes. The casts below trust StoreKind, so it must agree with the record's real
// type: a plain bomb record marked STORE_MISSILE would be read beyond its end. When the answer is
// false, out is unchanged.
bool AppendWeaponRecord(const WeaponRecord& record, std::vector<uint8_t>* out) {
    int kind = record.StoreKind;
    if (kind < STORE_BOMB || kind > STORE_RACK || !out) return false;
    // Kept as an index, since resize may move the bytes; pointers into the buffer are taken only
    // after it.
    size_t start = out->size();
    out->resize(start + 4 + static_cast<size_t>(WEAPON_RECORD_FILE_SIZES[kind]), 0);
    WirePutU32(out->data() + start, static_cast<uint32_t>(kind));
    // The writer starts after the four bytes of the kind word, so offset 0 is the first byte of
    // the name.
    RecordWriter w(out->data() + start + 4);
    _Common(w, record);
    switch (kind) {
    case STORE_BOMB: _Warhead(w, static_cast<const WarheadWeaponRecord&>(record)); break;
    // A missile is a warhead record with a motor and a seeker added, so it gets both blocks.
    case STORE_MISSILE:
        _Warhead(w, static_cast<const WarheadWeaponRecord&>(record));
        _Missile(w, static_cast<const MissileWeaponRecord&>(record));
        break;
    case STORE_POD: _Pod(w, static_cast<const PodWeaponRecord&>(record)); break;
    case STORE_GUN_POD: _GunPod(w, static_cast<const GunPodWeaponRecord&>(record)); break;
    case STORE_SYSTEM_POD: _SystemPod(w, static_cast<const SystemPodWeaponRecord&>(record)); break;
    case STORE_FUEL_TANK: _FuelTank(w, static_cast<const FuelTankWeaponRecord&>(record)); break;
    // Only STORE_RACK can arrive here, as the range test above has turned away everything else.
    default: _Rack(w, static_cast<const RackWeaponRecord&>(record)); break;
    }
    return true;
}

// An empty list gives a file of four zero bytes, the count alone.
std::vector<uint8_t> BuildWeaponFile(const std::vector<const WeaponRecord*>& records) {
    std::vector<uint8_t> out(4, 0);
    WirePutU32(out.data(), static_cast<uint32_t>(records.size()));
    for (const WeaponRecord* record : records)
        if (record) AppendWeaponRecord(*record, &out);
    return out;
}

// Opening with "wb" empties an existing file at once, so a write that fails later does not bring
// the old contents back.
bool WriteWeaponFile(const std::string& path, const std::vector<const WeaponRecord*>& records) {
    std::vector<uint8_t> bytes = BuildWeaponFile(records);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

WarheadWeaponRecord MakeBombRecord(const char* name, const char* fullName) {
    WarheadWeaponRecord record = _Fresh<WarheadWeaponRecord>(name, fullName, STORE_BOMB);
    // The zeroed record would name animation 0; -1 stands for none.
    record.guidance.AnimationIndex = -1;
    return record;
}

MissileWeaponRecord MakeMissileRecord(const char* name, const char* fullName) {
    MissileWeaponRecord record = _Fresh<MissileWeaponRecord>(name, fullName, STORE_MISSILE);
    record.guidance.AnimationIndex = -1;
    return record;
}

PodWeaponRecord MakePodRecord(const char* name, const char* fullName) {
    return _Fresh<PodWeaponRecord>(name, fullName, STORE_POD);
}

FuelTankWeaponRecord MakeFuelTankRecord(const char* name, const char* fullName) {
    return _Fresh<FuelTankWeaponRecord>(name, fullName, STORE_FUEL_TANK);
}

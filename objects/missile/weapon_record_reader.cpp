/*
 * Turns the weapon data file into records in memory and works out values that depend on them.
 * ReadWeaponRecords walks the file, a count followed by a kind word and a fixed-size block per
 * record, and passes each block to ParseWeaponRecord, which picks the structure for the kind and
 * fills it field by field from fixed offsets. Ids, pointers and prices that only exist at run time
 * start out as -1, null or 0. WeaponPrice and DeriveSeekerValues work on records already read, and
 * a pod's price needs its sub-weapon's Price to be set first.
 */
#include "objects/missile/weapon_record_reader.h"

#include <cmath>
#include <climits>
#include <cstring>
#include <new>

#include "core/containers.h"
#include "core/shell.h"
#include "interfaces/fmg.h"
#include "interfaces/wire_format.h"
#include "objects/missile/missile_library.h"

namespace {

// The bytes of one record, read at their file offsets.
class RecordBytes {
public:
    // Borrows the bytes and checks no bounds. ParseWeaponRecord's size test is what keeps the
    // offsets below inside the block.
    explicit RecordBytes(const uint8_t* bytes) : m_bytes(bytes) {}
    int32_t I32(int at) const { return static_cast<int32_t>(WireGetU32(m_bytes + at)); }
    uint32_t U32(int at) const { return WireGetU32(m_bytes + at); }
    int16_t I16(int at) const { return static_cast<int16_t>(WireGetU16(m_bytes + at)); }
    uint16_t U16(int at) const { return WireGetU16(m_bytes + at); }
    float F32(int at) const { return WireGetF32(m_bytes + at); }
    // The length of the destination array is also the number of bytes read from the file, so
    // resizing a text field in a record changes how the file is read. Bytes() works the same way.
    template <size_t N> void Text(int at, char (&out)[N]) const { WireGetText(m_bytes + at, static_cast<int>(N), out, N); }
    void Vector(int at, float out[3]) const {
        for (int i = 0; i < 3; ++i) out[i] = F32(at + 4 * i);
    }
    template <size_t N> void Bytes(int at, uint8_t (&out)[N]) const { std::memcpy(out, m_bytes + at, N); }

private:
    const uint8_t* m_bytes;
};

// The size in memory, which is separate from the size in the file. The result 0 marks an unknown
// kind, and ParseWeaponRecord refuses the record on it.
size_t _MemorySize(int kind) {
    switch (kind) {
    case STORE_BOMB: return sizeof(WarheadWeaponRecord);
    case STORE_MISSILE: return sizeof(MissileWeaponRecord);
    case STORE_POD: return sizeof(PodWeaponRecord);
    case STORE_GUN_POD: return sizeof(GunPodWeaponRecord);
    case STORE_SYSTEM_POD: return sizeof(SystemPodWeaponRecord);
    case STORE_FUEL_TANK: return sizeof(FuelTankWeaponRecord);
    case STORE_RACK: return sizeof(RackWeaponRecord);
    default: return 0;
    }
}

// Reads the part shared by all kinds, which lies below offset 480; the fields of each kind start
// there.
void _ReadCommon(const RecordBytes& in, int kind, WeaponRecord* r) {
    in.Text(0, r->Name);
    in.Text(64, r->FullName);
    in.Text(192, r->NationName);
    in.Bytes(256, r->reserved256);
    r->LotSize = in.I16(258);
    r->SubstitutePriority = in.I16(260);
    r->ExportFlag = in.U16(262);
    r->StockPerAircraft = in.I16(264);
    r->FirstServiceYear = in.I16(266);
    r->LastServiceYear = in.I16(268);
    r->ExportYear = in.I16(270);
    in.Text(272, r->ModelName);
    r->ModelType = -1;
    // The record repeats its kind; the kind word in front of it decided the record's size, so that
    // is the kind the record is from now on.
    r->StoreKind = kind;
    r->WeaponClassBit = in.U32(344);
    // TYPE_USED is run-time state, so a bit left set in the file is dropped and the record starts
    // unused.
    r->StoreFlags = in.U32(348) & ~static_cast<uint32_t>(TYPE_USED);
    r->SizeClassMask = in.U32(352);
    r->FireInterval = in.F32(356);
    r->LoadedMass = in.F32(360);
    // The file's four bytes at 364 are passed over and Mass starts at 0.
    r->Mass = 0.0f;
    r->Width = in.F32(368);
    r->Length = in.F32(372);
    r->CarriedDragArea = in.F32(376);
    r->DragArea = in.F32(380);
    r->StockRange = in.I16(384);
    in.Bytes(386, r->reserved386);
    r->StabilityFactor = in.F32(388);
    r->DampingFactor = in.F32(392);
    in.Bytes(396, r->reserved396);
    r->ClassId = -1;
    r->GroupId = -1;
    r->Price = 0.0f;
    in.Text(412, r->EffectClassName);
    r->EffectClass = nullptr;
}

void _ReadWarheadAndGuidance(const RecordBytes& in, WarheadWeaponRecord* r) {
    WarheadData& w = r->warhead;
    w.WarheadType = in.I32(480);
    w.WarheadWeight = in.F32(484);
    w.FuzeDistance = in.F32(488);
    w.BlastReach = in.F32(492);
    w.SubmunitionCount = in.I32(496);
    w.SubmunitionSpread = in.F32(500);
    GuidanceData& g = r->guidance;
    g.GuidanceCode = in.I32(504);
    g.HitChance = in.F32(508);
    g.GuidanceDelay = in.F32(512);
    g.MaxLoadFactor = in.F32(516);
    g.LaunchLoadLimit = in.F32(520);
    g.SearchConeAngle = in.F32(524);
    g.TrackConeAngle = in.F32(528);
    g.SeekerAngle3 = in.F32(532);
    g.SeekerRange = in.F32(536);
    g.AcquisitionFactor = in.F32(540);
    g.LaunchReliability = in.F32(544);
    // These stay 0 until DeriveSeekerValues computes them from the angles; the file's bytes 548 to
    // 559 are not read.
    g.SearchConeCos = g.TrackConeCos = g.SeekerAngle3Sq = 0.0f;
    g.AnimationIndex = in.I32(560);
    g.AnimationTime = in.F32(564);
    g.AnimationDelay = in.F32(568);
}

void _ReadMissile(const RecordBytes& in, MissileWeaponRecord* r) {
    r->MinRange = in.F32(572);
    r->MaxRange = in.F32(576);
    r->MaxFlightTime = in.F32(580);
    r->DecoyResistance = in.F32(584);
    r->ClutterRejection = in.F32(588);
    r->SeekerFlags = in.U32(592);
    r->IgnitionTime = in.F32(596);
    r->BurnTime = in.F32(600);
    r->ThrustRatio = in.F32(604);
    in.Text(608, r->TrailEffectName);
    in.Text(672, r->SoundName2);
    // The names are only stored here. The ids stay -1 until something looks them up.
    r->TrailEffect = r->Sound2 = -1;
    in.Text(744, r->FlameEffectName);
    in.Text(808, r->MotorSoundName);
    in.Text(872, r->BoosterNodeName);
    r->FlameEffect = r->MotorSound = r->BoosterNode = -1;
    in.Bytes(948, r->reserved948);
    in.Vector(1092, r->NozzlePosition);
    in.Bytes(1104, r->reserved1104);
}

void _ReadPod(const RecordBytes& in, PodWeaponRecord* r) {
    in.Text(480, r->SubWeaponName);
    r->SubWeaponIndex = -1;
    r->SubWeapon = nullptr;
    r->SubWeaponCount = in.I32(552);
    r->FireRate = in.F32(556);
    in.Bytes(560, r->reserved560);
    in.Text(564, r->PodNodeName1);
    in.Text(628, r->PodNodeName2);
    r->PodNode1 = r->PodNode2 = -1;
    // 32 positions of 12 bytes fill offsets 700 to 1083, right up to LaunchEffectName at 1084.
    for (int i = 0; i < 32; ++i) in.Vector(700 + 12 * i, r->TubePositions[i]);
    in.Text(1084, r->LaunchEffectName);
    r->LaunchEffect = -1;
    r->LaunchEffectTime = in.F32(1152);
}

void _ReadGunPod(const RecordBytes& in, GunPodWeaponRecord* r) {
    in.Text(480, r->BulletTypeName);
    r->BulletTypeIndex = -1;
    r->BulletType = nullptr;
    r->MaxAmmo = in.I16(552);
    in.Vector(556, r->MuzzlePosition);
    in.Vector(568, r->AimDirection);
    in.Vector(580, r->LightPosition);
    r->EjectShells = in.I32(592);
    in.Vector(596, r->EjectPosition);
    in.Vector(608, r->EjectVelocity);
}

void _ReadSystemPod(const RecordBytes& in, SystemPodWeaponRecord* r) {
    r->PodType = in.I32(480);
    r->JammerStrength = in.F32(484);
    r->NumChaff = in.I16(488);
    r->NumFlare = in.I16(490);
    in.Vector(492, r->EjectPosition);
    in.Vector(504, r->EjectVelocity);
    in.Bytes(516, r->reserved516);
}

void _ReadFuelTank(const RecordBytes& in, FuelTankWeaponRecord* r) {
    r->FuelCapacity = in.F32(480);
    r->HasMirroredModel = in.I32(484);
    in.Text(488, r->MirroredModelName);
    r->MirroredModelType = -1;
}

void _ReadRack(const RecordBytes& in, RackWeaponRecord* r) {
    in.Bytes(480, r->reserved480);
    // Positions and angles are two separate arrays in the file, 496 to 567 and 568 to 639, not
    // interleaved pairs.
    for (int i = 0; i < 6; ++i) {
        in.Vector(496 + 12 * i, r->RackPositions[i]);
        in.Vector(568 + 12 * i, r->RackAngles[i]);
    }
}

// 4.2 gives 5 and 5.0 stays 5. Truncation already rounds negative values up, so -4.2 gives -4 with
// no step added.
int _Ceil(float x) {
    int whole = TruncateToInt(x);
    // A value past the int range is held at its largest, with nothing to round up.
    return x > 0.0f && static_cast<float>(whole) != x && whole < INT_MAX ? whole + 1 : whole;
}

float _BombPrice(const WarheadWeaponRecord* r) {
    float w = r->warhead.WarheadWeight;
    // Charges 5 for each whole step of weight and never less than one step: at 10 per step, a
    // weight of 250 costs 125 and a weight of 4 costs 5.
    auto units = [w](float per) {
        int n = TruncateToInt(w / per);
        return 5.0f * static_cast<float>(n < 1 ? 1 : n);
    };
    switch (r->warhead.WarheadType) {
    case 0: case 1: case 2: {
        float price = units(10.0f);
        // The flag takes a tenth off and rounds up to a whole number: 125 becomes 112.5, then 113.
        if (r->StoreFlags & 0x10000u) price = static_cast<float>(_Ceil(price * 0.9f));
        return price;
    }
    case 3: case 4: case 5: return units(6.0f);
    case 6: case 7: return units(8.0f);
    case 8: case 9: case 10: case 11: case 12: case 13: return units(7.0f);
    case 14: return w * 50000.0f;
    case 15: return w * 5000000.0f;
    default: return 0.0f;
    }
}

float _MissilePrice(const MissileWeaponRecord* r) {
    const GuidanceData& g = r->guidance;
    float warhead = r->warhead.WarheadWeight * 0.5f;
    float base;
    switch (g.GuidanceCode) {
    case 9: base = r->MaxRange * 0.0133333f + warhead; break;
    case 10:
        // A longer guidance delay makes the missile cheaper. If both seeker flags below are set,
        // 0x100 wins.
        base = (g.LaunchLoadLimit + g.MaxLoadFactor) * 10.0f + r->MaxRange * 0.01f + warhead - g.GuidanceDelay * 10.0f;
        if (r->SeekerFlags & 0x100u) base *= 0.75f;
        else if (r->SeekerFlags & 0x400u) base *= 1.5f;
        break;
    case 11: case 12: case 13:
        // Only the usable span of range is paid for. Ranges 2000 to 20000, load factors adding up
        // to 37 and a warhead weight of 60 give 360 + 370 + 30 = 760; code 12 keeps that, 13 makes
        // it 1140 and 11 makes it 570.
        base = (r->MaxRange - r->MinRange) * 0.02f + (g.LaunchLoadLimit + g.MaxLoadFactor) * 10.0f + warhead;
        if (g.GuidanceCode == 13) base *= 1.5f;
        else if (g.GuidanceCode == 11) base *= 0.75f;
        break;
    default: base = r->MaxFlightTime * 0.2f + warhead; break;
    }
    // Code 0 returns its base unrounded and without the reliability factor.
    if (g.GuidanceCode == 0) return base;
    // Takes LaunchReliability as a percentage of the base and rounds up to a multiple of 5: 80
    // percent of 410 is 328, x is 65.6, and the price is 330.
    float x = g.LaunchReliability * base * 0.01f * 0.2f;
    return 5.0f * static_cast<float>(x > 0.0f ? _Ceil(x) : TruncateToInt(x));
}

}  // namespace

// Casting a float outside the int range is undefined in C++, so such values are held at the limits
// and NaN gives 0. 2147483520 is the largest float below 2^31.
int TruncateToInt(float x) {
    if (!(x == x)) return 0;
    if (x >= 2147483520.0f) return 2147483647;
    if (x <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(x);
}

// Returns a new record that the caller releases with FreeWeaponRecord, or null for an unknown
// kind, missing or short data, or no memory. The kind is checked before it indexes the size table.
WeaponRecord* ParseWeaponRecord(int kind, const uint8_t* bytes, int size) {
    size_t memory = _MemorySize(kind);
    if (!memory || !bytes || size < WEAPON_RECORD_FILE_SIZES[kind]) return nullptr;
    void* block = ShellNew(memory);
    if (!block) return nullptr;
    std::memset(block, 0, memory);
    RecordBytes in(bytes);
    switch (kind) {
    case STORE_BOMB: {
        auto* r = new (block) WarheadWeaponRecord;
        _ReadCommon(in, kind, r);
        _ReadWarheadAndGuidance(in, r);
        return r;
    }
    case STORE_MISSILE: {
        auto* r = new (block) MissileWeaponRecord;
        _ReadCommon(in, kind, r);
        _ReadWarheadAndGuidance(in, r);
        _ReadMissile(in, r);
        return r;
    }
    case STORE_POD: {
        auto* r = new (block) PodWeaponRecord;
        _ReadCommon(in, kind, r);
        _ReadPod(in, r);
        return r;
    }
    case STORE_GUN_POD: {
        auto* r = new (block) GunPodWeaponRecord;
        _ReadCommon(in, kind, r);
        _ReadGunPod(in, r);
        return r;
    }
    case STORE_SYSTEM_POD: {
        auto* r = new (block) SystemPodWeaponRecord;
        _ReadCommon(in, kind, r);
        _ReadSystemPod(in, r);
        return r;
    }
    case STORE_FUEL_TANK: {
        auto* r = new (block) FuelTankWeaponRecord;
        _ReadCommon(in, kind, r);
        _ReadFuelTank(in, r);
        return r;
    }
    // Only STORE_RACK gets here, since unknown kinds were refused above.
    default: {
        auto* r = new (block) RackWeaponRecord;
        _ReadCommon(in, kind, r);
        _ReadRack(in, r);
        return r;
    }
    }
}

void FreeWeaponRecord(WeaponRecord* record) {
    // Every record kind is plain data: no destructor to run.
    if (record) ShellDelete(record);
}

// Returns 1 when every record was read and 0 on the first failure. Records added before a failure
// stay in the array, so the caller still has to release them.
int ReadWeaponRecords(int handle, const char* path, PointerArrayClass* records) {
    FileManagerInterface* files = ShellFileManager();
    if (!files || !records) return 0;
    uint8_t word[4];
    if (files->fmgReadFile(handle, word, 4) != 4) {
        DebugTrace("Error while reading missile #%d, %s!", 1, path);
        return 0;
    }
    uint32_t count = WireGetU32(word);
    // The array holds at most 65534 pointers; a larger count cannot be a real file.
    if (count > 0 && !records->Allocate(count < 65534u ? static_cast<int>(count) : 65534)) {
        DebugTrace("Unable to allocate memory for gun #%d, %s!", 1, path);
        return 0;
    }
    uint8_t bytes[WEAPON_RECORD_MAX_FILE_SIZE];
    for (uint32_t i = 0; i < count; ++i) {
        int number = static_cast<int>(i) + 1;
        if (files->fmgReadFile(handle, word, 4) != 4) {
            DebugTrace("Error while reading missile #%d, %s!", number, path);
            return 0;
        }
        // Kept unsigned so that a value such as 0xFFFFFFFF fails the range test instead of passing
        // as -1.
        uint32_t kind = WireGetU32(word);
        // A kind without a size cannot be stepped over: the rest of the file is refused.
        if (kind > STORE_RACK) {
            DebugTrace("Unknown store kind %u of missile #%d, %s!", kind, number, path);
            return 0;
        }
        int size = WEAPON_RECORD_FILE_SIZES[kind];
        if (files->fmgReadFile(handle, bytes, size) != size) {
            DebugTrace("Error while reading missile #%d, %s!", number, path);
            return 0;
        }
        WeaponRecord* record = ParseWeaponRecord(static_cast<int>(kind), bytes, size);
        if (!record) {
            DebugTrace("Unable to allocate memory for gun #%d, %s!", number, path);
            return 0;
        }
        if (!records->Add(record)) {
            // Until Add succeeds the record belongs to this function alone and would leak here.
            FreeWeaponRecord(record);
            DebugTrace("Unable to allocate memory for gun #%d, %s!", number, path);
            return 0;
        }
    }
    return 1;
}

float WeaponPrice(const WeaponRecord* record) {
    if (!record) return 0.0f;
    if (const MissileWeaponRecord* missile = WeaponRecordAsMissile(record)) return _MissilePrice(missile);
    if (record->StoreKind == STORE_BOMB) return _BombPrice(WeaponRecordAsWarhead(record));
    if (const PodWeaponRecord* pod = WeaponRecordAsPod(record)) {
        // Nineteen sub-weapons priced at 5 make 95, and the pod adds 10 for 105. Without a
        // resolved SubWeapon the price is just 10.
        float sub = pod->SubWeapon ? static_cast<float>(pod->SubWeaponCount) * pod->SubWeapon->Price : 0.0f;
        return static_cast<float>((sub > 0.0f ? _Ceil(sub) : TruncateToInt(sub)) + 10);
    }
    return 0.0f;
}

void DeriveSeekerValues(WarheadWeaponRecord* record) {
    GuidanceData& g = record->guidance;
    // The cone angles are full widths in degrees, so dividing by 360 gives the half angle in
    // radians: 60 gives cos 30°, about 0.866. SeekerAngle3 is not halved: 10 gives 0.1745 squared,
    // about 0.0305.
    g.SearchConeCos = std::cos(g.SearchConeAngle * 3.14159265f / 360.0f);
    g.TrackConeCos = std::cos(g.TrackConeAngle * 3.14159265f / 360.0f);
    float angle = g.SeekerAngle3 * 3.14159265f / 180.0f;
    g.SeekerAngle3Sq = angle * angle;
}

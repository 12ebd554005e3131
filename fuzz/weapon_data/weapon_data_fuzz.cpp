// The input is a whole weapon data file read into records (each then priced and freed), and, the
// same bytes, a detonation message, which must read back as it is written.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/containers.h"
#include "fuzz/support/memory_components.h"
#include "objects/missile/missile_object.h"
#include "objects/missile/weapon_record_reader.h"

namespace {

FuzzMemoryFile g_File;
FuzzHeapMemory g_Memory;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BindFuzzShell("MISL", &g_File, &g_Memory);
    g_File.data = data;
    g_File.size = size;
    // The file object outlives the input, so the position left by the previous one is cleared
    // along with the new bytes.
    g_File.position = 0;
    {
        PointerArrayClass records;
        ReadWeaponRecords(0, "fuzz.dat", &records);
        for (int i = 0; i < records.count; ++i) {
            auto* record = static_cast<WeaponRecord*>(records.Get(i));
            // The kind is checked before anything relies on it, because the cast further down is
            // chosen by it.
            if (!record || record->StoreKind < STORE_BOMB || record->StoreKind > STORE_RACK) std::abort();
            // A length below the array size proves that the terminator lies inside Name.
            if (std::strlen(record->Name) >= sizeof record->Name) std::abort();
            record->Price = WeaponPrice(record);
            // Just these two kinds are treated as WarheadWeaponRecord; the others must not be cast
            // to it.
            if (record->StoreKind == STORE_BOMB || record->StoreKind == STORE_MISSILE)
                DeriveSeekerValues(static_cast<WarheadWeaponRecord*>(record));
        }
        // The records are freed one by one while the array still holds their pointers, and the
        // array's own storage goes last.
        for (int i = 0; i < records.count; ++i) FreeWeaponRecord(static_cast<WeaponRecord*>(records.Get(i)));
        records.Free();
    }
    DetonationRecord detonation;
    if (ReadDetonationRecord(data, static_cast<int>(size), &detonation)) {
        uint8_t bytes[DETONATION_WIRE_SIZE];
        WriteDetonationRecord(detonation, bytes);
        DetonationRecord again;
        // Positions are compared as bytes, so a NaN that survives the round trip unchanged counts
        // as equal, which a float comparison would deny.
        if (!ReadDetonationRecord(bytes, DETONATION_WIRE_SIZE, &again) || again.kind != detonation.kind ||
            again.objectId != detonation.objectId || std::memcmp(again.position, detonation.position, sizeof again.position) != 0)
            std::abort();
    }
    return 0;
}

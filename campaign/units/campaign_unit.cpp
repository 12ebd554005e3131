// What every campaign unit shares: construction from its record, entering and leaving service,
// the turn's losses and the end-of-turn replacement and rating drift, and the save block.
#include "campaign/units/campaign_unit.h"

#include <cmath>
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "campaign/units/unit_file.h"
#include "core/chance.h"
#include "interfaces/mission_records.h"
#include "interfaces/rnd.h"

int CampaignRandom(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(range)) : 0;
}

int CampaignRound(double value) { return static_cast<int>(value > 0.0 ? value + 0.5 : value - 0.5); }

int ClampRating(int value) {
    if (value <= 0) return 0;
    if (value >= 100) return 100;
    return value;
}

// A missing setup counts as pace 1, which leaves the value as it is.
double ScaleByPace(double value) {
    int pace = g_CampaignSetup ? g_CampaignSetup->pace : 1;
    if (pace == 0) return value * 2.0;
    if (pace == 2) return value / 2.0;
    return value;
}

const MissionStatusEntry* GetFlightStatusEntry(const CampaignStatusTable* table, int index) {
    if (!table || !table->statusEntries || index < 0 || index >= table->statusCount) return nullptr;
    return &table->statusEntries[index];
}

const MissionStatusEntry* GetGroundStatusEntry(const CampaignStatusTable* table, int index) {
    if (!table || index < 0) return nullptr;
    // Rejecting a negative index before this sum matters, since the sum could otherwise land on a
    // flight's entry. With 4 flights, ground index 1 reads entry 5.
    return GetFlightStatusEntry(table, table->aircraftMissionCount + index);
}

namespace {

// A member lost in flight lowers the live count; what started and is no longer there was lost.
int UnitMissionLosses(const MissionStatusEntry* entry) {
    int lost = entry->initialMembers - entry->liveMembers;
    return lost > 0 ? lost : 0;
}

}  // namespace

CampaignUnitClass::CampaignUnitClass(const UnitData* record)
    : active(0), retired(0), destroyed(0), strength(record ? record->startCount : 0), supply(0), morale(0),
      experience(0), intelligence(0), baseArea(record ? record->baseArea : -1), pendingBaseArea(-1), unitType(-1),
      pendingType(-1), upgraded(0), tasked(0), missionIndex(-1), losses(0), operational(0), data(record),
      unitKind(UNIT_KIND_GROUND) {
    if (!record) return;
    // Each rating starts from the record's value shifted by -5 to +4, then held to 0..100: a
    // recorded 98 becomes 93 to 100.
    morale = ClampRating(record->morale + CampaignRandom(10.0f) - 5);
    experience = ClampRating(record->experience + CampaignRandom(10.0f) - 5);
    supply = ClampRating(record->supply + CampaignRandom(10.0f) - 5);
    intelligence = ClampRating(record->intelligence + CampaignRandom(10.0f) - 5);
}

CampaignUnitClass::~CampaignUnitClass() = default;

uint32_t CampaignUnitClass::GetAlignment() const { return data ? data->alignment : 0; }

int CampaignUnitClass::GetNation() const { return data ? data->nation : 0xFFFF; }

CalendarDate* CampaignUnitClass::GetLatestStartDate(CalendarDate* out) const {
    if (!data) {
        *out = CalendarDate();
        return out;
    }
    return data->startDate.PlusDays(out, data->startDateDeviation);
}

int CampaignUnitClass::GetMaximumCount() const { return data ? data->maxCount : 0; }

// A squadron stops at the size of its aircraft array, even when its record allows more.
int CampaignUnitClass::_FillLimit() const {
    int limit = GetMaximumCount();
    if (unitKind == UNIT_KIND_SQUADRON && limit > UNIT_AIRCRAFT_ENTRIES) limit = UNIT_AIRCRAFT_ENTRIES;
    return limit;
}

int CampaignUnitClass::GetStrengthPercent() const {
    int maximum = GetMaximumCount();
    return maximum > 0 ? strength * 100 / maximum : 0;
}

// The less is known of the unit, the stronger it counts: strength 20 with intelligence 60 gives 20
// + 40 * 20 / 100 = 28, and intelligence 0 doubles it.
int CampaignUnitClass::GetDefenceValue() const { return strength + (100 - intelligence) * strength / 100; }

int CampaignUnitClass::GetDefencePercent() const {
    int maximum = GetMaximumCount();
    if (maximum <= 0) return 100;
    int percent = GetDefenceValue() * 100 / maximum;
    return percent < 100 ? percent : 100;
}

int CampaignUnitClass::GetMissingCount() const { return active ? GetMaximumCount() - strength : 0; }

void CampaignUnitClass::AddIntelligence(int amount, int unscaled) {
    if (!unscaled) amount = CampaignRound(ScaleByPace(static_cast<double>(amount)));
    intelligence += amount;
    if (intelligence > 100) intelligence = 100;
}

// Compares losses with a strength they have not yet been taken from, so it belongs after
// ComputeLosses and before Replenish, which subtracts and clears them. The test for at least one
// loss keeps a unit of strength 0 without losses from counting as destroyed.
int CampaignUnitClass::CheckDestroyed() {
    if (operational) {
        destroyed = 0;
        if (losses >= 1 && losses >= strength) {
            operational = 0;
            destroyed = 1;
        }
    }
    return operational;
}

void CampaignUnitClass::Activate() {
    active = 1;
    operational = 1;
}

int CampaignUnitClass::GetUnitType() { return unitType; }

int CampaignUnitClass::SetPendingBaseArea(int area) {
    pendingBaseArea = area;
    return area;
}

void CampaignUnitClass::UpdateAvailability(const CalendarDate* today) { _UpdateServiceByDate(today); }

// Retirement is final here, and a destroyed unit is kept from entering again by its flag.
void CampaignUnitClass::_UpdateServiceByDate(const CalendarDate* today) {
    if (retired || !data || !today) return;
    if (!active && !destroyed) {
        CalendarDate entry;
        // The delay is drawn anew on each call until the unit enters or retires. With a deviation
        // of 10 it is 0 to 9 days, so entry is possible from the start date and certain to be
        // tested from the ninth day after it.
        data->startDate.PlusDays(&entry, CampaignRandom(static_cast<float>(data->startDateDeviation)));
        if (today->IsNotBefore(entry)) {
            // The chance is drawn once: a unit that fails it is retired rather than tried again
            // next turn.
            if (PercentChance(data->randomChance)) {
                active = 1;
                operational = 1;
                if (baseArea != -1 && g_CampaignEngine &&
                    g_CampaignEngine->msnCompareAlignment(GetAlignment(),
                                                          g_CampaignEngine->msnGetTargetAreaAlignment(baseArea)) !=
                        ALIGNMENT_SAME_SIDE)
                    baseArea = -1;
            } else {
                retired = 1;
                active = operational = destroyed = 0;
            }
        }
    }
    // Checked after entry, so a unit that enters with its retirement date already reached leaves
    // in the same call.
    if (active && data->retired && today->IsNotBefore(data->retireDate)) {
        retired = 1;
        active = operational = destroyed = 0;
    }
}

const MissionStatusEntry* CampaignUnitClass::_MissionEntry(const CampaignStatusTable* table) const {
    return unitKind == UNIT_KIND_SQUADRON ? GetFlightStatusEntry(table, missionIndex)
                                          : GetGroundStatusEntry(table, missionIndex);
}

// 0.4 means a 40 percent chance of one loss; 2.3 rounds up to 3 and gives 1 to 3 losses.
int CampaignUnitClass::_ExtraLosses(double x) {
    if (x < 1.0) return PercentChance(static_cast<int>(x * 100.0)) ? 1 : 0;
    return CampaignRandom(static_cast<float>(std::ceil(x))) + 1;
}

// Adds the members missing from the mission's status entry to a random share that grows with
// strength and shrinks as rating rises. Losses are cleared first, so a unit without a mission
// carries none over from an earlier turn.
int CampaignUnitClass::ComputeLosses(const CampaignStatusTable* table, int initiativeTurn, int rating) {
    losses = 0;
    if (!active || !tasked || missionIndex == -1) return tasked;
    int settled = 0;
    if (const MissionStatusEntry* entry = _MissionEntry(table)) {
        losses = UnitMissionLosses(entry);
        settled = entry->decided;
    }
    double rate = (initiativeTurn && !settled) ? 5.0 : 2.0;
    // At normal pace, strength 40, rating 100 and rate 2 give 2.0 * 40 * 0.01 = 0.8, an 80 percent
    // chance of one more loss; rate 5 gives 2.0, so one or two.
    double x = ScaleByPace(rate * (200 - rating) * 0.01) * strength * 0.01;
    losses += _ExtraLosses(x);
    return 0;
}

// Losses stay inside strength until the end, because the replacement chance, experience and morale
// all still need them.
void CampaignUnitClass::Replenish(int* pool, int percent, int forceSupply, int forceMorale) {
    upgraded = 0;
    if (!active) return;
    int left = strength - losses > 0 ? strength - losses : 0;
    int moved = 0;
    if (operational) {
        if (pendingBaseArea != -1) {
            intelligence += CampaignRandom(10.0f);
            if (intelligence > 100) intelligence = 100;
            baseArea = pendingBaseArea;
            pendingBaseArea = -1;
            moved = 1;
        }
        if (pool && *pool > 0) {
            int limit = _FillLimit();
            // This turn's losses are not yet missing: with limit 24, strength 20 and losses 3, at
            // most 4 arrive and the unit ends at 21.
            int missing = limit - strength;
            if (pendingType != -1) {
                if (PercentChance(percent)) {
                    // Conversion replaces the whole strength from the pool, so losses of the old
                    // type no longer apply and nothing returns to the pool.
                    strength = limit < *pool ? limit : *pool;
                    *pool -= strength;
                    losses = 0;
                    unitType = pendingType;
                    upgraded = 1;
                }
            } else {
                int replace = 0;
                if (losses == 0) {
                    // With 10 missing and percent 30, there is a 30 percent chance of all 10,
                    // otherwise 3 come. After 5 losses the chance falls to 25 percent, and success
                    // brings just the 3.
                    replace = PercentChance(percent) ? missing : missing * percent / 100;
                } else if (PercentChance(percent - losses)) {
                    replace = percent >= 100 ? missing : missing * percent / 100;
                }
                if (replace > 0) {
                    if (replace > *pool) replace = *pool;
                    if (replace > missing) replace = missing;
                    *pool -= replace;
                    strength += replace;
                }
            }
        }
        // A conversion that was not carried out this turn is dropped and must be chosen again.
        pendingType = -1;
    }
    if (!operational) {
        active = 0;
        if (!destroyed) retired = 1;
    }
    // Ratings drift fast while low and slowly while high (the 25 / x factor).
    int pace = g_CampaignSetup ? g_CampaignSetup->pace : 1;
    double gain = tasked ? CampaignRandom(10.0f) + 5 + 2.0 : 2.0;
    gain = ScaleByPace(gain);
    int x = experience;
    // Below 2 the gain is added directly, which also avoids dividing by zero. A gain of 2 lifts
    // experience 10 to 15 but 50 only to 51.
    int next = x >= 2 ? CampaignRound(x + gain * 25.0 / x) : CampaignRound(gain) + x;
    next = ClampRating(next);
    // Newcomers and losses dilute experience halfway: 60 with 15 left of 20 averages 60 and 45 to
    // 53.
    if (strength > left && strength > 0)
        next = ClampRating(CampaignRound((next + static_cast<double>(next) * left / strength) * 0.5));
    experience = next;

    double moraleGain = supply * 0.1;
    if (forceMorale > morale) moraleGain += forceMorale - morale;
    if (upgraded) moraleGain += CampaignRandom(10.0f);
    int maximum = GetMaximumCount();
    // Losses weigh as a percentage of the maximum count: 3 of 24 take 12 from the gain.
    if (losses > 0 && maximum > 0) moraleGain -= losses * 100 / maximum;
    x = morale;
    morale = ClampRating(x >= 2 ? CampaignRound(x + moraleGain * 25.0 / x) : CampaignRound(moraleGain) + x);

    double supplyGain = 0.0;
    if (tasked) supplyGain = pace == 0 ? -20.0 : pace == 2 ? -5.0 : -10.0;
    if (forceSupply > supply) supplyGain += forceSupply - supply;
    if (moved) supplyGain -= CampaignRandom(10.0f);
    x = supply;
    // The same factor makes low supply drain faster: a cost of 10 takes 50 to 45, but 10 to 0.
    supply = ClampRating(x >= 2 ? CampaignRound(x + 25.0 / x * supplyGain) : CampaignRound(supplyGain) + x);

    strength -= losses;
    if (strength <= 0) {
        active = 0;
        strength = 0;
    }
    losses = 0;
}

int CampaignUnitClass::_SaveBase(int file) {
    const int32_t words[12] = {active, operational, retired, destroyed, strength, supply,
                               morale, experience, intelligence, tasked, missionIndex, upgraded};
    bool ok = true;
    // The write comes before the test of ok, so a failed field does not stop the later ones from
    // being attempted.
    for (int32_t word : words) ok = UnitFileWriteInt(file, word) && ok;
    char name[CAMPAIGN_TEXT] = "";
    // The base is stored by name and looked up again on loading, so the save does not depend on
    // the area's index.
    if (baseArea != -1 && g_CampaignEngine) g_CampaignEngine->msnGetTargetAreaName(baseArea, name, sizeof name, 1);
    ok = UnitFileWriteText(file, name, CAMPAIGN_TEXT) && ok;
    return ok ? 1 : 0;
}

int CampaignUnitClass::_LoadBase(int file) {
    // The order must match the array in _SaveBase, as the fields carry no tags.
    int32_t* words[12] = {&active, &operational, &retired, &destroyed, &strength, &supply,
                          &morale, &experience, &intelligence, &tasked, &missionIndex, &upgraded};
    // A failed read returns at once, leaving earlier fields already overwritten, so the unit is
    // not usable after a 0.
    for (int32_t* word : words)
        if (!UnitFileReadIntWithin(file, word, -SAVE_MOST_AMOUNT, SAVE_MOST_AMOUNT)) return 0;
    // Strength counts aircraft or vehicles: times a supply share it must stay an int.
    if (strength < -SAVE_MOST_UNITS || strength > SAVE_MOST_UNITS) return 0;
    char name[CAMPAIGN_TEXT];
    bool ok = UnitFileReadText(file, name, sizeof name, CAMPAIGN_TEXT);
    baseArea = (name[0] && g_CampaignEngine) ? g_CampaignEngine->targetDatabase.FindTargetArea(name) : -1;
    return ok ? 1 : 0;
}

// The front line of a campaign: a captured area bends a working copy of the theater's line, the
// line decides which areas each side holds, and the opening run plays the war from the
// campaign's start to the player's first day.
#include <cmath>
#include <cstdint>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/forces/strategic_node.h"
#include "campaign/units/campaign_unit.h"
#include "core/chance.h"
#include "core/geometry.h"
#include "core/shell.h"
#include "interfaces/rnd.h"

namespace {

Vector2D FrontLineAreaPosition(TargetDatabaseClass& world, int area) {
    Vector2D point{0.0, 0.0};
    world.GetTargetAreaPosition(area, &point.x, &point.y);
    return point;
}

// Edges of a polyline the segment from..to crosses (touching does not count).
template <typename PointAt>
int FrontLineCrossings(int count, PointAt pointAt, const Vector2D& from, const Vector2D& to) {
    int crossings = 0;
    for (int i = 0; i + 1 < count; ++i)
        if (SegmentsCross(pointAt(i), pointAt(i + 1), from, to)) ++crossings;
    return crossings;
}

// Days from a date to the first date after until (at least 1), by the calendar's own arithmetic:
// doubled until past, then halved back.
int OpeningDaysToPass(const CalendarDate& from, const CalendarDate& until) {
    CalendarDate probe;
    int64_t low = 0, high = 1;
    while (high < (1 << 30) && !from.PlusDays(&probe, static_cast<int>(high))->IsAfter(until)) {
        low = high;
        high *= 2;
    }
    while (high - low > 1) {
        int64_t middle = (low + high) / 2;
        if (from.PlusDays(&probe, static_cast<int>(middle))->IsAfter(until))
            high = middle;
        else
            low = middle;
    }
    return static_cast<int>(high);
}

}  // namespace

void CampaignEngineClass::CaptureArea(int area) {
    StrategicNodeClass* node = FindNodeByArea(area);
    if (!node || !initiativeForce) return;
    uint32_t side = initiativeForce->GetAlignment();
    Vector2D target = FrontLineAreaPosition(targetDatabase, area);
    Vector2D pull = target;
    int n = 1;
    for (int i = 0; i < node->GetLinkCount(); ++i) {
        StrategicNodeClass* link = node->GetLink(i);
        if (!link || msnCompareAlignment(link->GetAlignment(), side) != ALIGNMENT_HOSTILE) continue;
        Vector2D linked = FrontLineAreaPosition(targetDatabase, link->GetArea());
        Vector2D middle{(linked.x + target.x) * 0.5, (linked.y + target.y) * 0.5};
        pull.x = (pull.x * n + middle.x) / (n + 1);
        pull.y = (pull.y * n + middle.y) / (n + 1);
        ++n;
    }

    const double* theater = targetDatabase.displayedFrontLine;
    int theaterCount = theater ? targetDatabase.displayedCount : 0;
    for (int i = 0; i < theaterCount; ++i) {
        auto* point = static_cast<Vector2D*>(ShellNew(sizeof(Vector2D)));
        if (!point) break;
        point->x = theater[2 * i];
        point->y = theater[2 * i + 1];
        if (!workingFrontLine.Append(point)) {
            ShellDelete(point);
            break;
        }
    }

    Vector2D base = FrontLineAreaPosition(targetDatabase, initiativeForce->GetBaseArea());
    auto theaterPoint = [theater](int i) { return Vector2D{theater[2 * i], theater[2 * i + 1]}; };
    Vector2D* nearest = nullptr;
    double best = 0.0;
    for (workingFrontLine.Rewind(); Vector2D* point = workingFrontLine.GetCurrent(); workingFrontLine.Next()) {
        double dx = point->x - target.x, dy = point->y - target.y;
        double squared = dx * dx + dy * dy;
        if (!nearest || squared < best) {
            nearest = point;
            best = squared;
        }
    }
    if (nearest) {
        Vector2D anchor = *nearest;
        Vector2D shift{pull.x - anchor.x, pull.y - anchor.y};
        double reach = 4.0 * (shift.x * shift.x + shift.y * shift.y);
        for (workingFrontLine.Rewind(); Vector2D* point = workingFrontLine.GetCurrent(); workingFrontLine.Next()) {
            double ex = point->x - anchor.x, ey = point->y - anchor.y;
            double squared = ex * ex + ey * ey;
            if (!(squared < reach)) continue;
            double weight = 1.0 - squared / reach;
            Vector2D moved{point->x + shift.x * weight, point->y + shift.y * weight};
            if (theaterCount > 2 && FrontLineCrossings(theaterCount, theaterPoint, base, moved) % 2 == 0) continue;
            *point = moved;
        }
    }

    int workingCount = workingFrontLine.count;
    if (areaAlignmentCache) {
        // The working line is a list; its points are read once into an array for the side tests.
        Vector2D* line = workingCount > 0
                             ? static_cast<Vector2D*>(AllocBlockMemory(workingCount * static_cast<int>(sizeof(Vector2D))))
                             : nullptr;
        int filled = 0;
        if (line)
            for (workingFrontLine.Rewind(); Vector2D* point = workingFrontLine.GetCurrent(); workingFrontLine.Next())
                line[filled++] = *point;
        auto workingPoint = [line](int i) { return line[i]; };
        for (int i = 0; i < areaCacheCount; ++i) {
            if (targetDatabase.IsCarrierStation(i) || targetDatabase.GetTargetAreaAirfield(i)) continue;
            Vector2D position = FrontLineAreaPosition(targetDatabase, i);
            if (filled > 2 && FrontLineCrossings(filled, workingPoint, base, position) % 2 == 0)
                areaAlignmentCache[i] = static_cast<int>(side);
        }
        if (line) FreeBlockMemory(line);
        for (int i = 0; i < areaCacheCount; ++i) {
            if (targetDatabase.IsCarrierStation(i)) continue;
            AirfieldClass* airfield = targetDatabase.GetTargetAreaAirfield(i);
            if (!airfield) continue;
            int owner = targetDatabase.GetAirfieldAreaIndex(airfield);
            if (owner >= 0 && owner < areaCacheCount) areaAlignmentCache[i] = areaAlignmentCache[owner];
        }
    }
    if (node->occupant) node->occupant->Retreat(1);
}

void CampaignEngineClass::ApplyFrontLine() {
    if (!initiativeForce) return;
    double* theater = targetDatabase.displayedFrontLine;
    int theaterCount = theater ? targetDatabase.displayedCount : 0;
    if (theaterCount > 0 && workingFrontLine.count == theaterCount) {
        int i = 0;
        for (workingFrontLine.Rewind(); Vector2D* point = workingFrontLine.GetCurrent(); workingFrontLine.Next(), ++i) {
            theater[2 * i] = point->x;
            theater[2 * i + 1] = point->y;
        }
    }
    uint32_t side = initiativeForce->GetAlignment();
    Vector2D base = FrontLineAreaPosition(targetDatabase, initiativeForce->GetBaseArea());
    auto theaterPoint = [theater](int i) { return Vector2D{theater[2 * i], theater[2 * i + 1]}; };
    int areas = targetDatabase.GetTargetAreaCount();
    for (int i = 0; i < areas; ++i) {
        if (targetDatabase.GetTargetAreaAirfield(i)) continue;
        Vector2D position = FrontLineAreaPosition(targetDatabase, i);
        if (theaterCount > 2 && FrontLineCrossings(theaterCount, theaterPoint, base, position) % 2 == 0)
            targetDatabase.SetTargetAreaAlignment(i, side);
    }
    for (int i = 0; i < areas; ++i) {
        AirfieldClass* airfield = targetDatabase.GetTargetAreaAirfield(i);
        if (!airfield) continue;
        int owner = targetDatabase.GetAirfieldAreaIndex(airfield);
        if (owner >= 0) targetDatabase.SetTargetAreaAlignment(i, targetDatabase.GetTargetAreaAlignment(owner));
    }
}

// An attack the tasking could not build takes its area for certain; a defending force's base holds.
// Otherwise the streak of the attacker's captures decides: the player's enemies take their first
// two for certain and then three in four, his own side none until the streak reaches 2.
int CampaignEngineClass::OpeningCaptureChance(bool tasked, bool defendersBase, bool hostile, int streak) {
    if (!tasked) return 100;
    if (defendersBase) return 0;
    if (hostile) return streak < 2 ? 100 : 75;
    return streak < 2 ? 0 : 25;
}

bool CampaignEngineClass::RunOpeningDays(const CalendarDate* until) {
    if (!until || campaignDate.IsAfter(*until)) return true;
    CalendarDate firstStep;
    campaignDate.PlusDays(&firstStep, static_cast<int>(definition.normalMissionRate));
    if (firstStep.IsAfter(*until)) {
        campaignDate = *until;
        return true;
    }
    // Each turn moves the date by a rate plus a share of its deviation, the offensive pair while a
    // force holds the initiative. A negative rate turns the war back in time, and a normal pair
    // whose largest step is nothing never moves it: such data is refused before any turn. An
    // offensive pair of 0 is accepted, since it serves only while a force holds the initiative.
    const float normal = definition.normalMissionRate;
    if (normal < 0.0f || definition.offensiveMissionRate < 0.0f ||
        std::fmax(normal, normal + definition.normalMissionRateDeviation) <= 0.0f) {
        DebugTrace("Campaign data: a negative mission rate, or a rate and its deviation of 0, never move the date on");
        return false;
    }
    mission.playerMission = -1;
    result.resultCode = 0;
    int streak = 0;
    // Whatever the draws (a deviation that steps back, steps of seconds), the run has one turn for
    // every hour between the date and the career's start, and a few over: data whose turns move
    // the clock less than that is given up rather than turned for ever.
    const int64_t turnLimit = static_cast<int64_t>(OpeningDaysToPass(campaignDate, *until)) * 24 + 64;
    int64_t turns = 0;
    RandomNumberInterface* random = ShellRandom();
    for (;;) {
        // Each day's ground groups are the day's only: the mission is emptied before it.
        ClearMission();
        mission.playerMission = -1;
        BeginTurn();
        _EmptyWorkingFrontLine();
        BuildTurnCaches();
        int target = -1;
        if (initiativeForce && initiativeForce->TryStartGroundOffensive() &&
            (target = initiativeForce->ChooseAttacker()) != -1) {
            chosenTargetArea = target;
            bool hostile = msnCompareAlignment(initiativeForce->GetAlignment(), playerAlignment) == ALIGNMENT_HOSTILE;
            CampaignForceClass* defender = _FindHostileForce(initiativeForce->GetAlignment());
            bool tasked = _TaskGroundAttack(initiativeForce) != 0;
            int chance = OpeningCaptureChance(tasked, defender && defender->GetBaseArea() == target, hostile, streak);
            if (PercentChance(chance)) {
                CaptureArea(target);
                CampaignGroundUnitClass* attacker = initiativeForce->GetAttacker();
                if (attacker) attacker->SetPendingBaseArea(target);
                streak += hostile ? 1 : -1;
            }
        }
        for (int f = 0; f < forces.count; ++f) {
            int rating = 75 + (random ? static_cast<int>(random->rndGetFloat(50.0f)) : 0);
            static_cast<CampaignForceClass*>(forces.Get(f))
                ->ProcessMissionResult(&mission.result, initiativeForce != nullptr, rating, airfieldUnitCounts);
        }
        for (int i = 0; i < areaCacheCount; ++i)
            targetDatabase.SetTargetAreaAlignment(i, static_cast<uint32_t>(areaAlignmentCache[i]));
        FreeTurnCaches();
        static_cast<CampaignEngineInterface*>(this)->cmpUpdateCampaign();
        if (campaignDate.IsAfter(*until)) return true;
        if (++turns >= turnLimit) {
            DebugTrace("Campaign data: the mission rates do not carry the date to the career's start");
            return false;
        }
    }
}

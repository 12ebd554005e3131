// The pilot skill objects that mission control gives each member of a flight (through the create
// record's owner value): the aircraft and its AI read the skill figures, mission control draws
// and deletes them. The figures derive from the skill points (0 to 99 after a draw).
#pragma once

class PilotSkillInterface {
public:
    // Deletes the object; only its creator (mission control) calls it.
    virtual void DeleteSkill() = 0;
    // Draws level and points at random from the training standard and the role in the flight.
    virtual void SetSkillAtRandom(int standard, int role) = 0;
    // 1 for a pilot of the player's roster (not deleted with the mission), else 0.
    virtual int IsRosterPilot() = 0;
    virtual short SetAuxValue(unsigned short value) = 0;
    virtual short SetAuxBase(unsigned short value) = 0;
    virtual int GetAuxBase() = 0;
    // Seconds between an AI's decisions: (100 - points) x 0.05 + 0.5.
    virtual float GetSkillSpread() = 0;
    // 0 to 4, 4 the best.
    virtual int GetSkillLevel() = 0;
    virtual float GetSkillScale() = 0;
    virtual float GetSkillFraction() = 0;
    virtual float GetSkillRange() = 0;
    // Direction 0 one level down, 2 one level up; the new level when it changed.
    virtual int AdjustSkill(int direction) = 0;
};

// The single-mission generator: fills a new mission with flights and ground groups around the
// player's flight (target area, home base, the flights that make the mission type, then the
// balance of the player's flight against its direct opponent). Every choice goes through RND,
// which the framework reseeded when the mission was cleared.
#pragma once
#include <cstdint>

class MissionControlClass;

// Builds the player's mission of missionType (MissionType) for the side alignment flying
// aircraftType (aircraft type list index) into control's mission. Falls back to a RECON and then
// a CAP with every activity level at 1 when the type's mission cannot be built.
void BuildPlayerMission(MissionControlClass& control, int missionType, uint32_t playerAlignment,
                        int playerAircraftType);

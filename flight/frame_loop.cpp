// One turn of the flight loop: measure the frame, advance the simulation in fixed steps, let the
// mission, views, sky and messages follow, and draw.
#include "core/calendar.h"
#include "core/strings.h"
#include "flight/flight_components.h"
#include "flight/flight_session.h"
#include "flight/time_settings.h"
#include "interfaces/app.h"
#include "interfaces/avn.h"
#include "interfaces/clk.h"
#include "interfaces/com.h"
#include "interfaces/ctl.h"
#include "interfaces/env.h"
#include "interfaces/fad.h"
#include "interfaces/ffb.h"
#include "interfaces/game_object.h"
#include "interfaces/hud.h"
#include "interfaces/msg.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/obj.h"
#include "interfaces/pts.h"
#include "interfaces/snd.h"
#include "interfaces/spc.h"
#include "interfaces/txt.h"
#include "interfaces/vmg.h"
#include "interfaces/wld.h"
#include "core/shell.h"

namespace {

// Gives null when there is no object system or the id is -1, so callers need only test the result.
// The pointer starts as null in case the query leaves it untouched.
template <class Interface> Interface* _QueryObject(int id, ObjectInterfaceId iid) {
    Interface* out = nullptr;
    if (OBJ && id != -1) OBJ->objQueryObjectInterface(id, iid, reinterpret_cast<void**>(&out));
    return out;
}

// The waiting display of a cooperative start, filled by the player enumeration.
struct WaitingPlayers {
    char* text;
    int size;
    int listed;
};
// Points to a local of _UpdateWaitForPlayers while the enumeration runs and is null otherwise. The
// static callback has no session or context argument, so it reaches its list through this.
WaitingPlayers* g_WaitingPlayers = nullptr;

}  // namespace

ObjectInfoInterface* FlightSessionClass::_PlayerInfo() {
    return _QueryObject<ObjectInfoInterface>(playerObjectId, OBJIF_INFO);
}

// The lock is held for the whole frame and released by hand, so an early return has to unlock it
// too. Three times are used below: raw is the measured time, frame is raw capped at maxDeltaT, and
// simulated is what the world advances by.
void FlightSessionClass::_RunFrame() {
    flightLock.Lock();
    if (CLK) CLK->clkTick();
    if (networked && NET) NET->netSyncClock();
    ApplicationInterface* application = ShellApplication();
    if (application && !application->appIsActive()) {
        // A network game cannot wait for an inactive machine: it carries on without it.
        if (networked && NET) NET->netLeaveSession();
        networked = 0;
        flightLock.Unlock();
        return;
    }

    float raw = CLK ? CLK->clkGetFrameSeconds() : 0.0f;
    // The cap keeps a long stall from becoming one huge advance. With maxDeltaT at 0.2 and
    // timeScale at 4, a stall of 0.5 seconds gives a frame of 0.2 and 0.8 simulated seconds.
    float frame = raw > maxDeltaT ? maxDeltaT : raw;
    float simulated = 0.0f;
    if (!networked) {
        simulated = frame * timeScale;
    } else {
        if (screenShotCountdown > 0.0f) screenShotCountdown -= raw;
        float networkTime = NET ? NET->netGetTime() : 0.0f;
        // A network game advances by the network's own time, without the cap or the time scale. In
        // the first two frames simulated stays 0.
        if (frameCount > 1) simulated = networkTime;
    }
    updateRate = 0.0f;

    // The first two frames only draw: the fade, controls and simulation start with the third.
    if (frameCount > 1) {
        if (FAD) FAD->fadAdvanceFade(frame);
        if (skipping) _UpdateTimeSkip(frame);
        if (ejected) {
            ejectTimer += frame;
            // The rest of this frame still runs, and the loop in fltRunFlight ends after it. In a
            // network game the flight goes on after an ejection.
            if (ejectTimer > ejectTimeout && !networked) fltSetExitCode(EXIT_FLIGHT);
        }
        if (CTL) CTL->ctlUpdateControls(raw);
        if (networked) {
            // A request clears the old entry before text entry is switched on. The line is sent in
            // a later frame, the first in which the controls no longer report the entry as active;
            // without controls that is the next frame.
            if (chatRequested) {
                if (CTL) {
                    CTL->ctlClearTextEntry();
                    CTL->ctlSetTextEntry(1);
                }
                chatTyping = 1;
                chatRequested = 0;
                cursorTimer = 0.0f;
                cursorVisible = 1;
            } else if (chatTyping && !(CTL && CTL->ctlIsTextEntryActive())) {
                _SendChatLine();
            }
            if (waitingForPlayers) _UpdateWaitForPlayers(frame);
        }
        if (!paused) {
            float steps = 0.0f;
            _RunSimulationSteps(simulated, &steps);
            _UpdatePlayerObject();
            // Steps per real second: 3 steps in a frame of 0.05 seconds give 60. The rate stays 0
            // while paused and when no time was measured.
            if (raw > 0.0f) updateRate = steps / raw;
        } else {
            // While paused the objects still get an update of zero length. Unless the players have
            // just become ready, simulated is cleared as well, so that the mission and the
            // environment stand still with them.
            if (OBJ) OBJ->objUpdateObjects(0.0f);
            // Set by _UpdateWaitForPlayers earlier in this same frame; the pause ends here, and
            // stepping resumes with the next frame.
            if (playersReady) {
                paused = 0;
                playersReady = 0;
                waitingForPlayers = 0;
            } else {
                simulated = 0.0f;
            }
        }
    }

    if (MSN) MSN->msnUpdate(simulated);
    if (SPC) SPC->spcUpdateSpeech();
    if (mapMode && (playerObjectId == -1 || ejected)) _LeaveMapMode();
    // Views follow real time, so they still move while the game is paused and do not speed up with
    // time compression.
    if (VMG) VMG->vmgUpdateViews(raw);

    double position[3] = {0.0, 0.0, 0.0};
    float orientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    ObjectMotionInterface* playerMotion =
        mapMode ? _QueryObject<ObjectMotionInterface>(playerObjectId, OBJIF_MOTION) : nullptr;
    // The map follows the player's aircraft; without its motion there is nothing to follow.
    bool showMap = mapMode && playerMotion;
    if (!showMap) {
        if (VMG) {
            VMG->vmgGetPosition(position);
            VMG->vmgGetOrientation(orientation);
            VMG->vmgGetVelocity(velocity);
        }
        if (GFX && g_MainCamera) {
            GFX->gfxSetCamera(g_MainCamera);
            g_MainCamera->SetPosition(position);
            g_MainCamera->SetOrientation(orientation);
        }
    } else {
        playerMotion->GetPosition(position);
        playerMotion->GetOrientation(orientation);
        playerMotion->GetVelocity(velocity);
        // Only the position is given to the map camera. The player's orientation is still used
        // below for the sound listener and the particles.
        if (GFX && g_MapCamera) {
            GFX->gfxSetCamera(g_MapCamera);
            g_MapCamera->SetPosition(position);
        }
    }

    // Elements 3 to 5 of the orientation are the forward axis. With the identity matrix they are
    // (0, 1, 0), which puts the listener at y - 1.
    if (SND) {
        // The listener sits one metre behind the eye.
        const double listener[3] = {position[0] - orientation[3], position[1] - orientation[4],
                                    position[2] - orientation[5]};
        SND->sndSetListenerPosition(listener);
        SND->sndSetListenerVelocity(velocity);
        SND->sndSetListenerOrientation(orientation);
    }
    if (PTS) {
        PTS->ptsSetCameraPosition(position);
        PTS->ptsSetCameraVelocity(velocity);
        PTS->ptsSetCameraOrientation(orientation);
    }
    if (ENV) ENV->envUpdateEnvironment(simulated);
    // Messages and radio traffic take the capped real time rather than the simulated time, so they
    // keep running through a pause.
    if (MSG) MSG->msgUpdateMessages(frame);
    if (COM) COM->comUpdate(frame);
    if (ENV && PTS) {
        float wind[3] = {0.0f, 0.0f, 0.0f};
        ENV->envGetWindVector(wind, position);
        PTS->ptsSetWind(wind);
        PTS->ptsSetLightLevel(ENV->envGetLightLevel());
    }

    if (GFX) GFX->gfxBeginScene();
    if (showMap) _RenderMap(frame);
    else _RenderScene(position, orientation, simulated);
    if (networked && chatTyping) _DrawChatLine(raw);
    if (MSG) MSG->msgRenderMessages();
    if (COM) COM->comDraw();
    if (SND) SND->sndUpdateStream();
    if (GFX) {
        GFX->gfxEndScene();
        GFX->gfxPresent();
    }
    // The mission begins once the first picture has been presented. The increment stands left of
    // the &&, so frames are counted even without a mission component; the fade, controls and
    // simulation depend on that count.
    if (frameCount++ == 0 && MSN) MSN->msnBeginMission();
    if (OBJ) OBJ->objEndFrame();
    flightLock.Unlock();
}

// Advances the world by one step. A frame may call this several times, so work that belongs once
// to a frame goes into _RunFrame instead.
void FlightSessionClass::_Step(float seconds) {
    if (OBJ) OBJ->objUpdateObjects(seconds);
    if (WLD) WLD->wldUpdateWorld(seconds);
    if (PTS) PTS->ptsUpdateParticles(seconds);
}

void FlightSessionClass::_RunSimulationSteps(float seconds, float* steps) {
    // The lambda captures nothing; the session travels through the context pointer and is cast
    // back here.
    auto step = [](float length, void* context) { static_cast<FlightSessionClass*>(context)->_Step(length); };
    bool cut = false;
    *steps = static_cast<float>(RunSimulationSteps(seconds, deltaT, step, this, &cut));
    // Traced once per flight, as a slow machine could hit the limit in frame after frame.
    // fltRunFlight clears the flag.
    if (cut && !m_stepLimitTraced) {
        DebugTrace("...Skyloop frame of %g seconds cut at %d steps!", static_cast<double>(seconds), kMaxStepsPerFrame);
        m_stepLimitTraced = true;
    }
}

// Called once per frame while skipping is set. Until the countdown falls below zero it only keeps
// the autopilot event going and the player's input off; the call that crosses zero moves the
// mission time and restores the normal state.
void FlightSessionClass::_UpdateTimeSkip(float frameSeconds) {
    ObjectInfoInterface* info = _PlayerInfo();
    if (autoPilotValid && info && info->GetIntValue(29) != 1) {
        if (CTL) CTL->ctlPostControlEvent(&autoPilotEvent);
        if (OBJ) OBJ->objSetInputEnabled(0);
    }
    skipCountdown -= frameSeconds;
    if (skipCountdown >= 0.0f) return;
    if (MSN) {
        MSN->msnSkipTime();
        TimeOfDay time;
        // The sky takes its time from the mission after the jump, so that the two agree.
        if (ENV) ENV->envSetTime(MSN->msnGetCurrentTime(&time));
    }
    skipping = 0;
    timeScale = 1.0f;
    paused = 0;
    if (VMG) {
        VMG->vmgSelectView(VMG->vmgFindView(texts[TEXT_START_VIEW]), 1);
        VMG->vmgSetEnabled(1);
    }
    if (OBJ) OBJ->objSetInputEnabled(1);
    // The interface is asked for again rather than kept across the mission's time jump.
    info = _PlayerInfo();
    if (autoPilotValid && info && info->GetIntValue(29) != 0 && CTL) CTL->ctlPostControlEvent(&autoPilotEvent);
}

// An object that is missing or inactive counts as no player, id -1. The view, input and ejected
// flag are reset only when a different valid object appears, so an unchanged player keeps the
// chosen view.
void FlightSessionClass::_UpdatePlayerObject() {
    int previous = playerObjectId;
    int id = MSN ? MSN->msnGetPlayerObjectId() : -1;
    GameObjectInterface* object = (OBJ && id != -1) ? OBJ->objGetObject(id) : nullptr;
    if (!object || !object->IsActive()) id = -1;
    playerObjectId = id;
    if (id != -1 && id != previous) {
        if (OBJ) OBJ->objSetPlayerObject(id);
        if (VMG) VMG->vmgSelectViewEx(VMG->vmgFindView(texts[TEXT_START_VIEW]), id, 1);
        ejected = 0;
        if (OBJ) OBJ->objSetInputEnabled(1);
    }
    // Runs only in the update in which the player object is lost, so that force effects do not
    // outlast it.
    if (previous != -1 && id == -1 && FFB) FFB->ffbStopAllEffects();
}

// Adds the names of players who are not ready. Two such players A and B turn the text into "... A,
// B", since the first name is preceded by a space and later ones by a comma.
int FlightSessionClass::_CollectPlayer(const NetPlayerEntry* player) {
    WaitingPlayers* waiting = g_WaitingPlayers;
    if (!waiting || !player) return 1;
    if (player->info.ready) return 1;
    StrAppend(waiting->text, waiting->listed ? ", " : " ", waiting->size);
    StrAppend(waiting->text, player->info.name, waiting->size);
    ++waiting->listed;
    return 1;
}

// Sets the pause again on each call, so it holds until playersReady is set. The list is rebuilt
// when the 5-second refresh runs out or the network reports a change; other calls leave the shown
// message alone.
void FlightSessionClass::_UpdateWaitForPlayers(float frameSeconds) {
    paused = 1;
    waitRefresh -= frameSeconds;
    bool rebuild;
    if (waitRefresh <= 0.0f) {
        waitRefresh = 5.0f;
        rebuild = true;
    } else {
        rebuild = NET && NET->netPlayerListChanged();
    }
    if (!rebuild) return;
    char text[1024];
    StrCopy(text, TXT ? TXT->txtGetTextByIndex(texts[TEXT_TEXT_FILE], textIds[TEXT_WAIT_JOIN]) : nullptr,
            sizeof text);
    WaitingPlayers waiting{text, static_cast<int>(sizeof text), 0};
    g_WaitingPlayers = &waiting;
    if (NET) NET->netEnumPlayers(_CollectPlayer);
    g_WaitingPlayers = nullptr;
    // Nobody left to wait for, which is also the result without a network component. _RunFrame
    // sees the flag later in the same frame and lifts the pause.
    if (waiting.listed == 0) {
        _ShowText(textIds[TEXT_GAME_UNPAUSED]);
        playersReady = 1;
        return;
    }
    StrAppend(text, "...", sizeof text);
    // Player names come from other machines: they are text, never a format.
    if (MSG) MSG->msgShowMessage(MSG, "%s", text);
}

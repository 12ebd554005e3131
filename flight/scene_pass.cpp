// Drawing a frame: the scene in depth partitions, the cockpit, the rear-view mirrors, the HUD and
// the in-flight map.
#include "flight/flight_components.h"
#include "flight/flight_session.h"
#include "interfaces/avn.h"
#include "interfaces/ctl.h"
#include "interfaces/env.h"
#include "interfaces/game_object.h"
#include "interfaces/hud.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/pts.h"
#include "interfaces/ter.h"
#include "interfaces/vmg.h"

namespace {

// Indexes into clipDistances: each partition has its far distance first, then its near one.
// _ReadStartupFile fills the array by number in this same order, so neither can be reordered
// alone.
enum ClipIndex { FAR_FAR, FAR_NEAR, NORMAL_FAR, NORMAL_NEAR, NEAR_FAR, NEAR_NEAR };

// Depth buffers of 16 bits or less need the near scene split into two partitions.
constexpr int kShallowDepthBits = 16;

bool _IsBelowClouds(double altitude) {
    // With no environment loaded the answer is true, so the terrain and the mission's targets are
    // still drawn.
    return ENV ? ENV->envIsBelowClouds(static_cast<float>(altitude)) != 0 : true;
}

}  // namespace

// Writes both distances into the camera's own record. A null camera is skipped, so the passes
// below can call this without a check.
void FlightSessionClass::_SetClip(CameraBaseClass* camera, float farClip, float nearClip) {
    if (!camera) return;
    CameraRecord* record = camera->GetRecord();
    record->farDistance = farClip;
    record->nearDistance = nearClip;
}

// Paints from far to near. Objects are submitted once over the whole depth range, then each
// partition narrows the clip distances, clears the depth buffer and draws over the one before it.
// The cockpit and the HUD come last, so nothing in the world can cover them.
void FlightSessionClass::_RenderScene(const double position[3], const float orientation[9], float seconds) {
    CameraBaseClass* camera = g_MainCamera;
    if (camera) camera->GetRecord()->fieldOfView = VMG ? VMG->vmgGetFOV() : 45.0f;
    int inside = VMG ? VMG->vmgIsCurrentViewInside() : 0;
    int focus = VMG ? VMG->vmgGetFocusObject() : -1;
    // The avionics' own update keeps their radar; drawing them only paints their scopes (and sets the
    // warning receiver's tone by what its scope shows).
    if (AVN && !m_drawsNothing && playerObjectId != -1 && !ejected && (inside || focus == playerObjectId)) AVN->avnRender();
    if (GFX) {
        GFX->gfxEnableLighting(1);
        GFX->gfxEnableFog(1);
    }
    // The mirrors go first: _RenderMirrors ends by resetting the render lists and making
    // g_MainCamera current again, which has to happen before the main view queues anything.
    if (inside && cockpitMirrors) _RenderMirrors();

    // The player's own aircraft is hidden from inside unless the cockpit is shown.
    GameObjectInterface* player = (OBJ && playerObjectId != -1) ? OBJ->objGetObject(playerObjectId) : nullptr;
    if (player) {
        int flags = player->GetFlags();
        // Changes only the hideMask bits and leaves the object's other flags as they are. They are
        // set again each frame, so a switch to an outside view brings the aircraft back.
        player->SetFlags(inside && !showCockpit ? (flags | hideMask) : (flags & ~hideMask));
    }
    if (GFX) {
        GFX->gfxClearViewport();
        GFX->gfxEnableAntialiasing(1);
    }

    // From the far scene's far distance to the near scene's near distance: the single
    // objRenderObjects call below has to serve all the partitions.
    _SetClip(camera, clipDistances[FAR_FAR], clipDistances[NEAR_NEAR]);
    if (camera) camera->Update();
    if (GFX) GFX->gfxClearClipPlane();
    if (ENV) ENV->envPrepareSky();
    // position[2] is the altitude. Above the clouds the terrain and the mission's targets are left
    // out, while msnPreRender still runs.
    bool belowClouds = _IsBelowClouds(position[2]);
    const bool drawn = !m_drawsNothing;
    if (belowClouds) {
        if (TER && drawn) TER->terUpdateTerrain();
        if (MSN) MSN->msnRenderTargets();
    }
    if (PTS && drawn) PTS->ptsRenderParticles();
    if (OBJ) {
        OBJ->objRenderObjects(seconds);
        OBJ->objFinishRender();
    }

    // First partition: the sky, the terrain and the far scene.
    _SetClip(camera, clipDistances[FAR_FAR], clipDistances[FAR_NEAR]);
    if (GFX) {
        GFX->gfxSetupScene();
        GFX->gfxApplyLights();
    }
    if (ENV && drawn) ENV->envRenderSky();
    if (belowClouds && TER && drawn) TER->terRenderTerrain();
    if (MSN) MSN->msnPreRender();
    if (GFX) GFX->gfxRenderScene();

    // deviceWord6 holds the start-up file's ZBufferDepth. With 16 the normal and near scenes are
    // drawn separately, each with the full depth precision; with 24 one partition runs from
    // NORMAL_FAR to NEAR_NEAR.
    if (deviceSettings.deviceWord6 <= kShallowDepthBits) {
        _SetClip(camera, clipDistances[NORMAL_FAR], clipDistances[NORMAL_NEAR]);
        if (GFX) {
            GFX->gfxClearDepth();
            GFX->gfxRenderQueuedObjects();
        }
        _SetClip(camera, clipDistances[NEAR_FAR], clipDistances[NEAR_NEAR]);
    } else {
        _SetClip(camera, clipDistances[NORMAL_FAR], clipDistances[NEAR_NEAR]);
    }
    if (GFX) {
        // Depths written under other clip distances cannot be compared with the new ones, so the
        // buffer is cleared before each partition.
        GFX->gfxClearDepth();
        GFX->gfxRenderQueuedObjects();
        GFX->gfxRenderShadowOverlay();
    }

    // The cockpit: a partition of its own right in front of the eye.
    _SetClip(camera, 10.0f, 0.01f);
    if (inside) {
        if (GFX) {
            GFX->gfxEnableFog(0);
            GFX->gfxSetupScene();
            GFX->gfxClearDepth();
            GFX->gfxClearStencil();
        }
        if (VMG) VMG->vmgCurrentViewNotify(showCockpit);
        if (GFX) GFX->gfxRenderScene();
    } else {
        // An outside view turns the cockpit back on, so the next inside view starts with it shown
        // even if it was hidden before.
        showCockpit = 1;
        if (playerObjectId != -1 && focus == playerObjectId) {
            auto* cockpit = static_cast<CockpitViewInterface*>(nullptr);
            if (OBJ) OBJ->objQueryObjectInterface(playerObjectId, OBJIF_COCKPIT_VIEW, reinterpret_cast<void**>(&cockpit));
            if (cockpit) cockpit->UpdateCockpitView(0, 0);
        }
    }
    // A lensFlare of 0 draws the flare in every view, 1 only from outside, and other values not at
    // all. The mirrors draw it only for 0.
    if (ENV && drawn && (lensFlare == 0 || (lensFlare == 1 && !inside))) ENV->envRenderSunFlare();
    if (GFX) {
        GFX->gfxClearLights();
        GFX->gfxResetRenderLists();
        GFX->gfxEnableAntialiasing(0);
    }
    if (HUD) {
        if (GFX) {
            GFX->gfxSetupScene();
            // Without this the HUD would be tested against the depths of the cockpit or the scene
            // and could vanish behind them.
            GFX->gfxClearDepth();
        }
        HUD->hudSetViewPosition(position);
        HUD->hudSetViewOrientation(orientation);
        HUD->hudDraw();
        if (GFX) GFX->gfxRenderScene();
    }
}

// Draws a reduced scene into the mirror texture, with no shadows, cockpit or HUD. All it needs is
// checked before the render target changes, so an early return leaves the graphics state
// untouched.
void FlightSessionClass::_RenderMirrors() {
    ObjectMotionInterface* motion = nullptr;
    if (OBJ) OBJ->objQueryObjectInterface(OBJ->objGetPlayerObject(), OBJIF_MOTION, reinterpret_cast<void**>(&motion));
    if (!motion || !GFX || !g_MirrorCamera || !g_MainCamera) return;
    GFX->gfxSetRenderTarget(mirrorTextureId);
    GFX->gfxSetCamera(g_MirrorCamera);
    float body[9];
    motion->GetOrientation(body);
    double eye[3];
    g_MainCamera->GetPosition(eye);

    // The mirror looks backwards from one metre above the eye along the aircraft's up axis.
    const float mirror[9] = {body[0], body[1], body[2], -body[3], -body[4], -body[5], body[6], body[7], body[8]};
    // In level flight the up axis is (0, 0, 1), so an eye at altitude 1000 puts the mirror at
    // 1001. Negating just one row of the orientation also swaps its handedness, which gives a
    // reflected picture and not merely a turned one.
    const double mirrorPosition[3] = {eye[0] + body[6], eye[1] + body[7], eye[2] + body[8]};
    // Kept so that the player's shadow setting can be put back after the pass.
    int shadows = GFX->gfxIsShadowEnabled();
    GFX->gfxEnableCulling(1);
    GFX->gfxEnableShadows(0);
    GFX->gfxEnableAntialiasing(0);
    g_MirrorCamera->SetOrientation(mirror);
    g_MirrorCamera->SetPosition(mirrorPosition);
    GFX->gfxClearViewport();
    _SetClip(g_MirrorCamera, clipDistances[FAR_FAR], clipDistances[NEAR_NEAR]);
    // Comes after the orientation, position and clip distances, so that the update sees all three.
    g_MirrorCamera->Update();

    GFX->gfxClearClipPlane();
    if (ENV) ENV->envPrepareSky();
    bool belowClouds = _IsBelowClouds(mirrorPosition[2]);
    const bool drawn = !m_drawsNothing;
    if (belowClouds) {
        if (TER && drawn) TER->terUpdateTerrain();
        if (MSN) MSN->msnRenderTargets();
    }
    if (PTS && drawn) PTS->ptsRenderParticles();
    // Passes no elapsed time: the main pass hands over the frame's seconds later in the same
    // frame.
    if (OBJ) OBJ->objRenderObjects(0.0f);

    _SetClip(g_MirrorCamera, clipDistances[FAR_FAR], clipDistances[FAR_NEAR]);
    GFX->gfxSetupScene();
    GFX->gfxApplyLights();
    if (ENV && drawn) ENV->envRenderSky();
    if (belowClouds && TER && drawn) TER->terRenderTerrain();
    if (MSN) MSN->msnPreRender();
    GFX->gfxRenderScene();

    // One partition for the normal and near scenes, whatever the depth of the buffer.
    _SetClip(g_MirrorCamera, clipDistances[NORMAL_FAR], clipDistances[NEAR_NEAR]);
    GFX->gfxClearDepth();
    GFX->gfxRenderQueuedObjects();
    if (lensFlare == 0 && ENV && drawn) ENV->envRenderSunFlare();

    GFX->gfxResetRenderLists();
    // Target, camera and shadows must be restored here, because _RenderScene goes straight on with
    // the main view.
    GFX->gfxSetRenderTarget(-1);
    GFX->gfxSetCamera(g_MainCamera);
    GFX->gfxEnableShadows(shadows);
    GFX->gfxEnableCulling(0);
}

void FlightSessionClass::_RenderMap(float frameSeconds) {
    if (zoomControlId != -1 && CTL) {
        // Scaled by the frame time, so the zoom speed does not depend on the frame rate: a control
        // value of 1 at a rate of 1000 over 0.02 seconds takes 20 off the size.
        mapSize -= CTL->ctlGetControlValue(zoomControlId) * mapScaleRate * frameSeconds;
        if (mapSize <= mapMinSize) mapSize = mapMinSize;
        if (mapSize >= mapMaxSize) mapSize = mapMaxSize;
    }
    if (g_MapCamera) {
        CameraRecord* record = g_MapCamera->GetRecord();
        // The clip distances follow the zoom: a map size of 20000 gives a far distance of 10000
        // and a near one of 1000.
        record->farDistance = mapSize * 0.5f;
        record->nearDistance = record->farDistance * 0.1f;
    }
    if (GFX) {
        GFX->gfxClearClipPlane();
        GFX->gfxSetupScene();
        GFX->gfxClearViewport();
        GFX->gfxClearDepth();
    }
    if (TER) TER->terRenderMapTiles();
    if (MSN) MSN->msnDrawMap();
    if (HUD) HUD->hudDrawMapView();
    if (GFX) {
        GFX->gfxRenderScene();
        GFX->gfxResetRenderLists();
    }
}

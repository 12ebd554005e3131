// Test hooks of the Direct3D 8 layer: the call log of the recording backend, and a way to make a
// device lose itself as a driver would.
#pragma once
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

// Every call a device of the recording backend ("record") received, in order, one line each:
// state changes, state-block operations, resource creation, buffer and surface locks, clears,
// draws, scenes, presents and resets, with their arguments and, when a call failed, its error:
//   SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)
//   SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE)
//   Lock(VB3, 0, 96, D3DLOCK_DISCARD)
//   Lock(VB3, 4064, 64, D3DLOCK_NOOVERWRITE) -> D3DERR_INVALIDCALL
//   DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2)
// Objects are named by kind and their number among the device's objects of that kind, in order
// of creation: VB1, IB1, TEX1 (its levels TEX1.0, TEX1.1 ...), SURF1 (the back buffer), SURF2
// (the automatic depth surface, when there is one).
// Null for a device of the GL backend.
const std::vector<std::string>* RecordedCalls(IDirect3DDevice8* device);
void ClearRecordedCalls(IDirect3DDevice8* device);

// The next Present returns D3DERR_DEVICELOST; TestCooperativeLevel then answers
// D3DERR_DEVICELOST for the next lostAnswers calls, and D3DERR_DEVICENOTRESET from then on until
// a Reset succeeds. While lost, drawing does nothing and Present keeps failing.
void LoseDeviceAtNextPresent(IDirect3DDevice8* device, int lostAnswers);

// Settings for the Direct3D objects made from now on (Direct3DCreate8), kept until changed:
// the largest texture side the caps report, lowered to side (0: what the backend can do); and,
// on the recording backend only, DXT1 textures claimed as supported (held uncompressed, so that
// locks and loads see A8R8G8B8 pixels).
void SetLargestTextureSide(UINT side);
void ClaimDxt1Textures(bool claim);

}  // namespace d3d8

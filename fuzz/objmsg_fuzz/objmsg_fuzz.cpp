// An object message from a peer as the network layer hands it on: byte 0 picks the copy (even:
// the owning copy, odd: the replica), byte 1 the type, byte 2 the sending player (0-3; the owner
// is player 1), the rest is the payload with its true size. Both copies are made afresh for each
// input in a host with the aircraft library and recording fakes, so every input starts whole.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fuzz/support/aircraft_data_folder.h"
#include "fuzz/support/host_folder.h"
#include "interfaces/game_object.h"
#include "interfaces/member_records.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_net.h"
#include "tests/support/fake_registration.h"

namespace {

constexpr uint32_t OWNER_PLAYER = 1;
constexpr uint32_t REPLICA_PLAYER = 2;

struct World {
    FakeRenderSystem gfx;
    FakeEnvironment env;
    FakeControlMap ctl;
    FakeMissionControl msn;
    FakeNetwork net;
    std::unique_ptr<Host> host;
    HostObjectManager* objects = nullptr;
    int aircraftClass = -1;

    World() {
        const std::string root = AircraftDataFolder("objmsg", SOURCE_DATA);
        HostSettings settings = TestHostSettingsWithout({"CTL"});
        settings.dataRoot = root;
        host = std::make_unique<Host>(settings);
        env.standardAtmosphere = true;
        if (!gfx.Register(*host) || !ctl.Register(*host) || !msn.Register(*host) || !net.Register(*host) ||
            !RegisterFakeAs<EnvironmentInterface>(*host, "ENV", &env))
            std::abort();
        objects = &host->Objects();
        aircraftClass = objects->LoadObjectLibrary("Wingframe");
        if (aircraftClass == -1) std::abort();
        objects->objInitObjectSystem();
        net.localPlayerId = OWNER_PLAYER;
    }

    int Make() {
        AircraftMemberRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::snprintf(record.name, sizeof record.name, "Stormwing");
        record.position[2] = 3000.0;
        record.speed = 200.0f;
        record.typeIndex = -1;
        record.resolveTypeByName = 1;
        std::snprintf(record.typeName, sizeof record.typeName, "Stormwing");
        record.textureSet = 65535;
        record.fuelPercent = record.ammoPercent = 100;
        record.deckSpot = -1;
        return objects->objCreateObject(aircraftClass, objects->objGetGroupId("AircraftGroup"), &record);
    }

    ObjectNetworkInterface* Network(int id) {
        void* out = nullptr;
        objects->objQueryObjectInterface(id, OBJIF_NETWORK, &out);
        return static_cast<ObjectNetworkInterface*>(out);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World;
    if (size < 3 || size > 4096) return 0;
    int owner = world->Make(), replica = world->Make();
    if (owner == -1 || replica == -1) std::abort();
    world->Network(owner)->SetNetObject();
    world->Network(replica)->SetRemoteObject();
    world->net.loopback.push_back({OWNER_PLAYER, owner, REPLICA_PLAYER, replica});

    int target = (data[0] & 1) ? replica : owner;
    int type = data[1] % 32;
    int sender = data[2] % 4;
    std::vector<uint8_t> payload(data + 3, data + size);
    world->Network(target)->ReceiveNetMessage(type, payload.empty() ? nullptr : payload.data(), static_cast<int>(payload.size()), sender);
    // what the owner made of it reaches the replica, and a frame runs over both
    world->net.DeliverLoopback(world->objects);
    world->objects->objUpdateObjects(0.02f);
    world->net.DeliverLoopback(world->objects);

    world->net.loopback.clear();
    world->net.inFlight.clear();
    world->net.objectMessages.clear();
    world->net.log.Clear();
    world->gfx.log.Clear();
    world->msn.log.Clear();
    world->objects->objDeleteObject(owner);
    world->objects->objDeleteObject(replica);
    world->objects->objUpdateObjects(0.0f);
    return 0;
}

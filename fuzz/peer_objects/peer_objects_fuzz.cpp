// The object messages of a joined peer, as they arrive on its connection: each input is a run of
// messages, each one a kind byte (0 registration, 1 snapshot, 2 guaranteed state, 3 controls,
// 4 removal), a sender byte (player 2 or 3), a little-endian 16-bit payload length and the payload.
// Each message enters the network layer's transport as the peer's bytes would, and a frame of the
// layer and of the real object manager (with the aircraft library) runs after it. A peer may make
// aircraft of its own; no object of the host's own classes may ever be made from its bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fuzz/support/aircraft_data_folder.h"
#include "fuzz/support/host_folder.h"
#include "lib/DirectPlay/net_message_codec.h"
#include "lib/DirectPlay/network_layer.h"
#include "tests/support/fake_ctl.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_msn.h"
#include "tests/support/fake_registration.h"

namespace {

constexpr uint32_t kTypes[] = {NET_MSG_OBJECT_REGISTER, NET_MSG_OBJECT_STATE, NET_MSG_OBJECT_STATE_GUARANTEED,
                               NET_MSG_OBJECT_STATE_2, NET_MSG_OBJECT_REMOVE};
constexpr const char* kHostClasses[] = {"AircraftFormation", "GroundFormation", "BulletObject", "ShellObject",
                                        "DebrisObject",      "CounterMeasureObject", "WreckObject"};

struct World {
    FakeRenderSystem gfx;
    FakeEnvironment env;
    FakeControlMap ctl;
    FakeMissionControl msn;
    std::unique_ptr<Host> host;
    HostObjectManager* objects = nullptr;

    World() {
        const std::string root = AircraftDataFolder("peer_objects", SOURCE_DATA);
        HostSettings settings = TestHostSettingsWithout({"CTL"});
        settings.dataRoot = root;
        host = std::make_unique<Host>(settings);
        env.standardAtmosphere = true;
        if (!gfx.Register(*host) || !ctl.Register(*host) || !msn.Register(*host) ||
            !RegisterFakeAs<EnvironmentInterface>(*host, "ENV", &env) ||
            !RegisterFakeAs<NetworkInterface>(*host, "NET", &g_NetworkLayer))
            std::abort();
        objects = &host->Objects();
        if (objects->LoadObjectLibrary("Wingframe") == -1) std::abort();
        objects->objInitObjectSystem();
        if (g_NetworkLayer.Init() != 1 || !g_NetworkLayer.GetTransport()) std::abort();
        // stop the transport's thread while the shell's memory is still there
        std::atexit([] { g_NetworkLayer.Exit(); });
    }

    void Receive(uint32_t sender, uint32_t type, const uint8_t* payload, int size) {
        static std::vector<uint8_t> bytes(NET_MESSAGE_HEADER_SIZE + 2 * NET_MAX_PAYLOAD + 16);
        int packed = PackNetPayload(payload, size, bytes.data() + NET_MESSAGE_HEADER_SIZE,
                                    static_cast<int>(bytes.size()) - NET_MESSAGE_HEADER_SIZE);
        if (packed < 0) return;
        WriteNetMessageHeader(NetMessageHeader{sender, NET_MESSAGE_KIND, type, 0x28, static_cast<uint32_t>(packed)}, bytes.data());
        dplay8::Dp8Receive receive{sender, bytes.data(), static_cast<uint32_t>(NET_MESSAGE_HEADER_SIZE + packed)};
        NetTransportClass::OnDirectPlayMessage(g_NetworkLayer.GetTransport(), dplay8::DPN_MSGID_RECEIVE, &receive);
    }

    void Frame() {
        g_NetworkLayer.netUpdate();
        objects->objUpdateObjects(0.02f);
        objects->objEndFrame();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World;
    if (size > 4 * NET_MESSAGE_SLOT_SIZE) return 0;
    g_NetworkLayer.netBeginObjectSync();
    g_NetworkLayer.netSetObjectSyncReady();
    for (size_t at = 0; at + 4 <= size;) {
        uint32_t type = kTypes[data[at] % std::size(kTypes)];
        uint32_t sender = 2 + data[at + 1] % 2;
        size_t length = data[at + 2] | static_cast<size_t>(data[at + 3]) << 8;
        at += 4;
        if (length > size - at) length = size - at;
        world->Receive(sender, type, data + at, static_cast<int>(length));
        at += length;
        world->Frame();
    }
    world->Frame();
    for (const auto& [name, count] : world->objects->ObjectsMadeByClass())
        for (const char* hostClass : kHostClasses)
            if (name == hostClass && count > 0) std::abort();
    // the flight ends: every replica goes, and the next input starts from none
    g_NetworkLayer.netEndObjectSync();
    world->objects->objUpdateObjects(0.0f);
    world->objects->objEndFrame();
    return 0;
}

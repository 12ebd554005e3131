// The fakes of the sky, views, particles, avionics, network, menus and campaign stand in a host's
// registry under their codes: a library acquiring a code gets the fake's interface, and the fake's
// record shows the calls made through it, with their arguments, in order.
#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"
#include "tests/support/fake_avn.h"
#include "tests/support/fake_cpe.h"
#include "tests/support/fake_env.h"
#include "tests/support/fake_mnu.h"
#include "tests/support/fake_net.h"
#include "tests/support/fake_pts.h"
#include "tests/support/fake_vmg.h"

namespace {

// Puts fakes into a host's registry, fetches them back by code and calls them through their
// interfaces, then compares the answers with what the fake's log and public fields hold. The
// helper here starts from null, so a code that yields nothing fails the pointer comparison that
// follows each fetch, before the pointer is used. A fake has to be registered before it is
// fetched, and is unregistered while it still exists. The later tests use the menu and network
// fakes directly, without a host.
template <class Interface> Interface* _Acquire(Host& host, const char* code) {
    Interface* acquired = nullptr;
    AcquireComponentAs(&host.Registry(), code, &acquired);
    return acquired;
}

TEST(ComponentFakesRoundTrip, EachFakeIsAcquiredByItsCodeAndRecordsTheCallsMadeThroughIt) {
    Host host(TestHostSettings());
    FakeEnvironment environment;
    FakeViewManager views;
    FakeParticleEngine particles;
    FakeAvionics avionics;
    FakeNetwork network;
    FakeMenuManager menus;
    FakeCampaignEngine campaign;
    ASSERT_TRUE(environment.Register(host));
    ASSERT_TRUE(views.Register(host));
    ASSERT_TRUE(particles.Register(host));
    ASSERT_TRUE(avionics.Register(host));
    ASSERT_TRUE(network.Register(host));
    ASSERT_TRUE(menus.Register(host));
    ASSERT_TRUE(campaign.Register(host));

    EnvironmentInterface* env = _Acquire<EnvironmentInterface>(host, "ENV");
    // The cast gives the address of the interface part of the fake, so the comparison holds even
    // if the fake has other bases before it.
    ASSERT_EQ(env, static_cast<EnvironmentInterface*>(&environment));
    env->envSetWind(1.5f, 12.0f, 0.25f);
    float wind[3];
    EXPECT_EQ(env->envGetWindVector(wind, nullptr), wind);
    EXPECT_EQ(environment.log.Names(), (std::vector<std::string>{"envSetWind", "envGetWindVector"}));
    // Floats are described in their shortest form, so 12.0f reads as 12.
    EXPECT_EQ(environment.log.Calls()[0].Describe(), "envSetWind(1.5, 12, 0.25)");
    // The direction is the first value given to envSetWind; the fake keeps it besides logging the
    // call.
    EXPECT_FLOAT_EQ(env->envGetWindDirection(), 1.5f);

    ViewManagerInterface* vmg = _Acquire<ViewManagerInterface>(host, "VMG");
    ASSERT_EQ(vmg, static_cast<ViewManagerInterface*>(&views));
    views.viewNames = {"Cockpit", "Chase"};
    // Names are compared without regard to case, and the answer is the index in viewNames.
    EXPECT_EQ(vmg->vmgFindView("CHASE"), 1);
    EXPECT_EQ(vmg->vmgSelectView(1, 1), 1);
    // There are just two views, so 7 is refused. The refused call is logged all the same, and the
    // current view stays 1.
    EXPECT_EQ(vmg->vmgSelectView(7, 1), 0);
    EXPECT_EQ(views.log.Last("vmgSelectView").Int(0), 7);
    EXPECT_EQ(vmg->vmgGetCurrentView(), 1);

    ParticleEngineInterface* pts = _Acquire<ParticleEngineInterface>(host, "PTS");
    ASSERT_EQ(pts, static_cast<ParticleEngineInterface*>(&particles));
    ParticlePlacement placement{};
    placement.position[2] = 100.0;
    placement.scale = 1.0f;
    ParticleHandle handle = PARTICLE_HANDLE_NONE;
    EXPECT_EQ(pts->ptsStartEffect(&handle, 3, &placement, 0.5f), 1);
    EXPECT_NE(handle, PARTICLE_HANDLE_NONE);
    // Arguments count from 0 with the handle first, so the effect number is argument 1 and the
    // final float is argument 3.
    EXPECT_EQ(particles.log.Last("ptsStartEffect").Int(1), 3);
    EXPECT_FLOAT_EQ(particles.log.Last("ptsStartEffect").Float(3), 0.5f);
    ASSERT_EQ(particles.placements.size(), 1u);
    // The placement is kept in a list of its own, where its fields can be read one by one.
    EXPECT_EQ(particles.placements[0].position[2], 100.0);

    AvionicsInterface* avn = _Acquire<AvionicsInterface>(host, "AVN");
    ASSERT_EQ(avn, static_cast<AvionicsInterface*>(&avionics));
    avn->avnCommand(AVN_CMD_POWER);
    // Pins the number behind the constant: the log holds 24 for the power command.
    EXPECT_EQ(avionics.log.Last("avnCommand").Int(0), 24);
    EXPECT_EQ(avn->avnGetTargetId(), -1);

    NetworkInterface* net = _Acquire<NetworkInterface>(host, "NET");
    ASSERT_EQ(net, static_cast<NetworkInterface*>(&network));
    const uint8_t payload[3] = {1, 2, 3};
    net->netSendModeMessage(14, sizeof payload, payload);
    ASSERT_EQ(network.modeMessages.size(), 1u);
    EXPECT_EQ(network.modeMessages[0].code, 14);
    EXPECT_EQ(network.modeMessages[0].data, (std::vector<uint8_t>{1, 2, 3}));

    MenuManagerInterface* mnu = _Acquire<MenuManagerInterface>(host, "MNU");
    ASSERT_EQ(mnu, static_cast<MenuManagerInterface*>(&menus));
    EXPECT_EQ(mnu->mnuPostMessage(MNU_MSG_GOTO_ITEM_MENU, 4), 1);
    // The pair is message and argument, which also pins the goto message to 2.
    EXPECT_EQ(menus.messages, (std::vector<std::pair<int, int>>{{2, 4}}));

    CampaignEngineInterface* cpe = _Acquire<CampaignEngineInterface>(host, "CPE");
    ASSERT_EQ(cpe, static_cast<CampaignEngineInterface*>(&campaign));
    campaign.result.resultCode = 1;
    CampaignResult* result = nullptr;
    // The answer is the address of the caller's own pointer, and that pointer is filled in on the
    // way.
    EXPECT_EQ(cpe->cmpGetCampaignResult(&result), &result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->resultCode, 1);

    // The fakes are declared after the host and so are destroyed before it; taking the codes out
    // here keeps the registry from holding pointers to dead objects.
    for (const char* code : {"ENV", "VMG", "PTS", "AVN", "NET", "MNU", "CPE"}) host.Unregister(code);
}

// What a mission screen does: ask an item of the current menu for its type's interface through
// MNU and fill it; an item asked for an interface it does not have answers null and false.
TEST(ComponentFakesRoundTrip, MenuItemsAreReachedThroughTheManagerByNumberAndInterfaceId) {
    FakeMenuManager menus;
    // An item is given the ids of the interfaces it answers for; a query for another id fails.
    FakeMenuItem list({MENUIF_INTERACTIVE, MENUIF_LIST});
    FakeMenuItem area({MENUIF_INTERACTIVE, MENUIF_TEXTAREA});
    menus.items = {{3, &list}, {4, &area}};

    ListFieldInterface* field = nullptr;
    ASSERT_TRUE(menus.mnuQueryItemInterface(3, MENUIF_LIST, reinterpret_cast<void**>(&field)));
    ASSERT_EQ(field, static_cast<ListFieldInterface*>(&list));
    field->AddString("Stormwing");
    field->AddString("Larkspur");
    EXPECT_EQ(field->FindString("larkspur", 0, 0), 1);
    // Index 9 is beyond the two entries, and the answer is the last one.
    EXPECT_STREQ(field->SetSelection(9), "Larkspur");

    TextAreaInterface* text = nullptr;
    ASSERT_TRUE(menus.mnuQueryItemInterface(4, MENUIF_TEXTAREA, reinterpret_cast<void**>(&text)));
    text->AddText("Target: bridge", 2);
    EXPECT_EQ(area.lines, (std::vector<std::string>{"Target: bridge"}));

    // Starts as a non-null pointer, so finding null afterwards proves that the failed query wrote
    // it.
    void* none = &menus;
    EXPECT_FALSE(menus.mnuQueryItemInterface(4, MENUIF_IMAGE, &none));
    EXPECT_EQ(none, nullptr);
    none = &menus;
    // Here the item itself does not exist, and the outcome is the same as for a missing interface.
    EXPECT_FALSE(menus.mnuQueryItemInterface(9, MENUIF_ITEM, &none));
    EXPECT_EQ(none, nullptr);
    // Failed queries are logged too, which makes four. Calls made on the items do not appear in
    // the manager's log.
    EXPECT_EQ(menus.log.Names(), (std::vector<std::string>(4, "mnuQueryItemInterface")));
}

// A mode's handler gets a mode message with its length and sender, so it can refuse short data.
TEST(ComponentFakesRoundTrip, ModeMessagesReachTheInstalledHandlerWithLengthAndSender) {
    // Static, because the handler is a lambda without captures and could not reach ordinary
    // locals.
    static int seenSize;
    static uint32_t seenSender;
    FakeNetwork network;
    // With no handler installed yet, delivery reports false.
    EXPECT_FALSE(network.DeliverModeMessage(15, nullptr, 0, 7));
    network.netSetModeMessageHandler(14, [](uint32_t, const void*, int size, uint32_t sender) {
        seenSize = size;
        seenSender = sender;
    });
    const uint8_t status[12] = {};
    // The handler was installed with 14 and still receives message 15, so that number is not an
    // exact match on the code.
    EXPECT_TRUE(network.DeliverModeMessage(15, status, sizeof status, 7));
    EXPECT_EQ(seenSize, 12);
    EXPECT_EQ(seenSender, 7u);
}

}  // namespace

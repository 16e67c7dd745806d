#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/Host.h"
#include "support/Snapshot.h"
#include "ui/views/Sync/participants/ParticipantsFixture.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/ViewBackground.h"

namespace kel::test::participants {
namespace {

using platform::host::HostSettings;
using ui::views::Sync::participants::ParticipantsModule;

struct Device {
    const char* name;
    HostSettings::Device device;
    int width, height;
};
constexpr Device kDevices[] = {{"tablet", HostSettings::Device::Tablet, 1280, 800},
                               {"phone", HostSettings::Device::Phone, 960, 540}};

// The panel at the left edge of a screen of the device, over the application's background, on
// a session with an animator, two hands up, a user on the phone who talks, one away, a presenter
// and unread messages.
class ParticipantsSnapshot : public ParticipantsFixture {
public:
    void compose(const Device& d) {
        HostSettings s;
        s.device = d.device;
        s.screenWidth = d.width;
        s.screenHeight = d.height;
        platform::host::Host::get().configure(s);
        screen = std::make_unique<platform::display::Stage>(d.width, d.height);
        screen->addChild(std::make_unique<ui::views::ViewBackground>()).changeTo(ui::views::ViewBackground::CONTENT);
        auto owned = std::make_unique<ParticipantsModule>(session());
        panel = &screen->addChild(std::move(owned));
        panel->setSize(300, d.height);
    }
    void populate() {
        join({{20, "Bob", "Gagnon"},
              {21, "Carol", "Roy", EUserType::ANIMATOR},
              {22, "Dan", "Côté"},
              {23, "Eve", "Lavoie", EUserType::PARTICIPANT, EUserState::NORMAL, "", true},
              {24, "Fay", "Martin", EUserType::PARTICIPANT, EUserState::AWAY},
              {25, "Gus", "Pelletier", EUserType::PRESENTER}});
        activity->setAnimatorID(21);
        setState(20, EUserState::HAND_UP);
        frames(1);
        setState(22, EUserState::HAND_UP);
        data(UsersDataEvent::TALKING, 23, platform::Value(true));
        deliver({message(20, EChatGroup::PRIVATE), message(20, EChatGroup::PRIVATE), message(23, EChatGroup::ALL),
                 message(23, EChatGroup::ALL), message(25, EChatGroup::ALL)});
    }
    ::testing::AssertionResult matches(const std::string& what, const Device& d) {
        frames(3);
        return matchesReference(*screen, "ui/views/Sync/participants/references/" + what + "-" + d.name + ".png");
    }
    ~ParticipantsSnapshot() override {
        if (panel) panel->unload();
        screen.reset();
        advance(1);
    }

    std::unique_ptr<platform::display::Stage> screen;
    ParticipantsModule* panel = nullptr;
};

TEST_F(ParticipantsSnapshot, theListOnTheTabletAndThePhone) {
    populate();
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        compose(d);
        EXPECT_TRUE(matches("participants", d));
        panel->unload();
        panel = nullptr;
    }
}

TEST_F(ParticipantsSnapshot, theBreakOutHeaderOnTheTabletAndThePhone) {
    populate();
    activity->activateBreakOut(4, {kMe, 20, 23});
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        compose(d);
        EXPECT_TRUE(matches("participants-breakout", d));
        panel->unload();
        panel = nullptr;
    }
}

}  // namespace
}  // namespace kel::test::participants

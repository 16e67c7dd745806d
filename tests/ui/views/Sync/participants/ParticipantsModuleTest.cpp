/*
 * Tests the panel that holds the participants list: when it builds its contents, how it shares out
 * its height, and what survives hiding and unloading. make() creates the panel off the stage, and
 * attach() and detach() move its ownership between kept and the stage, while panel points at the
 * same object throughout. The contents exist only after the first attach(), so list() must not be
 * called before it.
 */
#include <gtest/gtest.h>

#include "ui/views/Sync/participants/ParticipantsFixture.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/Sync/participants/ToAllAnimatorsItemUI.h"

namespace kel::test::participants {
namespace {

using ui::views::Sync::participants::ParticipantsModule;

// The panel on the test's stage of 400 × 300, under a top bar of 40.
class ParticipantsModuleTest : public ParticipantsFixture {
public:
    // This runs before the base destructor, so the panel lets go of the models while they still
    // exist. The pointer is valid whether the stage or kept owns the panel.
    ~ParticipantsModuleTest() override {
        if (panel) panel->unload();
        advance(1);
    }
    ParticipantsModule& make() {
        auto owned = std::make_unique<ParticipantsModule>(session());
        panel = owned.get();
        kept = std::move(owned);
        panel->move(0, 40);
        return *panel;
    }
    void attach() { stage.addChild(std::move(kept)); }
    // The stage gives back ownership as a more general type, so the pointer is released and cast
    // to go into kept again. The panel isn't destroyed and can be attached once more.
    void detach() { kept.reset(static_cast<ParticipantsModule*>(stage.removeChild(*panel).release())); }
    ViewParticipants* list() const { return dynamic_cast<ViewParticipants*>(panel->contents()->activeView()); }

    std::unique_ptr<ParticipantsModule> kept;
    ParticipantsModule* panel = nullptr;
};

TEST_F(ParticipantsModuleTest, aSizeBeforeTheStageIsOnlyRecorded) {
    auto& p = make();
    p.setSize(300, 120);
    EXPECT_FALSE(p.built());
    EXPECT_EQ(p.width(), 300);
    EXPECT_EQ(p.height(), 120);
    attach();
    ASSERT_TRUE(p.built());
    EXPECT_EQ(p.contents()->size().width(), 300);
    // The stage is 300 high and the panel starts at 40, which leaves 260. The contents take that
    // height on attaching, not the 120 recorded earlier.
    EXPECT_EQ(p.contents()->size().height(), 260);
    EXPECT_EQ(p.background()->height(), 260);
    ASSERT_NE(list(), nullptr);
}

TEST_F(ParticipantsModuleTest, theBackgroundRunsToTheStageBottomWhateverTheHeight) {
    auto& p = make();
    attach();
    p.setSize(300, 100);
    EXPECT_EQ(p.contents()->size().height(), 100);
    EXPECT_EQ(p.background()->height(), 260);
    EXPECT_EQ(p.background()->width(), 300);
    // The list followed the stack's size.
    EXPECT_EQ(list()->toAllAnimatorsItem()->y() + list()->toAllAnimatorsItem()->rowHeight(), 100);
}

TEST_F(ParticipantsModuleTest, hiddenAndShownAgainItIsTheSameAndFollowedMeanwhile) {
    join({{20, "Ana", "Abel"}});
    auto& p = make();
    attach();
    ViewParticipants* first = list();
    detach();
    // These changes arrive while the panel is off the stage. The same list must have followed
    // them: Ana comes first for her raised hand, then Bob, then Mia.
    join({{21, "Bob", "Brun"}});
    setState(20, EUserState::HAND_UP);
    frames(2);
    attach();
    EXPECT_EQ(list(), first);
    EXPECT_EQ(p.contents()->views().size(), 1u);
    EXPECT_EQ(list()->listedIds(), (Ids{20, 21, kMe}));
}

TEST_F(ParticipantsModuleTest, unloadUnloadsTheListAndAnyConversation) {
    auto& p = make();
    attach();
    ViewParticipants* l = list();
    p.unload();
    EXPECT_TRUE(l->unloaded());
    // The users model is still live and announces Bob. The unloaded list must let the event and
    // the next two frames pass.
    join({{21, "Bob", "Brun"}});
    frames(2);
}

}  // namespace
}  // namespace kel::test::participants

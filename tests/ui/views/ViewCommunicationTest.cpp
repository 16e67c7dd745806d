// The session screen as the host of the session views: alice in activity 1008 through the shell,
// kel-sim's media server on loopback.
#include <gtest/gtest.h>

#include "base/ui/TouchSurface.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/UIModule.h"

using kel::test::session::Scene;
using kel::test::session::SessionShell;
using ui::views::ViewCommunication;
using Layer = ViewCommunication::Layer;

namespace {

// A module that notes when it is unloaded, and what of the session was still there.
class Probe : public ui::views::UIModule {
public:
    Probe(std::vector<std::string>& log, std::string name, ViewCommunication& screen)
        : _log(log), _name(std::move(name)), _screen(screen) {}
    void unload() override {
        if (!unloaded())
            _log.push_back(_name + (core::Kel::syncApp() ? " with the controller" : "") +
                           (_screen.quitButton()->parent() ? " under the bar" : ""));
        UIModule::unload();
    }

private:
    std::vector<std::string>& _log;
    std::string _name;
    ViewCommunication& _screen;
};

std::size_t subscribers(SessionShell& s, const char* object) { return s.media().sharedObject(object).subscribers().size(); }

}  // namespace

TEST(SessionHost, theContentLayersLieBottomUpUnderTheColumnAndTheBarAndFillTheAreaUnderTheBar) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    const double bar = screen->barHeight();
    EXPECT_GT(bar, 0);
    EXPECT_NEAR(Scene::worldBounds(*screen->topBar()).height, bar, 0.01);
    int below = -1;
    for (Layer l : {Layer::AppSharing, Layer::Documents, Layer::Board, Layer::Touch, Layer::Cameras}) {
        auto* layer = screen->layer(l);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->name(), ViewCommunication::layerName(l));
        EXPECT_EQ(Scene::depth(*layer), below + 1) << layer->name();
        below = Scene::depth(*layer);
        EXPECT_DOUBLE_EQ(layer->y(), bar);
    }
    EXPECT_GT(Scene::depth(*screen->sideColumn()), below);
    EXPECT_GT(Scene::depth(*screen->topBar()), Scene::depth(*screen->sideColumn()));
    EXPECT_DOUBLE_EQ(screen->sideColumn()->x(), 1280 - 300);
    EXPECT_DOUBLE_EQ(screen->sideColumn()->y(), bar);

    auto* touch = screen->touchSurface();
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->parent(), screen->layer(Layer::Touch));
    EXPECT_EQ(s.scene().all<base::ui::TouchSurface>().size(), 1u);
    EXPECT_DOUBLE_EQ(touch->width(), 1280);
    EXPECT_DOUBLE_EQ(touch->height(), 800 - bar);
    EXPECT_DOUBLE_EQ(screen->moduleArea().height(), 800 - bar);
    // The title is in the bar, with the quit button.
    EXPECT_EQ(screen->titleText()->parent(), screen->topBar());
    EXPECT_TRUE(s.scene().text("Comité de direction"));
}

TEST(SessionHost, theActivityAndChatObjectsAreConnectedOnceModulesExistAndAgainAfterAReconnection) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(kel::test::runUntil([&] { return subscribers(s, "slideSO") == 1 && subscribers(s, "chatSO") == 1; }));
    // The server drops the client; connecting again (as the reconnection will) makes it ready again.
    int readies = 0;
    platform::events::Lifetime life;
    life += s.sync()->subscribe(core::sync::events::KelSyncEvent::APP_READY, [&] { ++readies; });
    const auto me = s.sync()->myUser()->id();
    ASSERT_TRUE(s.control("drop", {{std::string("user"), std::to_string(me)}}));
    ASSERT_TRUE(kel::test::runUntil([&] { return s.sync()->state() == core::sync::KelSync::State::Lost; }));
    EXPECT_EQ(subscribers(s, "slideSO"), 0u);
    s.sync()->makeConnection();
    ASSERT_TRUE(kel::test::runUntil([&] { return readies == 1; }, 30000));
    EXPECT_EQ(s.screen(), screen);
    EXPECT_TRUE(kel::test::runUntil([&] { return subscribers(s, "slideSO") == 1 && subscribers(s, "chatSO") == 1; }))
        << subscribers(s, "slideSO") << " " << subscribers(s, "chatSO");
}

TEST(SessionHost, quittingUnloadsTheModulesFirstAndLeavesTheSession) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    std::vector<std::string> log;
    screen->layer(Layer::Cameras)->addChild(std::make_unique<Probe>(log, "cameras", *screen));
    screen->layer(Layer::Documents)->addChild(std::make_unique<Probe>(log, "documents", *screen));
    screen->sideColumn()->addChild(std::make_unique<Probe>(log, "panel", *screen));
    s.steps.tap(*screen->quitButton());
    EXPECT_TRUE(kel::test::runUntil([&] { return !s.screen() && !s.sync(); }, 10000));
    EXPECT_EQ(log, (std::vector<std::string>{"documents with the controller under the bar",
                                             "cameras with the controller under the bar",
                                             "panel with the controller under the bar"}));
    EXPECT_TRUE(kel::test::runUntil([&] { return s.media().present(s.room()).empty(); }, 10000));
}

// The guest of 1001, where the seed's script plays, with the texts reading as their keys.
TEST(SessionHost, aGuestEntersTheScriptedSessionAndTheTextsCanReadAsTheirKeys) {
    SessionShell s({.who = kel::test::session::Who::Guest, .activity = "1001", .keysAsTexts = true});
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(s.sync()->myUser());
    EXPECT_TRUE(s.scene().text("views.viewCommunication.quitBtn"));
    EXPECT_TRUE(s.scene().text("Réunion d'équipe & suivi")) << "the session's own title stays";
}

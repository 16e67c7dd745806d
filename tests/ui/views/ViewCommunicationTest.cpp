// The session screen as the host of the session views: alice in activity 1008 through the shell,
// kel-sim's media server on loopback.
#include <gtest/gtest.h>

#include <set>

#include "base/events/Events.h"
#include "base/ui/TouchSurface.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/users/UserCurrent.h"
#include "kel-sim/SlidePresenter.h"
#include "support/session/SessionShell.h"
#include "SessionOf.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/UIModule.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "base/ui/views/Views.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/views/Sync/ConnectionStatus.h"
#include "ui/views/Sync/ViewQuit.h"
#include "ui/views/Sync/ViewReconnection.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/participants/ParticipantItemUI.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/Sync/participants/ViewParticipants.h"

using kel::test::session::Scene;
using kel::test::session::SessionShell;
using ui::views::ViewCommunication;
using Layer = ViewCommunication::Layer;

namespace {

// A module that notes when it is unloaded, and what of the session was still there.
class Probe : public ui::views::UIModule {
public:
    // The log and the screen are held by reference: several probes write to one log in the order
    // they are unloaded, and each reads the screen as it is at that moment.
    Probe(std::vector<std::string>& log, std::string name, ViewCommunication& screen)
        : _log(log), _name(std::move(name)), _screen(screen) {}
    void unload() override {
        // The note is made before the base class unloads, and the check keeps a repeated call from
        // adding a second one. A full entry reads "cameras with the controller under the bar"; a
        // part is missing when the controller is gone or the quit button has no parent any more.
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

// A window holding a view of another type gives null, just as a missing window does, so one
// assertion at the caller covers both.
template <class V>
V* openView(ViewCommunication& screen, const std::string& id) {
    base::ui::windows::Window* w = screen.windows().get({}, id);
    return w && w->contents() ? dynamic_cast<V*>(w->contents()->activeView()) : nullptr;
}

// Asks the server's side of the shared object, so a test sees the subscriptions that really exist
// there and not what the client believes.
std::size_t subscribers(SessionShell& s, const char* object) {
    return s.media().sharedObject(object).subscribers().size();
}

}  // namespace

TEST(SessionHost, theContentLayersLieBottomUpUnderTheColumnAndTheBarAndFillTheAreaUnderTheBar) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    const double bar = screen->barHeight();
    EXPECT_GT(bar, 0);
    // All five layers are asked for, because the depths checked below must follow each other
    // without a gap and a layer that is not listed is left out of the stack.
    screen->showModules({Layer::AppSharing, Layer::Documents, Layer::Board, Layer::Touch, Layer::Cameras});
    EXPECT_NEAR(Scene::worldBounds(*screen->topBar()).height, bar, 0.01);
    // Starting from -1, the first layer must lie at depth 0 and each next one exactly one higher,
    // so Cameras ends at 4. The column, the bar and the quit button then only have to lie higher,
    // in that order.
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
    EXPECT_GT(Scene::depth(*screen->quitButton()), Scene::depth(*screen->topBar()));
    EXPECT_DOUBLE_EQ(screen->sideColumn()->x(), 0);
    EXPECT_DOUBLE_EQ(screen->sideColumn()->y(), bar);

    auto* touch = screen->touchSurface();
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->parent(), screen->layer(Layer::Touch));
    // The whole scene is searched, so a second touch surface anywhere else would fail here.
    EXPECT_EQ(s.scene().all<base::ui::TouchSurface>().size(), 1u);
    EXPECT_DOUBLE_EQ(touch->width(), 1280);
    // The stage is 1280 by 800 and the bar takes its height off the top: a bar of 60 would leave
    // 740.
    EXPECT_DOUBLE_EQ(touch->height(), 800 - bar);
    EXPECT_DOUBLE_EQ(screen->moduleArea().height(), 800 - bar);
}

TEST(SessionHost, theActivityAndChatObjectsAreConnectedOnceModulesExistAndAgainAfterAReconnection) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    // Exactly 1 is asked for, so a missing subscription and a doubled one both fail.
    ASSERT_TRUE(kel::test::runUntil([&] { return subscribers(s, "slideSO") == 1 && subscribers(s, "chatSO") == 1; }));
    // The server drops the client; connecting again (as the reconnection will) makes it ready again.
    int readies = 0;
    // Declared after the counter and so destroyed before it, since the callback writes to that
    // local variable.
    platform::events::Lifetime life;
    life += s.sync()->subscribe(core::sync::events::KelSyncEvent::APP_READY, [&] { ++readies; });
    const auto me = s.sync()->myUser()->id();
    ASSERT_TRUE(s.control("drop", {{std::string("user"), std::to_string(me)}}));
    ASSERT_TRUE(kel::test::runUntil([&] { return s.sync()->state() == core::sync::KelSync::State::Lost; }));
    // Seeing 0 here makes the later 1 proof of a new subscription rather than of the old one left
    // behind.
    EXPECT_EQ(subscribers(s, "slideSO"), 0u);
    // The test starts the connection itself instead of waiting for the screen to do it. The
    // counter was subscribed after the entry, so 1 means one new readiness.
    s.sync()->makeConnection();
    ASSERT_TRUE(kel::test::runUntil([&] { return readies == 1; }, 30000));
    // The screen has to live through the reconnection; a rebuilt one would have another address.
    EXPECT_EQ(s.screen(), screen);
    EXPECT_TRUE(kel::test::runUntil([&] { return subscribers(s, "slideSO") == 1 && subscribers(s, "chatSO") == 1; }))
        << subscribers(s, "slideSO") << " " << subscribers(s, "chatSO");
}

TEST(SessionHost, quittingUnloadsTheModulesFirstAndLeavesTheSession) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    std::vector<std::string> log;
    // Cameras is added before documents, yet the log below expects documents first: the unloading
    // follows the order of the layers on the screen, not the order in which the probes were added.
    screen->layer(Layer::Cameras)->addChild(std::make_unique<Probe>(log, "cameras", *screen));
    screen->layer(Layer::Documents)->addChild(std::make_unique<Probe>(log, "documents", *screen));
    screen->sideColumn()->addChild(std::make_unique<Probe>(log, "panel", *screen));
    s.steps.tap(*screen->quitButton());
    auto* quit = openView<ui::views::Sync::ViewQuit>(*screen, ViewCommunication::kQuitWindow);
    ASSERT_TRUE(quit);
    EXPECT_FALSE(quit->toActivity());
    kel::test::advance(1000);  // the window's opening
    s.steps.tap(*quit->quitButton());
    EXPECT_TRUE(kel::test::runUntil([&] { return !s.screen() && !s.sync(); }, 10000));
    // The whole list is compared once the session is gone, so a module that was skipped, unloaded
    // twice or unloaded after the controller or the bar would show.
    EXPECT_EQ(log, (std::vector<std::string>{"documents with the controller under the bar",
                                             "cameras with the controller under the bar",
                                             "panel with the controller under the bar"}));
    // The server learns of the departure later than the client tears down, hence a wait of its
    // own.
    EXPECT_TRUE(kel::test::runUntil([&] { return s.media().present(s.room()).empty(); }, 10000));
}

// The guest of 1001, where the seed's script plays (its presenter turning pages), with the texts
// reading as their keys.
TEST(SessionHost, aGuestEntersTheScriptedSessionWhoseTextsCanReadAsTheirKeysAndWhosePresenterTurnsPages) {
    SessionShell s({.who = kel::test::session::Who::Guest, .activity = "1001", .keysAsTexts = true});
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(s.sync()->myUser());
    // With keysAsTexts the quit button's text is its own key, so it can be searched for without
    // knowing a translation.
    EXPECT_TRUE(s.scene().text("views.viewCommunication.quitButton"));
    auto& presenter = s.media().presenter();
    // The document is tested before the page because there may be none until the script has
    // started; the next line also relies on it.
    ASSERT_TRUE(kel::test::runUntil([&] { return presenter.document() && presenter.page() == 2; }, 15000));
    EXPECT_EQ(presenter.document()->id, "201");
    // Counted from the moment page 2 was seen. A turn every five seconds leaves one second to
    // spare within 6000.
    EXPECT_TRUE(kel::test::runUntil([&] { return presenter.page() == 3; }, 6000)) << "five seconds later";
}

namespace {

// Alice in 1008 with the room type, her type there and the rights she is given at entry.
SessionShell::Options entryOf(unsigned roomType, unsigned userType, unsigned audioType = 6) {
    SessionShell::Options o = kel::test::session::sessionOf(roomType, userType, audioType);
    // Keeps the warnings opened at entry on the screen, so that the tests below can count them and
    // see them close.
    o.keepEntryWindows = true;
    return o;
}

std::vector<std::string> rightsRequested(SessionShell& s) {
    std::vector<std::string> out;
    // Each request becomes a text in the journal's order: a second argument "micro" with a true
    // third one gives "micro=true". A call with fewer than three arguments gives "?", which
    // matches no expected list, instead of reading past the end.
    for (const auto& c : s.media().journalOf("updateUserRight"))
        out.push_back(c.args.size() > 2 ? c.args[1].toString() + "=" + (c.args[2].truthy() ? "true" : "false") : "?");
    return out;
}

}  // namespace

// The bar by room type and entry role: which buttons, and where (the LED and the information and
// participants buttons from the left, the quit button and the device buttons from the right).
TEST(SessionBar, theButtonsFollowTheRoomTypeAndTheEntryRole) {
    // Room 1 gives the device and state buttons to both user types listed. Room 2 has no state
    // button, and its device buttons are for types 2 and 3 only.
    struct Case {
        unsigned room, user;
        bool devices, state;
    } cases[] = {{1, 3, true, true}, {1, 1, true, true}, {2, 3, true, false}, {2, 2, true, false}, {2, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room) + ", user type " + std::to_string(c.user));
        SessionShell s(entryOf(c.room, c.user));
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        // A button that does not belong in the bar is null rather than hidden, so the pointer
        // itself is compared.
        EXPECT_EQ(screen->cameraButton() != nullptr, c.devices);
        EXPECT_EQ(screen->microphoneButton() != nullptr, c.devices);
        EXPECT_EQ(screen->stateButton() != nullptr, c.state);
        ASSERT_TRUE(screen->connectionStatus() && screen->infoButton() && screen->participantsButton());
        const double bar = screen->barHeight(), w = screen->width();
        EXPECT_DOUBLE_EQ(screen->connectionStatus()->x(), 0);
        EXPECT_DOUBLE_EQ(screen->infoButton()->x(), screen->connectionStatus()->width());
        // Together with the y of 2 checked for the device buttons, a height of bar - 4 leaves a
        // margin of 2 above and below.
        EXPECT_DOUBLE_EQ(screen->infoButton()->height(), bar - 4);
        EXPECT_DOUBLE_EQ(screen->participantsButton()->x(),
                         screen->infoButton()->x() + screen->infoButton()->width() + 20);
        EXPECT_DOUBLE_EQ(screen->quitButton()->x() + screen->quitButton()->width(), w - 5);
        EXPECT_NEAR(screen->quitButton()->y() + screen->quitButton()->height() / 2, bar / 2, 0.5);
        // Walks leftwards from the quit button, each button ending 20 before the one to its right.
        // With a width of 1280 and buttons 40 wide, quit starts at 1235, the camera at 1175 and
        // the microphone at 1115.
        double left = screen->quitButton()->x();
        for (auto* b : {screen->cameraButton(), screen->microphoneButton(), screen->stateButton()}) {
            // A missing button leaves no gap, since the next one is measured against the last one
            // present.
            if (!b) continue;
            EXPECT_DOUBLE_EQ(b->x() + b->width() + 20, left);
            EXPECT_DOUBLE_EQ(b->y(), 2);
            left = b->x();
        }
        EXPECT_LT(Scene::depth(*screen->topBar()), Scene::depth(*screen->quitButton()));
        EXPECT_LT(Scene::depth(*screen->quitButton()), Scene::depth(*screen->participantsButton()));
        // The entry selects the participants tab, which shows the column.
        EXPECT_TRUE(screen->participantsButton()->selected());
        EXPECT_TRUE(screen->sideColumn()->visible());
    }
}

TEST(SessionBar, aRoleChangeDoesNotRebuildTheBar) {
    SessionShell::Options o = entryOf(2, 1);
    // This test looks at the bar only, so the windows of the entry need not stay.
    o.keepEntryWindows = false;
    SessionShell s(o);
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(s.control("role", {{"user", "101"}, {"type", "animateur"}}));
    // The new type must have reached the client before the buttons are checked. Type 3 in room 2
    // would have had both at entry, so their absence shows that the role at entry decides.
    ASSERT_TRUE(kel::test::runUntil([&] { return s.sync()->myUser()->type() == 3; }, 5000));
    EXPECT_FALSE(screen->cameraButton());
    EXPECT_FALSE(screen->microphoneButton());
}

// The entry's warnings and rights requests, as the server's journal has them.
TEST(SessionEntry, aLeaderWithoutRightsIsWarnedAndAsksForTheMicrophoneThenTheCamera) {
    // The rights held at entry are micro and camera, and answer says whether the server answers
    // requests. Only a missing right is asked for: the presenter who has the microphone sends just
    // "camera=true", and the participant of type 1 sends nothing. In these rows the role warning
    // goes with types 2 and 3, and the headset warning with audio 1.
    struct Case {
        const char* name;
        unsigned user, audio;
        bool micro, camera, answer;
        std::vector<std::string> requests;
        bool role, headset;
    } cases[] = {
        {"animator without rights, voice over IP", 3, 1, false, false, true, {"micro=true", "camera=true"}, true, true},
        {"presenter without the camera, no audio", 2, 6, true, false, true, {"camera=true"}, true, false},
        {"animator holding both", 3, 6, true, true, true, {}, true, false},
        {"participant without rights, voice over IP", 1, 1, false, false, true, {}, false, true},
        {"refused requests", 3, 6, false, false, false, {"micro=true", "camera=true"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionShell s(entryOf(1, c.user, c.audio));
        // Both server settings have to be made before entering, because the requests are sent
        // during the entry.
        s.media().setEntryRights(c.micro, c.camera);
        s.media().setAnswerRightsRequests(c.answer);
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        // A fixed delay rather than a condition: in the rows that expect no request there is no
        // event to wait for.
        kel::test::advance(500);
        EXPECT_EQ(rightsRequested(s), c.requests);
        // A negative index means that no such window is open; of two open windows, the higher
        // index lies on top.
        const int role = screen->windows().getIndex({}, "roleWarning");
        const int headset = screen->windows().getIndex({}, "headsetWarning");
        EXPECT_EQ(role >= 0, c.role);
        EXPECT_EQ(headset >= 0, c.headset);
        if (c.role && c.headset) EXPECT_GT(headset, role) << "the headset warning on top";
        // A refusal shows nothing more than the warnings.
        EXPECT_EQ(screen->windows().length(), std::size_t(c.role) + std::size_t(c.headset));
        // The microphone was not held at entry in the refused case, so it must still be missing
        // after the request.
        if (!c.answer) EXPECT_FALSE(s.sync()->myUser()->rights().microphone);
    }
}

TEST(SessionLayers, theSwitchStacksTheListedLayersInTheirOrderAndLeavesTheOthersOut) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    // Reads the children from the lowest up, so the result is the stacking order as seen on the
    // screen.
    const auto shown = [&] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < screen->numChildren(); ++i) {
            const std::string& n = screen->getChildAt(i).name();
            // Skipping what is invisible makes the list hold whether a layer left out is hidden or
            // taken off the screen.
            if (!screen->getChildAt(i).visible()) continue;
            // The length is tested first because size() - 5 would wrap around for a shorter name.
            if (n.size() > 5 && n.substr(n.size() - 5) == "Layer") out.push_back(n);
        }
        return out;
    };
    // Listed as Board then Documents but expected the other way round: the list chooses the
    // layers, while their order among themselves is fixed.
    screen->showModules({Layer::Board, Layer::Documents});
    EXPECT_EQ(shown(), (std::vector<std::string>{"documentsLayer", "boardLayer"}));
    EXPECT_EQ(&screen->getChildAt(0), screen->layer(Layer::Documents)) << "always the lowest children";
    screen->showModules({Layer::Cameras, Layer::Touch, Layer::AppSharing});
    EXPECT_EQ(shown(), (std::vector<std::string>{"appSharingLayer", "touchLayer", "camerasLayer"}));
    EXPECT_FALSE(screen->layerShown(Layer::Documents));
    // A layer left out must not come up over the column.
    EXPECT_LT(Scene::depth(*screen->layer(Layer::Documents)), Scene::depth(*screen->sideColumn()));
    // Documents and Board were out in the step before, so this also shows that they return to
    // their places under Touch.
    screen->showModules({Layer::Documents, Layer::Board, Layer::Touch, Layer::Cameras});
    EXPECT_EQ(shown(), (std::vector<std::string>{"documentsLayer", "boardLayer", "touchLayer", "camerasLayer"}));
}

// A lost connection: the pop-ups and windows go, the column and tab are unmarked, the
// reconnection window opens; back, "sendNewUser" goes once for the new connection, the panel is
// rebuilt at the next tap, and the user quits to the activities.
TEST(SessionLoss, theReconnectionWindowOpensAndTheNewConnectionSendsNewUserOnce) {
    // Room 1, user type 3 and audio 1 is a combination that opens warnings at entry, so there is
    // something to close when the connection is lost.
    SessionShell s(entryOf(1, 3, 1));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    // The first call is waited for before the drop, so that a count of 2 later means exactly one
    // more.
    ASSERT_TRUE(kel::test::runUntil([&] { return s.media().journalOf("sendNewUser").size() == 1; }, 10000));
    // Without an open window here, the later check that the entry's windows closed would prove
    // nothing.
    EXPECT_GE(screen->windows().length(), 1u);
    ASSERT_TRUE(s.media().drop(s.sync()->myUser()->id()));
    ASSERT_TRUE(kel::test::runUntil([&] { return s.sync()->state() == core::sync::KelSync::State::Lost; }));
    kel::test::advance(1000);
    std::vector<ui::views::Sync::ViewReconnection*> reconnections;
    // All windows are searched by the type of their view, so a second reconnection window would be
    // counted whatever its id.
    for (auto* w : screen->windows().instances())
        if (auto* v = w->contents() ? dynamic_cast<ui::views::Sync::ViewReconnection*>(w->contents()->activeView())
                                    : nullptr)
            reconnections.push_back(v);
    ASSERT_EQ(reconnections.size(), 1u);
    EXPECT_LT(screen->windows().getIndex({}, "roleWarning"), 0) << "the entry's windows closed";
    EXPECT_FALSE(screen->participantsButton()->selected());
    EXPECT_FALSE(screen->sideColumn()->visible());
    // Nothing in the test asks for the connection here; the reconnection has to bring it back by
    // itself.
    ASSERT_TRUE(kel::test::runUntil([&] { return s.sync()->isReady(); }, 30000));
    EXPECT_TRUE(kel::test::runUntil([&] { return s.media().journalOf("sendNewUser").size() == 2; }, 10000));
    // The count has already reached 2; the extra time lets a late duplicate show itself.
    kel::test::advance(5000);
    EXPECT_EQ(s.media().journalOf("sendNewUser").size(), 2u);
    // Being connected again does not select the tab. It takes the tap below to show the column and
    // rebuild the panel.
    EXPECT_FALSE(screen->participantsButton()->selected());
    s.steps.tap(*screen->participantsButton());
    EXPECT_TRUE(screen->sideColumn()->visible());
    EXPECT_NE(screen->sideColumn()->getChildByName("participantsPanel"), nullptr);

    // Then on to the activities.
    s.steps.tap(*screen->quitButton());
    kel::test::advance(1000);
    auto* quit = openView<ui::views::Sync::ViewQuit>(*screen, ViewCommunication::kQuitWindow);
    ASSERT_TRUE(quit);
    s.steps.tap(*quit->quitButton());
    EXPECT_TRUE(s.steps.until<ui::views::activities::ViewActivities>());
}

// The screen unloaded while a tile is zoomed, a row is held, the LED tints and the reconnection
// waits for its second: the registry keeps nothing of it, and nothing is sent afterwards.
TEST(SessionTeardown, aBusyScreenLeavesNothingInTheRegistryAndSendsNothingOnceUnloaded) {
    SessionShell s;
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    constexpr std::uint32_t kCarol = 103;
    ASSERT_TRUE(s.media().joinAccount("1008", "103"));
    ASSERT_TRUE(s.media().publishTestStream(kCarol));
    auto* strip = Scene(*screen).first<ui::views::Sync::cameras::CamerasModule>();
    ASSERT_TRUE(strip);
    // The zoom needs a tile, and the stream published for Carol supplies the only one.
    ASSERT_TRUE(kel::test::runUntil([&] { return strip->length() == 1; }, 10000));
    strip->zoom();
    ASSERT_TRUE(strip->zoomed());

    auto* panel = dynamic_cast<ui::views::Sync::participants::ParticipantsModule*>(
        screen->sideColumn()->getChildByName("participantsPanel"));
    ASSERT_TRUE(panel && panel->contents());
    auto* list = dynamic_cast<ui::views::Sync::participants::ViewParticipants*>(panel->contents()->activeView());
    ASSERT_TRUE(list);
    ASSERT_TRUE(kel::test::runUntil([&] { return list->item(kCarol) != nullptr; }, 10000));
    // The press takes scene coordinates, so the row's bounds are read in the world's frame and
    // their centre is used.
    const auto row = Scene::worldBounds(*list->item(kCarol)->background());
    // No release follows, so the row is still held when the connection drops and the screen is
    // unloaded.
    s.shell.inject->press(row.x + row.width / 2, row.y + row.height / 2);
    kel::test::advance(30);

    bool gone = false;
    // Waiting for the event itself fixes the moment of the loss, from which the next delay is
    // counted.
    auto heard = s.sync()->subscribe("KelSync.ConnectionLost", [&] { gone = true; });
    ASSERT_TRUE(s.media().drop(s.sync()->myUser()->id()));
    ASSERT_TRUE(kel::test::runUntil([&] { return gone; }));
    // Long enough for the reconnection window to open, yet within its one second of waiting: about
    // 700 are left when the screen is unloaded.
    kel::test::advance(300);
    ASSERT_EQ(screen->windows().length(), 1u);

    // The addresses are gathered while the tree can still be walked. After the unloading they
    // serve only as keys to compare and are not followed.
    std::set<const platform::events::EventDispatcher*> parts;
    for (auto* part : Scene(*screen).all()) parts.insert(part);
    // The windows are walked on their own as well; a part found both ways is kept once, as this is
    // a set.
    for (auto* w : screen->windows().instances())
        for (auto* part : Scene(*w).all()) parts.insert(part);
    // Taken before the unloading, so that a call sent by the unloading itself would count too.
    const std::size_t sent = s.media().journal().size();
    screen->unload();
    // An entry whose key is among the gathered parts is a listener still registered on something
    // of the unloaded screen.
    for (const auto& [dispatcher, record] : base::events::Events::getMap())
        EXPECT_EQ(parts.count(dispatcher), 0u) << base::events::Events::objectTrace(record.dispatcher);
    // Outlasts the pending second of the reconnection, so a timer that survived would have time to
    // fire and send something.
    kel::test::advance(5000);
    EXPECT_EQ(s.media().journal().size(), sent);
}

// The state and information pop-ups opened over a session screen in kel-sim, pointing at a top-bar
// button: what they mark and send, how they follow the local user, the figures' formats and the
// snapshots in both looks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/ui/mobile/ButtonMobileBack.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/display/TextField.h"
#include "support/Loop.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/Sync/SessionPopupArtwork.h"
#include "ui/views/Sync/ViewInfo.h"
#include "ui/views/Sync/ViewStates.h"

using core::sync::module::users::EUserState;
using kel::test::advance;
using kel::test::runUntil;
using kel::test::session::kLooks;
using kel::test::session::kPhone;
using kel::test::session::kTablet;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using kel::test::session::Who;
using ui::views::Sync::ViewInfo;
using ui::views::Sync::ViewStates;

namespace {

// The local user in these tests, the same number as the "101" passed to the control calls as text.
constexpr std::uint32_t kAlice = 101;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A figure is divided by 1024 and rounded: 511 gives 0.499 and so 0, 512 gives 0.5 and so 1, 1535
// gives 1.499 and so 1, 1536 gives 1.5 and so 2. Results below 1, negative ones included, read "<
// 1".
TEST(SessionPopupFigures, bandwidthIsRoundedHalfUpInKilobytesAndNonFiniteFiguresShowADash) {
    const struct {
        double value;
        const char* shown;
    } bandwidths[] = {{0, "< 1"},  {511, "< 1"},   {512, "1"},  {1535, "1"},       {1536, "2"},
                      {-700, "< 1"}, {1048576, "1024"}, {kNaN, "–"}, {INFINITY, "–"}, {-INFINITY, "–"}};
    for (const auto& c : bandwidths) EXPECT_EQ(ViewInfo::bandwidth(c.value), c.shown) << c.value;

    // Latencies are not rounded: 12.25 keeps its fraction, and 1e21 is written out in digits
    // instead of with an exponent.
    const struct {
        double value;
        const char* shown;
    } latencies[] = {{0, "0"}, {120, "120"}, {12.25, "12.25"}, {1e21, "1000000000000000000000"}, {kNaN, "–"}};
    for (const auto& c : latencies) EXPECT_EQ(ViewInfo::latency(c.value), c.shown) << c.value;
}

TEST(SessionPopupStates, buttonsAndStatesMapBothWaysAndAnythingElseIsNormal) {
    // In button order, spelled as the states' own keys. The loop reads one key per button, so a
    // new button needs an entry here.
    const char* keys[] = {"normal", "hand", "agree", "desagree", "understand", "notUnderstand", "away", "busy"};
    for (std::size_t k = 0; k < ViewStates::kButtons; ++k) {
        EXPECT_EQ(EUserState::toString(ViewStates::stateOf(k)), keys[k]);
        EXPECT_EQ(ViewStates::buttonOf(ViewStates::stateOf(k)), k);
    }
    // One past the last button index, 7. The two lines after it take numbers that no button stands
    // for, and they fall back to button 0, normal.
    EXPECT_EQ(ViewStates::stateOf(8), EUserState::NORMAL);
    EXPECT_EQ(ViewStates::buttonOf(0), 0u);
    EXPECT_EQ(ViewStates::buttonOf(9), 0u);
}

// Activity 1008 with telephone audio, so that the information page leads to the dial-in page.
SessionShell::Options byTelephone(Look look = kTablet) {
    // The seed is edited through the shell's setup, so the simulated server already has the
    // changed activity when the session is entered. The other activities keep their audio type.
    return {.look = look, .edit = [](kel::test::ShellHarness::Setup& setup) {
                setup.editSeed = [](kelsim::Seed& seed) {
                    for (auto& a : seed.activities)
                        if (a.id == "1008") a.audioType = 2;
                };
            }};
}

// Each test calls enter() first; the helpers below read `s` and `screen` without checking them.
// Changes from the server's side go through control(), the user's own through tap(), and the tests
// then wait until the effect can be seen.
class SessionPopups : public ::testing::Test {
protected:
    void enter(SessionShell::Options options = {}) {
        // A further call replaces the whole shell, which makes views and windows obtained before
        // it invalid.
        s = std::make_unique<SessionShell>(std::move(options));
        screen = s->enter();
        ASSERT_TRUE(screen);
    }
    // Opens the pop-up at the state button and lets it settle before fetching its view. The result
    // is null if the active view is of another class. The view belongs to that one pop-up, so it
    // is fetched again after each reopening.
    ViewStates* states() {
        auto& window = ViewStates::open(*screen, *screen->stateButton());
        advance(1000);
        return dynamic_cast<ViewStates*>(window.contents()->activeView());
    }
    ViewInfo* info() {
        auto& window = ViewInfo::open(*screen, *screen->infoButton());
        advance(1000);
        return dynamic_cast<ViewInfo*>(window.contents()->activeView());
    }
    // Counts what is open on the screen itself; 0 is the sign that a pop-up has closed.
    std::size_t popups() const { return screen->popups().length(); }
    // The state as the client holds it, which changes only once the server has reported it; what
    // was asked for is in sentStates().
    std::uint32_t myState() const { return s->sync()->myUser()->state(); }
    // Reads from the media journal what the local user has asked for, oldest first. Calls of other
    // users and calls without arguments are left out, so the size counts this user's requests.
    std::vector<std::string> sentStates() const {
        std::vector<std::string> sent;
        for (const auto& call : s->media().journalOf("changeUserState"))
            if (call.user == kAlice && !call.args.empty()) sent.push_back(call.args[0].toString());
        return sent;
    }
    bool control(const std::string& name, const std::multimap<std::string, std::string>& params) {
        return s->control(name, params);
    }
    std::string text(const std::string& key) const { return s->shell.app->texts().getText(key); }
    void tap(const platform::display::DisplayObject& node) { s->shell.inject->click(node); }

    std::unique_ptr<SessionShell> s;
    // Points into the session held by `s`, so it must not be used between s.reset() and the next
    // enter().
    ui::views::ViewCommunication* screen = nullptr;
};

TEST_F(SessionPopups, aTapAsksForTheStateOrForNormalOnTheCurrentOneClosesAndChangesNothingItself) {
    enter();
    // Comes from the server's side, so nothing is added to sentStates(): the first tap below
    // brings its size to 1.
    ASSERT_TRUE(control("state", {{"user", "101"}, {"state", "away"}}));
    ASSERT_TRUE(runUntil([&] { return myState() == EUserState::AWAY; }));

    ViewStates* view = states();
    ASSERT_TRUE(view);
    auto* away = view->button(ViewStates::buttonOf(EUserState::AWAY));
    for (std::size_t k = 0; k < ViewStates::kButtons; ++k) {
        // Compared for each button, so exactly one is marked; the marked one stays enabled because
        // a tap on it has a meaning of its own.
        EXPECT_EQ(view->button(k)->selected(), view->button(k) == away) << k;
        EXPECT_EQ(view->button(k)->emphasized(), view->button(k) == away) << k;
        EXPECT_TRUE(view->button(k)->enabled()) << k;
    }

    // Busy: sent; the local state waits for the server.
    tap(*view->button(ViewStates::buttonOf(EUserState::BUSY)));
    EXPECT_EQ(myState(), EUserState::AWAY);
    ASSERT_TRUE(runUntil([&] { return sentStates().size() == 1; }));
    EXPECT_EQ(sentStates().back(), "busy");
    // The pop-up closes by itself after the tap; the new state arrives separately and is awaited
    // on the next line.
    ASSERT_TRUE(runUntil([&] { return popups() == 0; }));
    ASSERT_TRUE(runUntil([&] { return myState() == EUserState::BUSY; }));

    // The current one: normal.
    view = states();
    // This is a new view: the earlier one went with its pop-up.
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->button(ViewStates::buttonOf(EUserState::BUSY))->selected());
    tap(*view->button(ViewStates::buttonOf(EUserState::BUSY)));
    // The count shows that a second request went out for the same button; its content, "normal",
    // shows that the tap took the state back.
    ASSERT_TRUE(runUntil([&] { return sentStates().size() == 2; }));
    EXPECT_EQ(sentStates().back(), "normal");
    ASSERT_TRUE(runUntil([&] { return popups() == 0; }));
    ASSERT_TRUE(runUntil([&] { return myState() == EUserState::NORMAL; }));

    // Normal is marked, and a tap on it asks for normal again.
    view = states();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->button(0)->selected());
    tap(*view->button(0));
    // The last request was already "normal", so only the count going from 2 to 3 proves that this
    // tap sent one too.
    ASSERT_TRUE(runUntil([&] { return sentStates().size() == 3; }));
    EXPECT_EQ(sentStates().back(), "normal");
}

TEST_F(SessionPopups, theMarkFollowsTheServersChangeWhileOpen) {
    enter();
    ViewStates* view = states();
    ASSERT_TRUE(view);
    // A fresh session starts in the normal state, which is button 0.
    EXPECT_TRUE(view->button(0)->selected());
    ASSERT_TRUE(control("hand", {{"user", "101"}}));
    ASSERT_TRUE(runUntil([&] { return myState() == EUserState::HAND_UP; }));
    auto* hand = view->button(ViewStates::buttonOf(EUserState::HAND_UP));
    // All the buttons are checked, so the mark must have left normal as well as reached the raised
    // hand.
    for (std::size_t k = 0; k < ViewStates::kButtons; ++k) {
        EXPECT_EQ(view->button(k)->selected(), view->button(k) == hand) << k;
        EXPECT_EQ(view->button(k)->emphasized(), view->button(k) == hand) << k;
    }
    // A change from the server neither closes the pop-up nor sends anything back, unlike a tap.
    EXPECT_EQ(popups(), 1u);
    EXPECT_TRUE(sentStates().empty());
}

TEST_F(SessionPopups, phonesShowTwoColumnsOfFourAndTabletsOneColumnAsWideAsTheView) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        // The look is fixed when the shell is built, so each one needs a session of its own.
        enter({.look = look});
        ViewStates* view = states();
        ASSERT_TRUE(view);
        const auto* first = view->button(0);
        // With four buttons to a column, index 4 is the top of the second column on the phone,
        // level with index 0, and index 7 is level with index 3. On the tablet both are further
        // down the single column.
        const auto* fifth = view->button(4);
        const auto* last = view->button(7);
        if (look.device == kPhone.device) {
            EXPECT_DOUBLE_EQ(first->width(), ViewStates::kStyle.phoneButtonWidth);
            EXPECT_GT(fifth->x(), first->x() + first->width());
            EXPECT_DOUBLE_EQ(fifth->y(), first->y());
            EXPECT_DOUBLE_EQ(last->y(), view->button(3)->y());
        } else {
            EXPECT_DOUBLE_EQ(first->width(), view->width());
            EXPECT_DOUBLE_EQ(fifth->x(), 0);
            EXPECT_GT(last->y(), view->button(6)->y());
        }
        // Neighbours may not overlap: each button starts below the one before it or to its right.
        // On the phone, button 4 is higher than button 3 and passes by its x alone.
        for (std::size_t k = 1; k < ViewStates::kButtons; ++k) {
            const auto* a = view->button(k - 1);
            const auto* b = view->button(k);
            EXPECT_TRUE(b->y() >= a->y() + a->height() || b->x() >= a->x() + a->width()) << k;
        }
        EXPECT_TRUE(s->matches("ui/views/Sync/references/states-popup"));
        // Takes this session down before the next look is set up; the views obtained above go with
        // it.
        s.reset();
    }
}

TEST_F(SessionPopups, theInformationPageShowsAndFollowsTheFiguresTheStatusAndTheRecording) {
    enter(byTelephone());
    // By the rounding of bandwidths, 1536 in shows as 2 and 511 out as "< 1"; the ping of 120
    // shows unchanged.
    ASSERT_TRUE(control("stats", {{"user", "101"}, {"in", "1536"}, {"out", "511"}, {"ping", "120"}}));
    // The ping serves as the sign that the whole set of figures has reached the client, before the
    // page is opened.
    ASSERT_TRUE(runUntil([&] { return s->sync()->myUser()->stats().ping_rtt == 120; }));
    ViewInfo* view = info();
    ASSERT_TRUE(view);
    const std::string good = text("views.viewCommunication.infoPopup.connection.state_good");
    // The title is looked for within the text, which may hold more than the status; its colour can
    // only be seen in the HTML.
    EXPECT_NE(view->connectionText()->text().find(good), std::string::npos);
    EXPECT_NE(view->connectionText()->htmlText().find("80C334"), std::string::npos) << view->connectionText()->htmlText();
    const std::string figures = view->figuresText()->text();
    EXPECT_NE(figures.find("2"), std::string::npos) << figures;
    EXPECT_NE(figures.find("< 1"), std::string::npos) << figures;
    EXPECT_NE(figures.find("120"), std::string::npos) << figures;
    EXPECT_TRUE(dynamic_cast<ui::views::Sync::IconRecordOff*>(view->recordIcon()));
    EXPECT_TRUE(dynamic_cast<ui::views::Sync::IconCasque*>(view->audioIcon()));
    // A telephone session: the dial-in button, the version 7 below it.
    ASSERT_TRUE(view->phoneButton());
    EXPECT_DOUBLE_EQ(view->versionText()->y(),
                     view->phoneButton()->y() + view->phoneButton()->height() + ViewInfo::kStyle.versionGap);

    // Within the status: only the figures change.
    const std::string title = view->connectionText()->htmlText();
    // A ping of 130.5 stays within the good status, so the title's HTML must remain identical
    // while the figures change. The outgoing figure is not a number and shows a dash.
    ASSERT_TRUE(control("stats", {{"user", "101"}, {"in", "512"}, {"out", "nan"}, {"ping", "130.5"}}));
    // Waits on the page's own text, not on the user's figures, since it is the open page that has
    // to follow.
    ASSERT_TRUE(runUntil([&] { return view->figuresText()->text().find("130.5") != std::string::npos; }));
    EXPECT_NE(view->figuresText()->text().find("–"), std::string::npos) << view->figuresText()->text();
    EXPECT_EQ(view->connectionText()->htmlText(), title);

    // Across a boundary: the title too, in its colour.
    ASSERT_TRUE(control("stats", {{"user", "101"}, {"in", "512"}, {"out", "512"}, {"ping", "1200"}}));
    // A ping of 1200 lies in the poor status, so the title's wording and its colour both change.
    ASSERT_TRUE(runUntil([&] { return view->figuresText()->text().find("1200") != std::string::npos; }));
    EXPECT_NE(view->connectionText()->text().find(text("views.viewCommunication.infoPopup.connection.state_poor")),
              std::string::npos);
    EXPECT_NE(view->connectionText()->htmlText().find("F14343"), std::string::npos);
    // The figures are placed from the height of the title's text, so they have to be laid out
    // again when the title changes.
    EXPECT_DOUBLE_EQ(view->figuresText()->y(), view->connectionText()->y() + view->connectionText()->textHeight() +
                                                   ViewInfo::kStyle.titleGap);

    ASSERT_TRUE(control("recording", {{"activity", "1008"}, {"active", "1"}}));
    // The icon is replaced by one of another class, so it is fetched anew on each pass of the wait
    // and not kept in a variable.
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<ui::views::Sync::IconRecordOn*>(view->recordIcon()) != nullptr; }));
    EXPECT_NE(view->recordText()->text().find(text("views.viewCommunication.infoPopup.record.on")), std::string::npos);
    EXPECT_NE(view->recordText()->htmlText().find("80C334"), std::string::npos);

    // Initialised again: one set of rows, current values.
    const std::size_t children = view->numChildren();
    // Repeats the initialisation on a view that already has its rows. An equal number of children
    // shows that the old rows were replaced, not added to.
    view->init(view->settings());
    EXPECT_EQ(view->numChildren(), children);
    EXPECT_NE(view->figuresText()->text().find("1200"), std::string::npos);
    EXPECT_TRUE(dynamic_cast<ui::views::Sync::IconRecordOn*>(view->recordIcon()));
}

// Stands for the dial-in page behind the telephone button.
class StandInPhonePage : public base::ui::views::View {
public:
    using View::View;
};

TEST_F(SessionPopups, theTelephoneButtonLeadsToItsPageAndBackToOneSetOfCurrentRows) {
    struct Page {
        base::ui::views::ViewClass before = ViewInfo::phonePage();
        Page() { ViewInfo::phonePage() = base::ui::views::ViewClass::of<StandInPhonePage>(); }
        ~Page() { ViewInfo::phonePage() = before; }
    } page;
    enter(byTelephone());
    ViewInfo* view = info();
    ASSERT_TRUE(view && view->phoneButton());
    auto* window = dynamic_cast<base::ui::mobile::WindowMobilePop*>(view->parentWindow());
    ASSERT_TRUE(window);
    // The first page has no close button. It appears on the dial-in page, where a tap on it leads
    // back instead of closing the pop-up.
    EXPECT_FALSE(window->closeButtonShown());
    const std::size_t children = view->numChildren();

    tap(*view->phoneButton());
    advance(1000);
    EXPECT_TRUE(dynamic_cast<StandInPhonePage*>(window->contents()->activeView()));
    ASSERT_TRUE(window->closeButtonShown());
    // The figures change while the information page is out of sight, so the 700 found after the
    // return shows that the page was brought up to date.
    ASSERT_TRUE(control("stats", {{"user", "101"}, {"in", "0"}, {"out", "0"}, {"ping", "700"}}));
    ASSERT_TRUE(runUntil([&] { return s->sync()->myUser()->stats().ping_rtt == 700; }));

    tap(*window->closeButton());
    advance(1000);
    // The same view object comes back, so the pointer taken at the start is still good and its
    // children can be compared with the earlier count.
    EXPECT_EQ(window->contents()->activeView(), view);
    EXPECT_FALSE(window->closeButtonShown());
    EXPECT_EQ(view->numChildren(), children);
    EXPECT_NE(view->figuresText()->text().find("700"), std::string::npos) << view->figuresText()->text();
    // The dial-in page is not kept once it has been left.
    EXPECT_EQ(window->contents()->get(base::ui::views::ViewClass::of<StandInPhonePage>()), nullptr);
    EXPECT_EQ(popups(), 1u);
}

TEST_F(SessionPopups, goingOntoTheTelephoneClosesThePopUp) {
    enter(byTelephone());
    ViewInfo* view = info();
    ASSERT_TRUE(view);
    ASSERT_TRUE(control("phone", {{"user", "101"}, {"using", "1"}}));
    ASSERT_TRUE(runUntil([&] { return s->sync()->myUser()->usingPhone(); }));
    // Only the change onto the telephone closes the pop-up; no tap is involved.
    ASSERT_TRUE(runUntil([&] { return popups() == 0; }));
    // Opened on the telephone: the telephone row.
    view = info();
    // A second pop-up, opened while the telephone is already in use: that state alone does not
    // close it.
    ASSERT_TRUE(view);
    EXPECT_TRUE(dynamic_cast<ui::views::Sync::IconVOPhone*>(view->audioIcon()));
    EXPECT_NE(view->audioText()->text().find(text("views.viewCommunication.infoPopup.audio.phone")), std::string::npos);
    // Leaving the telephone keeps it open.
    ASSERT_TRUE(control("phone", {{"user", "101"}, {"using", "0"}}));
    ASSERT_TRUE(runUntil([&] { return !s->sync()->myUser()->usingPhone(); }));
    // Gives a close time to happen, so the count below shows that the pop-up really stays.
    advance(1000);
    EXPECT_EQ(popups(), 1u);
}

TEST_F(SessionPopups, aVoiceOverIpSessionHasNoTelephoneButtonAndTheVersionSitsUnderTheAudioRow) {
    // Enters another activity with the seed left as it is, so the change to telephone audio does
    // not apply here.
    enter({.who = Who::Guest, .activity = "1001"});
    ViewInfo* view = info();
    ASSERT_TRUE(view);
    // Without the button the version is placed from the audio icon's lower edge, with the same gap
    // as below the button.
    EXPECT_FALSE(view->phoneButton());
    EXPECT_DOUBLE_EQ(view->versionText()->y(),
                     view->audioIcon()->y() + view->audioIcon()->height() + ViewInfo::kStyle.versionGap);
}

TEST_F(SessionPopups, informationSnapshots) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        enter(byTelephone(look));
        // Gives round figures in the picture: 40960 / 1024 is 40 and 307200 / 1024 is 300.
        ASSERT_TRUE(control("stats", {{"user", "101"}, {"in", "40960"}, {"out", "307200"}, {"ping", "620"}}));
        // The figures have to be in place before the page opens, or the picture could show earlier
        // ones.
        ASSERT_TRUE(runUntil([&] { return s->sync()->myUser()->stats().ping_rtt == 620; }));
        ASSERT_TRUE(info());
        EXPECT_TRUE(s->matches("ui/views/Sync/references/info-popup"));
        s.reset();
    }
}

}  // namespace

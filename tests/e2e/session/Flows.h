#pragma once

// The driving steps the session flows share: what the user taps and reads, and the checks that
// hold after a return from a cut connection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sync/KelSync.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "e2e/session/E2eSession.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/views/Sync/participants/ChatMessageCount.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/views/ViewCommunication.h"

namespace kel::test::e2e {

constexpr std::uint32_t kBob = 102;
constexpr std::uint32_t kCarol = 103;

inline ui::views::Sync::participants::ChatMessageCount* badgeOf(ui::views::ViewCommunication& screen) {
    return dynamic_cast<ui::views::Sync::participants::ChatMessageCount*>(
        screen.participantsButton()->getChildByName("unreadBadge"));
}

inline platform::display::DisplayObject* panelOf(ui::views::ViewCommunication& screen) {
    return screen.sideColumn()->getChildByName("participantsPanel");
}

inline ui::views::Sync::surveys::ViewSurveyVote* voteOf(ui::views::ViewCommunication& screen) {
    auto* w = screen.windows().get({}, ui::views::Sync::surveys::ViewSurveyVote::kWindowId);
    return w && w->opened() && w->contents()
               ? dynamic_cast<ui::views::Sync::surveys::ViewSurveyVote*>(w->contents()->activeView())
               : nullptr;
}

// kel-sim opens a poll in the user's activity, the user answers it with the vote button; true
// when the vote is in the journal and the window has gone with its veil.
inline bool answerPoll(E2eSession& e, const std::string& id) {
    auto* screen = e.screen();
    const std::size_t votes = e.sim.count("sendSurveyVote", e.me());
    if (!e.sim.control("poll", {{"activity", e.options().activity}, {"id", id}, {"question", "On continue ?"},
                                {"type", "Confirmation"}, {"by", std::to_string(kCarol)}}))
        return false;
    if (!e.until([&] { return voteOf(*screen) != nullptr; })) return false;
    e.wait(1000);  // the window's opening slide
    e.tap(*voteOf(*screen)->voteButton());
    return e.until([&] { return e.sim.count("sendSurveyVote", e.me()) == votes + 1 && !voteOf(*screen) && e.settled(); });
}

// Carol writes `n` messages while the panel is hidden; true when the tab's badge counts them.
inline bool readUnread(E2eSession& e, int n) {
    auto* screen = e.screen();
    if (screen->participantsButton()->selected()) e.tap(*screen->participantsButton());
    auto* badge = badgeOf(*screen);
    if (!badge) return false;
    const int before = badge->shown() ? badge->messageCount() : 0;
    if (!e.until([&] { return e.sync()->chatSharedObject() && e.sync()->chatSharedObject()->get("messageCount").isNumber(); }))
        return false;
    for (int i = 0; i < n; ++i)
        if (!e.sim.control("chat", {{"user", std::to_string(kCarol)}, {"text", "Message " + std::to_string(i + 1)}}))
            return false;
    return e.until([&] { return badge->shown() && badge->messageCount() == before + n; });
}

// What the last pointer event was over, with its parents.
inline std::string under(E2eSession& e) {
    std::string path;
    for (auto* o = e.shell.input->overTarget(); o; o = o->parent())
        path = (o->name().empty() ? typeid(*o).name() : o->name()) + (path.empty() ? "" : " > " + path);
    return path;
}

// The panel comes back at the tab's tap.
inline bool panelAtTap(E2eSession& e) {
    auto* screen = e.screen();
    if (screen->participantsButton()->selected()) return panelOf(*screen) != nullptr;
    e.tap(*screen->participantsButton());
    const bool shown = e.until([&] { return panelOf(*screen) != nullptr && screen->sideColumn()->visible(); });
    if (!shown)
        ADD_FAILURE() << "tab " << (screen->participantsButton()->selected() ? "selected" : "not selected")
                      << ", panel " << (panelOf(*screen) ? "built" : "none") << ", column "
                      << (screen->sideColumn()->visible() ? "shown" : "hidden") << ", windows "
                      << e.steps.openWindows() << ", under the tap " << under(e) << ", screen "
                      << (screen->locked() ? "locked" : "unlocked") << ", " << screen->windows().length()
                      << " windows listed, " << screen->popups().length() << " pop-ups, the app's screen "
                      << (e.steps.active() && dynamic_cast<base::ui::views::ViewExtended*>(e.steps.active()) &&
                                  dynamic_cast<base::ui::views::ViewExtended*>(e.steps.active())->locked()
                              ? "locked"
                              : "unlocked");
    return shown;
}

// One "sendNewUser" from the user for each of its connections.
inline void expectOneNewUserPerConnection(E2eSession& e) {
    EXPECT_TRUE(e.until([&] { return e.sim.count("sendNewUser", e.me()) == e.sim.count("connect", e.me()); }))
        << e.sim.count("sendNewUser", e.me()) << " sendNewUser for " << e.sim.count("connect", e.me())
        << " connections";
}

// kel-sim lets an account into the session's activity.
inline bool join(E2eSession& e, std::uint32_t account) {
    return e.sim.control("join", {{"activity", e.options().activity}, {"account", std::to_string(account)}});
}

// Runs a flow in both looks, once straight and once with the connection cut at its middle step:
// `flow(e, cut)` starts in the entered session, its entry windows closed, the `joiners` in.
template <class Flow>
void eachLookAndCut(E2eSession::Options options, const std::vector<std::uint32_t>& joiners, Flow flow) {
    for (const Look& look : kLooks)
        for (bool cut : {false, true}) {
            SCOPED_TRACE(std::string(look.name) + (cut ? " cut" : ""));
            options.look = look;
            E2eSession e(options);
            for (std::uint32_t account : joiners) ASSERT_TRUE(join(e, account));
            ASSERT_TRUE(e.enter());
            e.closeWindows();
            flow(e, cut);
        }
}

// After a return from a cut connection: polls, chat and the panel work, one "sendNewUser" per
// connection.
inline void expectWorkingAfterReturn(E2eSession& e, const std::string& pollId) {
    SCOPED_TRACE("after the return");
    expectOneNewUserPerConnection(e);
    EXPECT_FALSE(panelOf(*e.screen())) << "the panel waits for the tab";
    EXPECT_TRUE(answerPoll(e, pollId));
    EXPECT_TRUE(readUnread(e, 1));
    EXPECT_TRUE(panelAtTap(e));
}

}  // namespace kel::test::e2e

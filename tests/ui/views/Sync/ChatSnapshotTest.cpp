#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/mobile/TextInputMobile.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/survey/Survey.h"
#include "kel-sim/SimPoll.h"
#include "platform/host/Host.h"
#include "support/Snapshot.h"
#include "ui/lists/ListBox.h"
#include "ui/views/Sync/ChatSession.h"
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/settings/ViewChatSettings.h"
#include "ui/windows/WindowSettings.h"

using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using kel::test::runUntil;
using kel::test::chatview::kAlice;
using kel::test::chatview::kBob;
using kel::test::chatview::kCarol;
using platform::Value;
using ui::views::Sync::ViewChat;
using ui::views::Sync::surveys::ViewSurveyVote;
using ui::views::settings::ViewChatSettings;
using Device = platform::host::HostSettings::Device;

namespace {

struct Look {
    const char* name;
    Device device;
    int height;
} const kLooks[] = {{"tablet", Device::Tablet, 560}, {"phone", Device::Phone, 480}};

// The chat and the vote window over the app's background, in both looks, with times shown in UTC.
class ChatSnapshotTest : public kel::test::chatview::ChatSession {
protected:
    ChatSnapshotTest() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void look(const Look& l, int width, int height) {
        platform::host::HostSettings s;
        s.device = l.device;
        platform::host::Host::get().configure(s);
        stage.setSize(width, height);
        stage.addChild(std::make_unique<ui::views::ViewBackground>());
    }
    static std::shared_ptr<ChatEntry> entry(std::uint32_t sender, std::string name, std::string text, double minute) {
        auto e = std::make_shared<ChatEntry>();
        e->setSenderID(sender);
        e->setSenderName(std::move(name));
        e->setMessage(std::move(text));
        e->setDate(1767258000000.0 + minute * 60000);
        e->setReceiver(Value::array({Value::object({{"uID", Value(kAlice)}, {"name", Value("Alice Tremblay")}})}));
        return e;
    }
};

}  // namespace

TEST_F(ChatSnapshotTest, aPublicConversationAndTheNotice) {
    ASSERT_TRUE(media().joinAccount("1008", "102"));
    for (const Look& l : kLooks) {
        SCOPED_TRACE(l.name);
        look(l, 300, l.height);
        enter();
        ChatEvent batch(ChatEvent::CHAT_ENTRY,
                        {entry(kBob, "Bob", "Bonjour à tous ! Est-ce que vous m'entendez bien ?", 0),
                         entry(kAlice, "Alice Tremblay", "Oui, très bien. On commence dans deux minutes.", 1),
                         entry(kBob, "Bob", "Parfait, merci.", 3)});
        (void)session().chatSharedObject()->fire(batch);
        chat().setPublicChatPermitted(true);
        auto& v = *static_cast<ViewChat*>(panel(l.height).show(
            base::ui::views::ViewClass::of<ViewChat>(), std::make_shared<ViewChatSettings>(nullptr, "Everyone", EChatGroup::ALL)));
        frames(40);
        EXPECT_TRUE(kel::test::matchesReference(stage, std::string("ui/views/Sync/references/chat-public-") + l.name + ".png"));
        chat().setPublicChatPermitted(false);
        frames(10);
        EXPECT_FALSE(v.inputShown());
        EXPECT_TRUE(kel::test::matchesReference(stage, std::string("ui/views/Sync/references/chat-notice-") + l.name + ".png"));
        panel().unload();
        resetPanel();
        shell.kel().stopSync();
        frames(2);
        runUntil([] { return media().present(media().roomOf("1008")).empty(); }, 5000);
        stage.removeChildren();
    }
}

TEST_F(ChatSnapshotTest, theVoteWindowForAListAndForAConfirmation) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    int n = 0;
    for (const Look& l : kLooks) {
        SCOPED_TRACE(l.name);
        look(l, 800, l.height);
        enter();
        auto* screen = static_cast<base::ui::mobile::ViewMobile*>(
            panel(l.height, 800).show(base::ui::views::ViewClass::of<base::ui::mobile::ViewMobile>()));
        for (const auto& [type, answers, name] :
             {std::tuple("MultipleChoices", std::vector<std::string>{"Salle A", "Salle B", "Salle C"}, "list"),
              std::tuple("Confirmation", std::vector<std::string>{}, "confirmation")}) {
            kelsim::SimPoll poll;
            poll.id = "snap-" + std::to_string(++n);
            poll.author = kCarol;
            poll.question = "Dans quelle salle voulez-vous continuer l'atelier cet après-midi ?";
            poll.type = type;
            poll.answers = answers;
            ASSERT_TRUE(media().openPoll(room(), poll));
            ASSERT_TRUE(runUntil([&] { return session().survey()->voteOpened() && session().survey()->id() == poll.id; }));
            screen->windows().open(base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobile>(),
                                   ViewSurveyVote::windowRecord(shell.texts(), *session().survey()),
                                   ViewSurveyVote::kWindowId);
            frames(40);
            EXPECT_TRUE(kel::test::matchesReference(
                stage, std::string("ui/views/Sync/references/vote-") + name + "-" + l.name + ".png"));
            screen->windows().closeAll(true);
            frames(20);
        }
        panel().unload();
        resetPanel();
        shell.kel().stopSync();
        frames(2);
        runUntil([] { return media().present(media().roomOf("1008")).empty(); }, 5000);
        stage.removeChildren();
    }
}

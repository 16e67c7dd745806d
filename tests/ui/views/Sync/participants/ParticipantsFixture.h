/*
 * Builds the users, activity and chat models of a session in memory and puts the participants list
 * over them. A test usually calls join() for the people it needs, then show(), and then the
 * helpers that fire events: user changes go through producer and chat messages through chatSO. The
 * models pass the changes on to the list, which the test reads through row(), order() and count().
 * Conversations the list asks for are recorded in opened instead of being shown. The fixture owns
 * the models while the session holds plain pointers to them, so the view must be unloaded before
 * they are.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/views/ScreenContext.h"
#include "base/ui/views/Views.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "platform/events/EventDispatcher.h"
#include "ui/views/Sync/participants/ParticipantItemUI.h"
#include "ui/views/Sync/participants/ParticipantsSession.h"
#include "ui/views/Sync/participants/ViewParticipants.h"
#include "ui/views/Sync/participants/ViewParticipantsSettings.h"
#include "ui/views/activities/LanguageScope.h"

namespace kel::test::participants {

using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using core::sync::module::users::EUserState;
using core::sync::module::users::EUserType;
using core::sync::module::users::User;
using core::sync::module::users::UsersDataEvent;
using ui::views::Sync::participants::Conversation;
using ui::views::Sync::participants::ParticipantItemUI;
using ui::views::Sync::participants::ParticipantsSession;
using ui::views::Sync::participants::ViewParticipants;
using ui::views::Sync::participants::ViewParticipantsSettings;
using Ids = std::vector<std::uint32_t>;

// The local user's id, which must differ from the ids tests give to others, such as 20 and 21.
constexpr std::uint32_t kMe = 10;

// The fields with defaults come last, so a test can write {20, "Ana", "Abel"} and get an ordinary
// participant in the normal state without picture or phone.
struct Person {
    std::uint32_t id;
    std::string first, last;
    std::uint32_t type = EUserType::PARTICIPANT;
    std::uint32_t state = EUserState::NORMAL;
    std::string picture;
    bool phone = false;
};

inline std::unique_ptr<User> record(const Person& p) {
    auto u = std::make_unique<User>();
    u->setId(p.id);
    u->setFirstName(p.first);
    u->setLastName(p.last);
    u->setType(p.type);
    u->setState(p.state);
    u->setPictureURL(p.picture);
    u->setUsingPhone(p.phone);
    return u;
}

// The session models of a live session without a server: the users model (the local user Mia
// Moi, 10, first) fed through a producer as the controller feeds it, the live activity over it,
// the chat model fed by a stand-in of its shared object, and the conversations the list opens.
class ParticipantsFixture : public ScreenFixture {
public:
    // The models are built in order of dependence. Users takes the local record and starts
    // listening to producer, then the activity and the chat are made over it. The type of the
    // local user is fixed here, so a test that needs a presenter passes it from its own
    // constructor.
    explicit ParticipantsFixture(std::uint32_t myType = EUserType::PARTICIPANT) {
        auto me = std::make_unique<core::sync::module::users::UserCurrent>();
        me->setId(kMe);
        me->setFirstName("Mia");
        me->setLastName("Moi");
        me->setType(myType);
        core::sync::module::users::Users::Records records;
        records.push_back(std::move(me));
        users = std::make_unique<core::sync::module::users::Users>(std::move(records), kMe);
        users->addDataSource(&producer);
        activity = std::make_unique<core::sync::activity::Activity>(*users);
        chat = std::make_unique<core::sync::module::chat::Chat>(&chatSO, *users);
    }
    // The view goes first because it still listens to the models, and advance(1) lets deferred
    // work run while they exist. The stack is null when a test never called show(), and a derived
    // fixture that puts its view elsewhere must unload it in its own destructor.
    ~ParticipantsFixture() override {
        if (stack) stack->unload();
        advance(1);
        chat->unload();
        activity->unload();
    }

    // The returned session borrows everything: raw pointers to the models and a callback that
    // captures this. It must not be used after the fixture is gone.
    ParticipantsSession session(std::uint32_t roomType = 1) {
        ParticipantsSession s;
        s.context = &context;
        s.users = users.get();
        s.activity = activity.get();
        s.chat = chat.get();
        s.roomType = roomType;
        s.openConversation = [this](base::ui::views::Views&, const Conversation& c) { opened.push_back(c); };
        return s;
    }
    // The list in a stack of 300 × 300 on the stage.
    ViewParticipants& show(std::uint32_t roomType = 1) {
        auto& area = stage.addChild(std::make_unique<base::ui::views::Views>(context, base::geom::Size(300, 300)));
        // The stage owns the stack, so stack and view are only borrowed and stay valid as long as
        // the stack is on the stage.
        stack = &area;
        view = static_cast<ViewParticipants*>(area.show(base::ui::views::ViewClass::of<ViewParticipants>(),
                                                        std::make_shared<ViewParticipantsSettings>(session(roomType))));
        return *view;
    }

    // All the people arrive in one ADD event, as a batch. Call join() several times to test
    // separate arrivals.
    void join(const std::vector<Person>& people) {
        core::sync::module::users::Users::Records batch;
        for (const auto& p : people) batch.push_back(record(p));
        UsersDataEvent e(UsersDataEvent::ADD, std::move(batch));
        (void)producer.fire(e);
    }
    // The event names its user by id only and carries the new value, with no records. The value's
    // form depends on the type: a boolean for TALKING, an object for PHONE_USAGE, a number for
    // STATE and TYPE, null for REMOVE.
    void data(const char* type, std::uint32_t id, platform::Value value) {
        UsersDataEvent e(type, {}, {id}, std::move(value));
        (void)producer.fire(e);
    }
    void setState(std::uint32_t id, std::uint32_t state) { data(UsersDataEvent::STATE, id, platform::Value(state)); }
    void setType(std::uint32_t id, std::uint32_t type) { data(UsersDataEvent::TYPE, id, platform::Value(type)); }
    void leave(std::uint32_t id) { data(UsersDataEvent::REMOVE, id, platform::Value::null()); }
    // A known user's record sent again, with another type.
    void resend(Person p) { join({std::move(p)}); }

    // A message as the chat shared object delivers it.
    static std::shared_ptr<ChatEntry> message(std::uint32_t sender, std::uint32_t group, std::string text = "hi") {
        auto e = std::make_shared<ChatEntry>();
        e->setSenderID(sender);
        e->setSenderName("S" + std::to_string(sender));
        e->setMessage(std::move(text));
        e->setGroup(group);
        // Only a private message names a receiver, the local user. For other groups the list stays
        // an empty array, not null.
        platform::Value receivers = platform::Value::array();
        if (group == EChatGroup::PRIVATE)
            receivers.push(platform::Value::object({{"uID", kMe}, {"name", "Mia Moi"}}));
        e->setReceiver(receivers);
        // The same date for every message keeps results independent of the clock, and means the
        // messages can't be told apart by time.
        e->setDate(1.0e12);
        return e;
    }
    // The entries go out in one event, so a test can check that a whole batch is handled and not
    // just its first entry.
    void deliver(ChatEvent::Entries entries) {
        ChatEvent e(ChatEvent::CHAT_ENTRY, std::move(entries));
        (void)chatSO.fire(e);
    }

    // The listed users in display order, after the frame's sort.
    Ids order() {
        // The list normally sorts on a later frame. Sorting now lets a test read the order without
        // advancing time.
        view->sortNow();
        return view->listedIds();
    }
    ParticipantItemUI& row(std::uint32_t id) {
        // The active animator has a pinned row and isn't among the list's items, so that row is
        // tried second. Callers needn't know where the user currently is.
        ParticipantItemUI* r = view->item(id);
        if (!r && view->activeAnimatorItem() && view->activeAnimatorItem()->user().id() == id) r = view->activeAnimatorItem();
        EXPECT_NE(r, nullptr) << "no row for " << id;
        return *r;
    }
    std::string count() const { return view->countLabel()->text(); }

    // The order of the members matters, since they are destroyed in reverse. The context is built
    // from the language's texts, and the dispatchers and users must outlive the activity and chat
    // that are made over them.
    InLanguage english{"en-CA"};
    base::ui::views::ScreenContext context{english.texts()};
    platform::events::EventDispatcher producer;
    platform::events::EventDispatcher chatSO;
    std::unique_ptr<core::sync::module::users::Users> users;
    std::unique_ptr<core::sync::activity::Activity> activity;
    std::unique_ptr<core::sync::module::chat::Chat> chat;
    std::vector<Conversation> opened;
    base::ui::views::Views* stack = nullptr;
    ViewParticipants* view = nullptr;
};

}  // namespace kel::test::participants

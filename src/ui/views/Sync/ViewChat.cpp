/*
 * Shows one conversation of the session's chat, public, among animators or private, and sends
 * messages to it. The settings name the conversation; init can run again for another one, and each
 * time it drops the old subscriptions, makes a new list, fills it from the chat model and then
 * follows the model. Later entries arrive through entriesHandler, which keeps those that belongs
 * accepts, while send goes to the shared object and adds no row itself. Whether writing is allowed
 * is kept in _inputShown, which updateAvailability sets and the layout, the send button and send
 * obey. The session is looked up at each use and may be missing.
 */
#include "ui/views/Sync/ViewChat.h"

#include <algorithm>
#include <utility>

#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "base/geom/Padding.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UsersEvent.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "platform/display/TextField.h"
#include "platform/input/KeyboardEvent.h"
#include "ui/buttons/ButtonBack.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/chat/ChatArtwork.h"
#include "ui/views/Sync/chat/ChatItem.h"
#include "ui/views/settings/ViewChatSettings.h"

namespace ui::views::Sync {

using base::ui::mobile::LabelStyle;
using base::ui::mobile::TextInputMobile;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::ScrollList;
using core::sync::module::chat::Chat;
using core::sync::module::chat::ChatEntry;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using core::sync::module::users::EUserType;
using core::sync::module::users::IUser;
using core::sync::module::users::UsersEvent;
using core::sync::sharedObject::chat::ChatSO;
using platform::Value;

namespace {

bool tablet() { return base::app::App::host().display().isTablet(); }
double scale() { return base::app::App::nativeScale(); }

// Whether the receivers of an entry name that user.
bool receives(const ChatEntry& entry, std::uint32_t userID) {
    const Value& receivers = entry.receiver();
    // Receivers in any other form name nobody.
    if (!receivers.isArray()) return false;
    // Entries without a numeric uID are skipped, so a missing id is not mistaken for user 0.
    for (std::size_t i = 0; i < receivers.size(); ++i)
        if (receivers[i]["uID"].isNumber() && receivers[i]["uID"].toUint32() == userID) return true;
    return false;
}

const char* resultName(ChatSO::SendResult result) {
    switch (result) {
        case ChatSO::SendResult::Sent: return "sent";
        case ChatSO::SendResult::ConnectionDown: return "the connection is down";
        case ChatSO::SendResult::NotSynchronised: return "the chat is not synchronised yet";
        case ChatSO::SendResult::Failed: return "the call could not be made";
    }
    // Reached just for a value outside the enumerators; the switch has no default, which lets a
    // compiler point out a new result without a name.
    return "unknown";
}

// Takes out the line break that Enter put in at the caret (or, failing that, the last one).
std::string withoutEnterBreak(const std::string& text, int caret) {
    // The caret counts characters while the text is UTF-8 bytes, so both are tracked. In "é\nb"
    // with the caret at 2, the break is byte 2 but character 1, which equals caret - 1, and the
    // result is "éb".
    std::size_t at = std::string::npos;
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (text[i] == '\n' || text[i] == '\r') {
            if (chars == caret - 1) {
                at = i;
                break;
            }
            // Remembers the latest break in case none stands right before the caret. In "a\nb"
            // with the caret at 3, the break at 1 does not match, but it is the last one and is
            // taken out.
            at = i;
        }
        ++chars;
    }
    if (at == std::string::npos) return text;
    std::string out = text;
    out.erase(at, 1);
    return out;
}

}  // namespace

ViewChat::ViewChat(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    _persistent = true;
    auto& texts = context().texts();
    const double w = width();

    _header = &addChild(std::make_unique<chat::ListParticipantsHeader>());
    _backBtn = &addChild(std::make_unique<buttons::ButtonBack>(false, texts.getText("views.viewCommunication.chat.backBtn")));
    // The height is read just below for the header, so the button is brought up to date first.
    _backBtn->validate();
    // The header holds the back button, which grows with the device's scale.
    _headerHeight = std::max(kHeaderHeight, std::round(_backBtn->height() + 10));
    _header->setSize(w, _headerHeight);
    _backBtn->move(5, std::round((_headerHeight - _backBtn->height()) / 2));

    LabelStyle titleStyle;
    titleStyle.size = tablet() ? 14 : 12;
    titleStyle.bold = true;
    titleStyle.align = platform::display::TextAlign::Center;
    titleStyle.autoSize = platform::display::TextFieldAutoSize::None;
    _title = &addChild(base::ui::mobile::makeLabel(titleStyle));
    _title->setMouseEnabled(false);

    // The height of 1 is a placeholder; layoutBottom sets the real one from what the controls
    // below leave free.
    _list = &addChild(std::make_unique<ScrollList>(w, 1));
    _divider = &addChild(std::make_unique<chat::ChatDivider>());

    auto input = std::make_unique<TextInputMobile>("", texts.getText("views.viewCommunication.chat.writeMessageDefaultPrompt"), true);
    input->setPromptFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 14, 0x6E6E6E));
    input->setTextFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 14, 0x000000));
    input->setMaxChars(kMaxChars);
    input->setCornerRoundness(0);
    input->setPadding(base::geom::Padding(5));
    input->setSize(w - 16, std::round(60 * scale()));
    // The whole input stays clear of a soft keyboard.
    input->setSoftKeyboardOffset(0);
    _input = &addChild(std::move(input));

    platform::display::TextFormat sendFormat = TextFormatMobile(std::nullopt, 14, 0xFFFFFF, true);
    _sendBtn = &addChild(std::make_unique<buttons::ButtonLabel>(texts.getText("views.viewCommunication.chat.sendBtn"),
                                                                base::geom::Size(w - 16, 30), false, sendFormat));
    chat::useChatButtonSkins(*_sendBtn);

    LabelStyle noticeStyle;
    noticeStyle.size = tablet() ? 14 : 12;
    noticeStyle.align = platform::display::TextAlign::Center;
    _notice = &addChild(base::ui::mobile::makeLabel(noticeStyle));
    _notice->setText(texts.getText("views.viewCommunication.chat.unavailable"));
    // Sized to its text, which wraps where it is wider than the input.
    if (_notice->width() > w - 16) {
        // Wrapping goes on before the width is set, so that the narrower width breaks the text
        // over several lines instead of cutting it.
        _notice->setMultiline(true);
        _notice->setWordWrap(true);
        _notice->setWidth(w - 16);
    }
    _notice->setVisible(false);

    // Kept apart from _following, because resizing concerns the view for its whole life and not
    // one conversation.
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED,
                           [this] { base::log::guard(_log, "resized", [&] { layoutBottom(); }); });
    // The list has its area before the first conversation fills it.
    layoutBottom();
    // All children must exist by now: init tests _notice, the last one made, before it touches
    // them.
    init(this->settings());
}

ViewChat::~ViewChat() = default;

// Can be null, as the settings may be absent or of another class; callers test it.
settings::ViewChatSettings* ViewChat::chatSettings() const { return settingsAs<settings::ViewChatSettings>(); }

// Looked up at each call instead of being stored, so a session that begins or ends later is seen.
// Null means no application context or no session.
core::sync::KelSync* ViewChat::session() const {
    const AppContext* app = AppContext::find(context());
    return app ? app->kel().syncController() : nullptr;
}

// Without chat settings the view is the public conversation.
std::uint32_t ViewChat::group() const {
    const auto* s = chatSettings();
    return s ? s->group : EChatGroup::ALL;
}

// The wider signed type leaves room for -1 as "no peer" beside every 32-bit id: 4294967295 stays
// different from -1. Groups other than private give -1 even if the settings hold a user.
std::int64_t ViewChat::peerID() const {
    const auto* s = chatSettings();
    return s && s->group == EChatGroup::PRIVATE && s->userID ? std::int64_t(*s->userID) : -1;
}

bool ViewChat::breakOut() const {
    core::sync::KelSync* sync = session();
    return sync && sync->activity() && sync->activity()->breakOutActive();
}

// Safe to repeat for a new conversation, since each step replaces what the last run left:
// subscriptions, title, rows and typed text.
void ViewChat::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    // Covers a call made before the constructor has built the children and one after unload, which
    // clears _notice.
    if (!constructed() || !_notice) return;
    base::log::guard(_log, "init", [&] {
        // Comes first, or the follow below would double the subscriptions and each new message
        // would appear twice.
        _following.release();
        setTitle();
        newList();
        if (core::sync::KelSync* sync = session(); sync && sync->chat()) {
            const Chat& model = *sync->chat();
            const Chat::Entries* entries = nullptr;
            // A private conversation without a peer has no entries to read and opens empty, while
            // any group not named here reads the public ones.
            if (group() == EChatGroup::ANIMATORS) entries = &model.getMyAnimatorsEntry();
            else if (group() == EChatGroup::PRIVATE) entries = peerID() >= 0 ? &model.getMyPrivateEntry(std::uint32_t(peerID())) : nullptr;
            else entries = &model.getMyPublicEntry();
            // Filled out of the view's reach, so that no row is made on the way to the end.
            _list->list()->setY(-1e9);
            if (entries)
                for (const auto& e : *entries) addBubble(e, false);
        }
        _input->setText("");
        _sendBtn->setEnabled(false);
        // Has to precede the scrolling, because its layout sets the list height used there. With a
        // list of 400 and rows of 1000 the content goes to -600; rows of 300 would give 100 and
        // are held at 0.
        updateAvailability();
        // An opening shows the newest messages at once, without sliding through the others.
        _list->list()->setY(std::min(0.0, _list->listHeight() - _list->scrollListHeight()));
        // Subscribes after the stored entries are in the list, so the model's events add just what
        // comes later.
        follow();
        markRead();
    });
}

void ViewChat::setTitle() {
    const auto* s = chatSettings();
    std::string text;
    if (s && s->group == EChatGroup::PRIVATE) {
        // The name from the settings is the fallback; a peer who is still listed is shown under
        // the current display name instead.
        text = s->userName;
        if (core::sync::KelSync* sync = session(); sync && sync->users() && s->userID)
            if (const IUser* peer = sync->users()->get(*s->userID, false)) text = peer->displayName();
    } else if (s && s->name) {
        text = *s->name;
    }
    _title->setText(text);
    // The title takes the space between the back button and a margin of 10. With a width of 320
    // and a button ending at 75, it starts at 85 and is 225 wide. At least 1 is kept for a very
    // long button.
    const double left = _backBtn->x() + _backBtn->width() + 10;
    _title->setWidth(std::max(1.0, width() - 10 - left));
    _title->setHeight(std::round(22 * scale()));
    _title->move(left, std::round((_headerHeight - _title->height()) / 2));
}

// Replaces the list as a whole instead of emptying it, so no row or scroll position of the
// previous conversation remains. Size and vertical place are carried over.
void ViewChat::newList() {
    const double w = _list->listWidth(), h = _list->listHeight();
    const double y = _list->y();
    // The new list goes in at the same index, which keeps the stacking order among the children.
    const std::size_t at = getChildIndex(*_list);
    std::unique_ptr<platform::display::DisplayObject> old = removeChild(*_list);
    // Unloaded while still alive, then destroyed before its successor is made.
    static_cast<ScrollList&>(*old).unload();
    old.reset();
    _list = &addChildAt(std::make_unique<ScrollList>(w, h), at);
    _list->setY(y);
    // Belongs with the rows: addBubble adds to both, so both start empty together.
    _shown.clear();
}

void ViewChat::follow() {
    core::sync::KelSync* sync = session();
    // Wraps a handler so that what it throws is handled by the guard under the given name. The
    // name is kept as a bare pointer, so it has to be a string literal or live as long as the
    // subscription.
    auto guarded = [this](const char* op, auto fn) {
        return [this, op, fn] { base::log::guard(_log, op, [&] { fn(); }); };
    };
    if (sync && sync->chat()) {
        Chat& model = *sync->chat();
        _following += model.subscribe(ChatEvent::CHAT_ENTRY, [this](ChatEvent& e) {
            base::log::guard(_log, "chatEntry", [&] { entriesHandler(e); });
        });
        // Both permissions lead to the same method, which works out the state afresh for the
        // current group.
        for (const char* type : {ChatEvent::CHAT_PUBLIC_PERMITTED, ChatEvent::CHAT_PRIVATE_PERMITTED})
            _following += model.subscribe(type, guarded("availability", [this] { updateAvailability(); }));
    }
    if (sync && sync->activity())
        _following += sync->activity()->subscribe(core::sync::activity::events::ActivityEvent::BREAKOUT,
                                                  guarded("availability", [this] { updateAvailability(); }));
    // The list of users matters to private conversations, where the peer's presence and type
    // decide whether writing is allowed.
    if (sync && sync->users())
        for (const char* type : {UsersEvent::ADDED, UsersEvent::REMOVED, UsersEvent::TYPE})
            _following += sync->users()->subscribe(type, guarded("availability", [this] { updateAvailability(); }));
    // The buttons and the input are followed here too, so after back they do nothing until init
    // runs again.
    _following += _backBtn->subscribe(base::ui::ButtonEvent::CLICK, guarded("back", [this] { back(); }));
    _following += _sendBtn->subscribe(base::ui::ButtonEvent::CLICK, guarded("send", [this] { send(); }));
    _following += _input->subscribe(TextInputMobile::CHANGE, guarded("change", [this] { inputChanged(); }));
    _following += _input->subscribe(platform::input::KeyboardEvent::KEY_UP, [this](platform::input::KeyboardEvent& e) {
        base::log::guard(_log, "keyUp", [&] { keyReleased(e.keyCode()); });
    });
}

// Adds a row whose item is built later by the factory below; what the row needs up front, its key
// and height, is worked out now. Used for stored entries with scroll off and for new ones from
// entriesHandler.
void ViewChat::addBubble(const std::shared_ptr<ChatEntry>& entry, bool scroll) {
    core::sync::KelSync* sync = session();
    const core::sync::module::users::IUsers* users = sync ? sync->users() : nullptr;
    const IUser* sender = users ? users->get(entry->senderID()) : nullptr;
    // The 0 stands in when there is no current user. The kind below tests the user again, so an
    // entry from sender 0 does not pass for one's own.
    const std::uint32_t me = sync && sync->myUser() ? sync->myUser()->id() : 0;
    // A listed sender is named as the users model knows them: the name in a message is the
    // writer's word only.
    const std::string name = sender ? sender->displayName() : entry->senderName();
    const std::string photo = sender ? sender->pictureURL() : std::string();
    const std::string time = entry->getEntryTime();
    const std::uint32_t kind = sync && sync->myUser() && entry->senderID() == me ? chat::ChatItem::SENT
                                                                                  : chat::ChatItem::RECEIVED;
    // Measured before the item exists, since the list needs the height of rows it has not built.
    // It must use the same name, time and message as the item, or the row would not fit its
    // content.
    const double height = chat::ChatItem::measure(name, time, entry->message());
    _shown.push_back(entry);
    // The factory holds the entry weakly and copies the short texts. If the entry is gone when the
    // row is built, the row still has its name, time and height, but sender 0 and an empty
    // message.
    std::weak_ptr<ChatEntry> weak = entry;
    const std::uint32_t group = entry->group();
    // The counter makes each key unique; it runs on across conversations because newList does not
    // reset it.
    _list->addLazyListItem<chat::ChatItem>(
        "m" + std::to_string(_rows++), height,
        [this, weak, photo, name, time, group, kind]() {
            std::shared_ptr<ChatEntry> e = weak.lock();
            core::sync::KelSync* s = session();
            return std::make_unique<chat::ChatItem>(photo, e ? e->senderID() : 0, name, time, group,
                                                    e ? e->message() : std::string(), kind, s ? s->users() : nullptr);
        },
        false, scroll);
}

// Null when the view is unloaded or the list gives no chat item for that index.
chat::ChatItem* ViewChat::bubbleAt(std::size_t index) const {
    return _list ? dynamic_cast<chat::ChatItem*>(_list->getListItemAt(index)) : nullptr;
}

// The filter for live entries, matching the conversation on screen. Without a current user nothing
// belongs, as it could not be told who is addressed.
bool ViewChat::belongs(const ChatEntry& entry) const {
    core::sync::KelSync* sync = session();
    if (!sync || !sync->myUser()) return false;
    const std::uint32_t me = sync->myUser()->id();
    const std::uint32_t g = entry.group();
    switch (group()) {
        case EChatGroup::ANIMATORS:
            // Being of the right group is not enough: the user must be among the receivers or be
            // the sender. The second test is needed since send leaves the sender out of the
            // receivers.
            return g == EChatGroup::ANIMATORS && (receives(entry, me) || entry.senderID() == me);
        case EChatGroup::PRIVATE: {
            if (peerID() < 0 || g != EChatGroup::PRIVATE) return false;
            const auto peer = std::uint32_t(peerID());
            // Looks at the peer, not the user. With peer 7, a message to 7 passes by its receivers
            // and one from 7 by its sender, while a private message from 9 that does not name 7 is
            // left out.
            return receives(entry, peer) || entry.senderID() == peer;
        }
        default:
            // Breakout entries join the public conversation just while a breakout is active;
            // outside one they are dropped.
            return (g == EChatGroup::ALL || (g == EChatGroup::BREAKOUT && breakOut())) &&
                   (receives(entry, me) || entry.senderID() == me);
    }
}

void ViewChat::entriesHandler(ChatEvent& event) {
    // Every entry of the batch by the same rule: a change of the shared object can bring several.
    for (const auto& entry : event.chatObj())
        if (entry && belongs(*entry)) addBubble(entry);
    // Once for the whole batch, and also when none of its entries belonged here.
    markRead();
}

void ViewChat::markRead() {
    core::sync::KelSync* sync = session();
    if (!sync || !sync->chat()) return;
    sync->chat()->tagMessage(group(), group() == EChatGroup::PRIVATE ? peerID() : -1);
}

// Works out from the session whether writing is withdrawn, then swaps the input for the notice or
// back. A missing chat model counts as no permission.
void ViewChat::updateAvailability() {
    core::sync::KelSync* sync = session();
    const Chat* model = sync ? sync->chat() : nullptr;
    const bool room = breakOut();
    bool withdrawn = false;
    switch (group()) {
        // The animators' conversation closes during a breakout and needs no permission otherwise.
        case EChatGroup::ANIMATORS: withdrawn = room; break;
        case EChatGroup::PRIVATE: {
            const IUser* peer = sync && sync->users() && peerID() >= 0 ? sync->users()->get(std::uint32_t(peerID()), false)
                                                                      : nullptr;
            // A peer who is no longer listed is taken for a participant.
            const bool participant = !peer || peer->type() == EUserType::PARTICIPANT;
            // All three conditions are needed. A private chat without permission stays open during
            // a breakout, and outside one it stays open when the peer is listed as something other
            // than a participant.
            withdrawn = !room && !(model && model->privateChatPermitted()) && participant;
            break;
        }
        default: withdrawn = !room && !(model && model->publicChatPermitted()); break;
    }
    // Set before the two calls at the end, because both read it: one for the send button, the
    // other to choose between the two arrangements.
    _inputShown = !withdrawn;
    _input->setVisible(_inputShown);
    _notice->setVisible(!_inputShown);
    inputChanged();
    layoutBottom();
}

// Stacks the controls upwards from the lower edge and gives the rest to the list. With a height of
// 480, an input of 60, a button of 30, a divider of 2 and a header of 50, the input goes to 415,
// the button to 380 and the divider to 370, which leaves 320 for the list.
void ViewChat::layoutBottom() {
    // After unload the pointers are null, while the RESIZED subscription is not released there, so
    // a late resize ends here.
    if (!_notice) return;
    const double w = width(), h = height();
    double y = h - 5;
    if (_inputShown) {
        y -= _input->boxHeight();
        _input->move(std::round((w - _input->boxWidth()) / 2), y);
        y -= 5 + _sendBtn->height();
        _sendBtn->move(std::round((w - _sendBtn->width()) / 2), y);
    } else {
        // While writing is withdrawn the button stays visible, disabled by inputChanged, and moves
        // to the bottom with the notice above it.
        y -= _sendBtn->height();
        _sendBtn->move(std::round((w - _sendBtn->width()) / 2), y);
        y -= 8 + _notice->height();
        _notice->move(std::round((w - _notice->width()) / 2), y);
    }
    y -= 8 + _divider->height();
    _divider->setWidth(chat::ChatItem::kWidth);
    _divider->move(std::round((w - _divider->width()) / 2), y);
    _list->setY(_headerHeight);
    // At least 1, so a view too low for its controls does not give the list a negative height.
    _list->resize(chat::ChatItem::kWidth, std::max(1.0, y - _headerHeight));
}

void ViewChat::inputChanged() { _sendBtn->setEnabled(_inputShown && !_input->text().empty()); }

// Enter sends the message. By the time the key is released, the multiline input has already taken
// the line break in, so it is removed first.
void ViewChat::keyReleased(std::uint32_t keyCode) {
    if (keyCode != TextInputMobile::kEnterKey || !_inputShown) return;
    _input->setText(withoutEnterBreak(_input->text(), _input->inputField().caretIndex()));
    // Enter in an empty input leaves nothing once the break is gone: "\n" with the caret at 1
    // becomes "". The button is switched off and no message goes out.
    if (_input->text().empty()) {
        _sendBtn->setEnabled(false);
        return;
    }
    send();
}

void ViewChat::send() {
    // Nothing goes out while writing is withdrawn here, whatever asked for it.
    if (!_inputShown) return;
    const std::string text = _input->text();
    if (text.empty()) return;
    core::sync::KelSync* sync = session();
    ChatSO* so = sync ? sync->chatSharedObject() : nullptr;
    // Checked before anything is built; the typed text is left in the input.
    if (!so || !sync->myUser() || !sync->users()) {
        _log.error("sendMessage: no chat in this session");
        return;
    }
    const auto& me = *sync->myUser();
    ChatEntry entry;
    entry.setMessage(text);
    entry.setSenderName(me.displayName());
    entry.setSenderID(me.id());
    Value receivers = Value::array();
    auto add = [&](const IUser& u) {
        receivers.push(Value::object({{"uID", Value(u.id())}, {"name", Value(u.displayName())}}));
    };
    std::uint32_t g = group();
    if (g == EChatGroup::PRIVATE) {
        // A peer who has left the list is still addressed, with the id and name kept in the
        // settings, so the conversation can go on without them being listed.
        const IUser* peer = peerID() >= 0 ? sync->users()->get(std::uint32_t(peerID()), false) : nullptr;
        const auto* s = chatSettings();
        if (peer) add(*peer);
        else if (s && s->userID)
            receivers.push(Value::object({{"uID", Value(*s->userID)}, {"name", Value(s->userName)}}));
    } else {
        // A public message written during a breakout is sent to the breakout group, which belongs
        // accepts as public for as long as the breakout lasts.
        if (g == EChatGroup::ALL && breakOut()) g = EChatGroup::BREAKOUT;
        for (const IUser* u : sync->users()->getAll()) {
            // The sender is not a receiver of their own message; belongs recognises it by the
            // sender's id instead.
            if (!u || u->id() == me.id()) continue;
            // Participants are left out of the animators' messages; every other type of user
            // receives them.
            if (g == EChatGroup::ANIMATORS && u->type() == EUserType::PARTICIPANT) continue;
            add(*u);
        }
    }
    entry.setGroup(g);
    entry.setReceiver(std::move(receivers));
    // No bubble is added here: rows come from init and entriesHandler, so the message is shown
    // when the model reports it.
    const ChatSO::SendResult result = so->sendMessage(entry.getEntryObject());
    if (result != ChatSO::SendResult::Sent) {
        // The text stays in the input, to be sent again.
        _log.error(std::string("sendMessage: the message was not sent: ") + resultName(result));
        return;
    }
    // Reached just after a successful send. The button is switched off directly, without counting
    // on a change event from setText.
    _input->setText("");
    _sendBtn->setEnabled(false);
}

// Stops following before the previous view is shown, so messages that arrive meanwhile are neither
// added nor marked as read by this view. The next init reads them from the model.
void ViewChat::back() {
    _following.release();
    if (base::ui::views::Views* m = manager()) m->showPrevious();
}

// Releases the conversation's subscriptions before the pointers they use are cleared, and leaves
// the base class for last. The null _notice then makes init and layoutBottom return early, and
// bubbleAt tests the list in the same way.
void ViewChat::unload() {
    if (unloaded()) return;
    _following.release();
    _shown.clear();
    _header = nullptr;
    _backBtn = nullptr;
    _title = nullptr;
    _list = nullptr;
    _divider = nullptr;
    _input = nullptr;
    _sendBtn = nullptr;
    _notice = nullptr;
    View::unload();
}

}  // namespace ui::views::Sync

/*
 * Lays out the header with its count, the active animator pinned below it, a scroll list of the
 * other users and two chat rows at the bottom. Events from the users and activity models add,
 * remove or pin rows, then ask for one deferred sort. The order object decides each row's place,
 * and the list is rearranged only when that order differs from its own. A user is either pinned or
 * listed, not both. Presses on rows come together in selected(), which hands a conversation to the
 * session's opener. Row subscriptions are kept by row key and dropped with the row.
 */
#include "ui/views/Sync/participants/ViewParticipants.h"

#include <algorithm>
#include <cmath>

#include "base/log/Guard.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "base/ui/views/ScreenContext.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "base/xml/TextsXML.h"
#include "core/sync/activity/IActivity.h"
#include "core/sync/activity/events/ActivityEvent.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUser.h"
#include "core/sync/module/users/IUserCurrent.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UsersEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/Sync/participants/ParticipantItemUI.h"
#include "ui/views/Sync/participants/ParticipantsArtwork.h"
#include "ui/views/Sync/participants/ParticipantsStyle.h"
#include "ui/views/Sync/participants/ToAllAnimatorsItemUI.h"
#include "ui/views/Sync/participants/ToAllItemUI.h"
#include "ui/views/Sync/participants/ViewParticipantsSettings.h"
#include "ui/views/activities/ActivitiesTexts.h"

namespace ui::views::Sync::participants {

using base::ui::mobile::lists::IScrollListItem;
using base::ui::mobile::lists::ScrollListItemEvent;
using core::sync::activity::events::ActivityEvent;
using core::sync::module::chat::EChatGroup;
using core::sync::module::users::EUserState;
using core::sync::module::users::EUserType;
using core::sync::module::users::IUser;
using core::sync::module::users::UsersEvent;
using platform::input::MouseEvent;

namespace {

const ParticipantsStyle& s = kParticipantsStyle;
constexpr const char* kHeaderKey = "views.viewCommunication.participants.header";
constexpr const char* kToAllKey = "views.viewCommunication.participants.chatToAll";
constexpr const char* kToAnimatorsKey = "views.viewCommunication.participants.chatToAllAnimators";
constexpr const char* kChatToAllName = "views.viewCommunication.chat.toAll";
constexpr const char* kChatToAnimatorsName = "views.viewCommunication.chat.toAllAnimators";
constexpr const char* kPinned = "pinned";

// Runs in the constructor's initializer list, before its try block, so missing models throw to
// whoever creates the view. The streams model and the opener are not required here.
ParticipantsSession sessionOf(const base::ui::views::ViewSettingsPtr& settings) {
    auto* own = dynamic_cast<ViewParticipantsSettings*>(settings.get());
    if (!own || !own->session.users || !own->session.activity || !own->session.chat || !own->session.context)
        throw std::invalid_argument("ViewParticipants needs the session's users, activity and chat");
    return own->session;
}

// Reads back the decimal text that std::to_string made of a user id: "37" gives 3, then 3 * 10 + 7
// = 37. The characters are not checked, so the text must hold digits only.
std::uint32_t idOf(std::string_view rowId) {
    std::uint32_t id = 0;
    for (char c : rowId) id = id * 10 + std::uint32_t(c - '0');
    return id;
}

}  // namespace

ViewParticipants::ViewParticipants(base::ui::views::Views& manager, const std::string& id,
                                   base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, settings), _session(sessionOf(settings)), _order(activities::activitiesLocale()) {
    _persistent = true;
    // A failure from here on is logged and leaves the view partly built, which is why the list's
    // users test _list for null.
    try {
        const bool tablet = _session.context->tablet();
        base::ui::mobile::LabelStyle label = fixedLabel();
        label.size = tablet ? s.countTabletSize : s.countPhoneSize;
        label.color = s.white;
        label.bold = true;
        label.align = platform::display::TextAlign::Center;
        auto count = base::ui::mobile::makeLabel(label);
        count->setWidth(s.panelWidth);
        count->setHeight(s.countHeight * _session.context->nativeScale());
        _count = &addChild(std::move(count));
        // Needs _count to exist, since a new header also rewrites and recentres the count.
        updateHeader();

        auto& chat = *_session.chat;
        _toAnimators = &addChild(std::make_unique<ToAllAnimatorsItemUI>(text(kToAnimatorsKey), chat, *_session.context));
        _toAll = &addChild(std::make_unique<ToAllItemUI>(text(kToAllKey), chat, *_session.context));
        listenPinned("toAnimators", *_toAnimators, [this] { _toAnimators->pressItemHandler(); });
        listenPinned("toAll", *_toAll, [this] { _toAll->pressItemHandler(); });
        auto divider = std::make_unique<ListParticipantsDivider>();
        divider->setMouseEnabled(false);
        _divider2 = &addChild(std::move(divider));
        // Comes after both chat rows and the divider are added, because it positions all three.
        layoutBottom();

        // The list starts with no height; layoutList gives it the room between the top rows and
        // the lower divider.
        _list = &addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(s.panelWidth, 0));
        _lifetime += _list->subscribe(ScrollListItemEvent::ITEM_SELECTED, [this](ScrollListItemEvent& e) {
            base::log::guard(_log, "_listItemSelectedHandler", [&] { selected(e.renderer()); });
        });
        // Pins the current animator before the list is filled, since buildParticipantsList leaves
        // him out. It also gives the list its first position and height.
        updateActiveAnimator("");

        auto& users = *_session.users;
        _lifetime += users.subscribe(UsersEvent::ADDED, [this](UsersEvent& e) {
            base::log::guard(_log, "_userAddedHandler", [&] { usersAdded(e.users()); });
        });
        _lifetime += users.subscribe(UsersEvent::REMOVED, [this](UsersEvent& e) {
            base::log::guard(_log, "_userRemovedHandler", [&] { usersRemoved(e.users()); });
        });
        _lifetime += users.subscribe(UsersEvent::STATE, [this](UsersEvent&) {
            // Only a sort is asked for: sortParticipantsList reads the state of the hands itself.
            base::log::guard(_log, "_userChangedHandler", [&] { requestSort(); });
        });
        // A seminar lists presenters and animators: a new type, however it comes, moves the row.
        for (const char* type : {UsersEvent::UPDATED, UsersEvent::TYPE})
            _lifetime += users.subscribe(type, [this](UsersEvent& e) {
                base::log::guard(_log, "_userChangedHandler", [&] { followType(e.users()); });
            });
        _lifetime += _session.activity->subscribe(ActivityEvent::BREAKOUT, [this](ActivityEvent& e) {
            base::log::guard(_log, "_breakoutHandler", [&] {
                // Going from one active break-out to another keeps the same header, so only a
                // change between none and some rebuilds it.
                if (e.oldValue().truthy() != e.newValue().truthy()) updateHeader();
            });
        });
        buildParticipantsList();
        _lifetime += _session.activity->subscribe(ActivityEvent::ANIMATOR_CHANGED, [this](ActivityEvent& e) {
            base::log::guard(_log, "updateActiveAnimator", [&] {
                updateActiveAnimator(e.oldValue().toString() + " / " + e.newValue().toString());
            });
        });
        _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](platform::events::Event&) {
            base::log::guard(_log, "resized", [&] {
                layoutBottom();
                layoutList();
            });
        });
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

ViewParticipants::~ViewParticipants() = default;

std::string ViewParticipants::text(const std::string& path) const {
    return _session.context->hasTexts() ? _session.context->texts().getText(path) : std::string();
}

void ViewParticipants::updateHeader() {
    _breakOutHeader = _session.activity->breakOutActive();
    std::unique_ptr<base::ui::UISprite> header;
    if (_breakOutHeader) header = std::make_unique<ListParticipantsBreakoutHeader>();
    else header = std::make_unique<ListParticipantsHeader>();
    header->setMouseEnabled(false);
    // The old header goes first, then the new one enters at index 0, beneath the count and
    // everything else. The count is centred last, as the new header may have another height.
    if (_header) (void)removeChild(*_header);
    _header = &addChildAt(std::move(header), 0);
    updateCount();
}

void ViewParticipants::updateCount() {
    const auto& users = *_session.users;
    // The number comes from the users model, not from the rows, so the pinned animator is counted.
    // In a seminar with 2 animators, 3 presenters and 40 participants it is 5.
    const std::uint32_t n = _session.seminar() ? users.getCount(EUserType::ANIMATOR) + users.getCount(EUserType::PRESENTER)
                                               : users.getCount();
    std::string label = text(kHeaderKey);
    const std::string placeholder = "%connectedUsers%";
    if (const auto at = label.find(placeholder); at != std::string::npos) label.replace(at, placeholder.size(), std::to_string(n));
    _count->setText(label);
    // In a header 40 high, a text 16 high with a rise of 2 lands at (40 - 16) / 2 - 2 = 10.
    _count->setY((_header->height() - _count->textHeight()) / 2 - s.countRise);
}

// Stacks upwards from the view's bottom, each line reading the y just set, so the order matters.
// With a height of 700, rows of 50 and a divider of 2, the tops are 650, 600 and 598.
void ViewParticipants::layoutBottom() {
    const double h = height();
    _toAnimators->setY(h - _toAnimators->rowHeight());
    _toAll->setY(_toAnimators->y() - _toAll->rowHeight());
    _divider2->setY(_toAll->y() - _divider2->height());
}

void ViewParticipants::layoutList() {
    if (!_list) return;
    // The list begins under the pinned row's divider, or right under the header when no one is
    // pinned. A view too short for both ends gives a height of 0, not a negative one.
    const double top = _divider1 ? _divider1->y() + _divider1->height() : _header->height();
    _list->setY(top);
    _list->resize(s.panelWidth, std::max(0.0, _divider2->y() - top));
}

// For rows standing outside the scroll list: they do not move under the finger, so they react on
// the press itself without the scroll test of the list's rows. Erasing the key in _rowEvents ends
// both subscriptions.
void ViewParticipants::listenPinned(const std::string& key, platform::events::EventDispatcher& row,
                                    std::function<void()> press) {
    auto& subs = _rowEvents[key];
    subs.push_back(row.subscribe(MouseEvent::MOUSE_DOWN, [this, press](MouseEvent&) {
        base::log::guard(_log, "_clickItemHandler", [&] { press(); });
    }));
    subs.push_back(row.subscribe(ScrollListItemEvent::ITEM_SELECTED, [this](ScrollListItemEvent& e) {
        base::log::guard(_log, "_listItemSelectedHandler", [&] { selected(e.renderer()); });
    }));
}

void ViewParticipants::buildParticipantsList() {
    base::log::guard(_log, "buildParticipantsList", [&] {
        // Compared as a signed number, because a negative animator id means that there is none.
        // The animator himself already has the pinned row.
        const std::int32_t animator = _session.activity->animatorID();
        for (IUser* user : _session.users->getAll())
            if (user && std::int32_t(user->id()) != animator) addItem(*user);
        sortParticipantsList();
    });
}

std::vector<std::uint32_t> ViewParticipants::listedIds() const {
    std::vector<std::uint32_t> ids;
    if (!_list) return ids;
    ids.reserve(_list->length());
    for (std::size_t i = 0; i < _list->length(); ++i) ids.push_back(idOf(_list->idAt(i)));
    return ids;
}

std::vector<ParticipantItemUI*> ViewParticipants::itemsList() const {
    std::vector<ParticipantItemUI*> rows;
    if (!_list) return rows;
    for (std::size_t i = 0; i < _list->length(); ++i)
        if (auto* row = dynamic_cast<ParticipantItemUI*>(_list->getListItemAt(i))) rows.push_back(row);
    return rows;
}

ParticipantItemUI* ViewParticipants::item(std::uint32_t userId) const {
    return _list ? dynamic_cast<ParticipantItemUI*>(_list->getListItemById(std::to_string(userId))) : nullptr;
}

// A row goes in at its place in the order, without the list's slide to its end.
void ViewParticipants::addItem(IUser& user) {
    base::log::guard(_log, "addItem", [&] {
        // The active animator belongs in the pinned row, so the work passes to
        // updateActiveAnimator. That method calls back here only for a former animator with a
        // different id, so the two do not loop.
        if (std::int32_t(user.id()) == _session.activity->animatorID()) {
            updateActiveAnimator("");
            return;
        }
        if (_session.seminar() && user.type() == EUserType::PARTICIPANT) return;
        // A user already listed keeps his row and its subscriptions; a repeated ADDED event
        // changes nothing.
        if (item(user.id())) return;
        auto row = std::make_unique<ParticipantItemUI>(user, _session);
        const bool mine = row->mine();
        // The key and the hand must be known before placeIn, since a row without a key would be
        // placed after all those that have one.
        _order.add(user.id(), user.lastName(), user.firstName());
        _order.setHand(user.id(), user.state() == EUserState::HAND_UP);
        const std::size_t at = _order.placeIn(listedIds(), user.id());
        // Its skin's size: the labels' boxes may reach below it.
        const base::geom::Size size(row->size());
        // A place at the end is passed as -1: with 3 rows, place 3 becomes -1 while place 1 stays
        // 1. The user's own row is added as not selectable and gets no listeners below.
        ParticipantItemUI& added = _list->addListItem(std::move(row), !mine, size, false,
                                                      at >= _list->length() ? -1 : int(at));
        if (mine) return;
        auto& subs = _rowEvents[added.id()];
        subs.push_back(added.subscribe(MouseEvent::MOUSE_DOWN, [this](MouseEvent&) {
            // Remembers where the list stood at the press, so that the click can tell a tap from a
            // scroll.
            base::log::guard(_log, "_clickItemHandler", [&] { _touchOffset = _list->position(); });
        }));
        ParticipantItemUI* target = &added;
        subs.push_back(added.subscribe(MouseEvent::CLICK, [this, target](MouseEvent&) {
            base::log::guard(_log, "_clickItemHandler", [&] {
                // With a slop of 5, a list that went from 120 to 124 still counts as a tap, and
                // one that reached 125 does not.
                if (std::abs(_list->position() - _touchOffset) < s.tapSlop) target->pressItemHandler();
            });
        }));
        subs.push_back(added.subscribe(ScrollListItemEvent::ITEM_SELECTED, [this](ScrollListItemEvent& e) {
            base::log::guard(_log, "_listItemSelectedHandler", [&] { selected(e.renderer()); });
        }));
    });
}

void ViewParticipants::removeItem(std::uint32_t id) {
    base::log::guard(_log, "removeItem", [&] {
        const std::string key = std::to_string(id);
        // The subscriptions end before the row goes, because the click handler holds a plain
        // pointer to it. A user without a row is harmless here, as each erase then finds nothing.
        _rowEvents.erase(key);
        _order.remove(id);
        if (_list) (void)_list->removeListItemById(key);
    });
}

// Takes away the pinned row, its divider and its listeners but leaves the list where it is;
// callers run layoutList afterwards to close the gap.
void ViewParticipants::removeActiveAnimator() {
    base::log::guard(_log, "_removeActiveAnimator", [&] {
        _rowEvents.erase(kPinned);
        if (_animatorRow) {
            _animatorRow->unload();
            (void)removeChild(*_animatorRow);
            _animatorRow = nullptr;
        }
        if (_divider1) {
            (void)removeChild(*_divider1);
            _divider1 = nullptr;
        }
    });
}

void ViewParticipants::updateActiveAnimator(const std::string& change) {
    base::log::guard(_log, "updateActiveAnimator", [&] {
        _log.info("_updateActiveAnimator " + change);
        const std::int32_t animatorId = _session.activity->animatorID();
        if (_animatorRow) {
            // Looked up before the removal clears _animatorRow. The model is asked again because
            // the former animator may have left the session, and then he gets no ordinary row.
            IUser* former = _session.users->get(_animatorRow->user().id());
            removeActiveAnimator();
            if (former && std::int32_t(former->id()) != animatorId) addItem(*former);
        }
        // A negative id, or one the model does not know, leaves the place under the header empty.
        IUser* animator = animatorId >= 0 ? _session.users->get(std::uint32_t(animatorId)) : nullptr;
        if (animator) {
            auto row = std::make_unique<ParticipantItemUI>(*animator, _session);
            row->setY(_header->height());
            _animatorRow = &addChild(std::move(row));
            if (!_animatorRow->mine()) listenPinned(kPinned, *_animatorRow, [this] { _animatorRow->pressItemHandler(); });
            auto divider = std::make_unique<ListParticipantsDivider>();
            divider->setMouseEnabled(false);
            divider->setY(_animatorRow->y() + _animatorRow->rowHeight());
            _divider1 = &addChild(std::move(divider));
            // The pinned animator must not stand in the list as well. This also forgets his key
            // and his hand's turn, so if he returns to the list with a hand up he queues behind
            // the others.
            removeItem(animator->id());
        }
        // Runs even without an animator, since the pinned row and divider may just have gone and
        // the list then moves up under the header.
        layoutList();
        requestSort();
    });
}

void ViewParticipants::requestSort() {
    // Requests made while one is waiting are merged, so a burst of events costs a single sort.
    if (_sortLater.active()) return;
    _sortLater = platform::runtime::Runtime::get().callLater([this] {
        base::log::guard(_log, "sortParticipantsList", [&] { sortParticipantsList(); });
    });
}

// Carries out a waiting sort at once and does nothing when none is waiting. The sort cancels the
// deferred call, so it does not run a second time.
void ViewParticipants::sortNow() {
    if (!_sortLater.active()) return;
    sortParticipantsList();
}

void ViewParticipants::sortParticipantsList() {
    // Clearing the handle lets the next requestSort schedule again.
    _sortLater = {};
    if (!_list) return;
    ++_sorts;
    std::vector<std::uint32_t> ids = listedIds();
    // Hands newly seen up take their places after the others, in the order the rows stand.
    for (std::uint32_t id : ids)
        if (IUser* user = _session.users->get(id, false)) _order.setHand(id, user->state() == EUserState::HAND_UP);
    std::vector<std::uint32_t> sorted = ids;
    _order.sort(sorted);
    // An unchanged order leaves the list untouched.
    if (sorted == ids) return;
    std::vector<std::string> order;
    order.reserve(sorted.size());
    for (std::uint32_t id : sorted) order.push_back(std::to_string(id));
    _list->reorderList(order);
}

void ViewParticipants::usersAdded(const std::vector<IUser*>& users) {
    _log.info("***** _userAddedHandler: " + std::to_string(users.size()));
    for (IUser* user : users)
        if (user) addItem(*user);
    // One recount of every badge for the whole batch.
    _session.chat->dispatchTagMessage();
    updateCount();
    requestSort();
}

void ViewParticipants::usersRemoved(const std::vector<IUser*>& users) {
    _log.info("***** _userRemovedHandler: " + std::to_string(users.size()));
    for (IUser* user : users) {
        if (!user) continue;
        // Private messages are tagged only for a user who had a row in the list, and before that
        // row is removed.
        if (item(user->id())) {
            _session.chat->tagMessage(EChatGroup::PRIVATE, user->id());
            removeItem(user->id());
        }
        // The pinned animator has no list row, so his departure is handled apart and the list
        // takes over the freed space.
        if (_animatorRow && _animatorRow->user().id() == user->id()) {
            removeActiveAnimator();
            layoutList();
        }
    }
    updateCount();
    requestSort();
}

// Seminars list presenters and animators only: a participant loses his row, a presenter or an
// animator gains one. Other rooms list everyone whatever the type.
void ViewParticipants::followType(const std::vector<IUser*>& users) {
    if (!_session.seminar()) return;
    bool added = false, removed = false;
    for (IUser* user : users) {
        // A user the model no longer holds is passed over, or a late event could give him a row
        // again.
        if (!user || !_session.users->get(user->id())) continue;
        const bool listed = item(user->id()) != nullptr;
        // The pinned animator is not in the list, so without this test a change of his type would
        // reach addItem and rebuild his row for nothing.
        const bool pinned = _animatorRow && _animatorRow->user().id() == user->id();
        if (user->type() == EUserType::PARTICIPANT && listed) {
            _session.chat->tagMessage(EChatGroup::PRIVATE, user->id());
            removeItem(user->id());
            removed = true;
        } else if (user->type() != EUserType::PARTICIPANT && !listed && !pinned) {
            addItem(*user);
            added = true;
        }
    }
    // Once after the loop, as in usersAdded, whatever the number of rows gained.
    if (added) _session.chat->dispatchTagMessage();
    if (added || removed) {
        updateCount();
        requestSort();
    }
}

// Clears the row's unread messages, then opens its conversation in the stack that manages this
// view. For user 12 that is the private group with user 12 and no title key.
void ViewParticipants::selected(IScrollListItem* renderer) {
    if (!renderer || !manager()) return;
    Conversation conversation;
    if (renderer == _toAll) {
        _toAll->eraseUnreadMessage();
        conversation = {EChatGroup::ALL, std::nullopt, kChatToAllName};
    } else if (renderer == _toAnimators) {
        _toAnimators->eraseUnreadMessage();
        conversation = {EChatGroup::ANIMATORS, std::nullopt, kChatToAnimatorsName};
    } else if (auto* row = dynamic_cast<ParticipantItemUI*>(renderer)) {
        // No one opens a private conversation with himself.
        if (row->mine()) return;
        // The list relays the row's selection: the same press opens once.
        if (_openedSerial == row->pressSerial()) return;
        _openedSerial = row->pressSerial();
        row->eraseUnreadMessage();
        conversation = {EChatGroup::PRIVATE, row->user().id(), ""};
    } else {
        return;
    }
    // Without an opener the selection still clears the unread messages but shows nothing.
    if (_session.openConversation) _session.openConversation(*manager(), conversation);
}

void ViewParticipants::unload() {
    if (unloaded()) return;
    base::log::guard(_log, "unload", [&] {
        // The waiting sort and the subscriptions go first, because their callbacks use the rows
        // and the list released below.
        _sortLater = {};
        _rowEvents.clear();
        _lifetime.release();
        removeActiveAnimator();
        if (_list) _list->unload();
        // The cleared pointer makes item(), listedIds() and the sort return early if they are
        // called after this.
        _list = nullptr;
        _toAll = nullptr;
        _toAnimators = nullptr;
        _order.clear();
    });
    ViewMobile::unload();
}

}  // namespace ui::views::Sync::participants

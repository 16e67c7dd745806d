#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Handle.h"
#include "ui/views/Sync/participants/ParticipantsOrder.h"
#include "ui/views/Sync/participants/ParticipantsSession.h"

namespace base::ui::mobile::lists {
class IScrollListItem;
}
namespace core::sync::module::users {
class IUser;
}

namespace ui::views::Sync::participants {

class ParticipantItemUI;
class ToAllItemUI;
class ToAllAnimatorsItemUI;

// The first view of the participants panel: the header with the number of connected users, the
// active animator pinned under it, the list of the others and, at the bottom, the rows into the
// public and the animators' conversations. A selected row opens its conversation. The view
// follows the users model, the chat model and the live activity; each row follows its user.
//
// Rows go in at their place in the order (ParticipantsOrder); what changes the order of rows
// already listed (states, the animator) re-sorts once, at the next frame, however many events
// came. The view is persistent: while a conversation shows, it keeps following the session.
class ViewParticipants : public base::ui::mobile::ViewMobile {
public:
    ViewParticipants(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewParticipants() override;

    // Adds a row for every user of the filtered list but the active animator.
    void buildParticipantsList();

    [[nodiscard]] const ParticipantsSession& session() const { return _session; }
    [[nodiscard]] base::ui::mobile::lists::ScrollList* list() const { return _list; }
    // The rows of the list in display order.
    [[nodiscard]] std::vector<ParticipantItemUI*> itemsList() const;
    // Their users' ids.
    [[nodiscard]] std::vector<std::uint32_t> listedIds() const;
    [[nodiscard]] ParticipantItemUI* activeAnimatorItem() const { return _animatorRow; }
    [[nodiscard]] ParticipantItemUI* item(std::uint32_t userId) const;
    [[nodiscard]] base::ui::UISprite* header() const { return _header; }
    [[nodiscard]] bool breakOutHeader() const { return _breakOutHeader; }
    [[nodiscard]] platform::display::TextField* countLabel() const { return _count; }
    [[nodiscard]] base::ui::UISprite* divider1() const { return _divider1; }
    [[nodiscard]] base::ui::UISprite* divider2() const { return _divider2; }
    [[nodiscard]] ToAllItemUI* toAllItem() const { return _toAll; }
    [[nodiscard]] ToAllAnimatorsItemUI* toAllAnimatorsItem() const { return _toAnimators; }
    // How many times the rows were sorted.
    [[nodiscard]] std::uint64_t sorts() const { return _sorts; }
    [[nodiscard]] bool sortPending() const { return _sortLater.active(); }
    // Sorts now what waits for the next frame.
    void sortNow();

    void unload() override;

private:
    [[nodiscard]] std::string text(const std::string& path) const;
    void updateHeader();
    void updateCount();
    void layoutList();
    void layoutBottom();
    void addItem(core::sync::module::users::IUser& user);
    void removeItem(std::uint32_t id);
    void updateActiveAnimator(const std::string& change);
    void removeActiveAnimator();
    void requestSort();
    void sortParticipantsList();
    void followType(const std::vector<core::sync::module::users::IUser*>& users);
    void usersAdded(const std::vector<core::sync::module::users::IUser*>& users);
    void usersRemoved(const std::vector<core::sync::module::users::IUser*>& users);
    void selected(base::ui::mobile::lists::IScrollListItem* renderer);
    void listenPinned(const std::string& key, platform::events::EventDispatcher& row, std::function<void()> press);

    ParticipantsSession _session;
    ParticipantsOrder _order;
    bool _breakOutHeader = false;
    base::ui::UISprite* _header = nullptr;
    platform::display::TextField* _count = nullptr;
    ParticipantItemUI* _animatorRow = nullptr;
    base::ui::UISprite* _divider1 = nullptr;
    base::ui::mobile::lists::ScrollList* _list = nullptr;
    base::ui::UISprite* _divider2 = nullptr;
    ToAllItemUI* _toAll = nullptr;
    ToAllAnimatorsItemUI* _toAnimators = nullptr;
    double _touchOffset = -1;
    std::uint64_t _sorts = 0;
    // The last press feedback that opened a conversation: a row's selection arrives twice.
    std::uint64_t _openedSerial = 0;
    platform::runtime::Handle _sortLater;
    // What the view hears from each row, by row id; dropped with the row.
    std::unordered_map<std::string, std::vector<platform::events::Subscription>> _rowEvents;
    base::log::ConsoleChannelORU _log{"ViewParticipants"};
};

}  // namespace ui::views::Sync::participants

/*
 * Sets up the shared chat row for the public conversation, giving the base class the group and the
 * Chat getters it works with.
 */
#include "ui/views/Sync/participants/ToAllItemUI.h"

#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/EChatGroup.h"

namespace ui::views::Sync::participants {

using core::sync::module::chat::Chat;
using core::sync::module::chat::EChatGroup;

namespace {
// The inner pair names BREAKOUT beside ALL, so that the room's messages belong to this row too.
const ChatEntryItemUI::Watched kWatched{EChatGroup::ALL, &Chat::getMyPublicEntry, &Chat::getPublicUnreadMessage, {EChatGroup::ALL, EChatGroup::BREAKOUT}, "ToAllItem"};
}  // namespace

ToAllItemUI::ToAllItemUI(std::string label, core::sync::module::chat::Chat& chat,
                         const base::ui::views::ScreenContext& context)
    : ChatEntryItemUI(std::move(label), kWatched, chat, context) {}

ToAllItemUI::~ToAllItemUI() = default;
}  // namespace ui::views::Sync::participants

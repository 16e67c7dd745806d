/*
 * Sets up the shared chat row for the animators' conversation; the row's behaviour comes from the
 * base class, which gets the group and the Chat getters to use.
 */
#include "ui/views/Sync/participants/ToAllAnimatorsItemUI.h"

#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/EChatGroup.h"

namespace ui::views::Sync::participants {

using core::sync::module::chat::Chat;
using core::sync::module::chat::EChatGroup;

namespace {
// Both groups in the inner pair are ANIMATORS, as this conversation has no second group.
const ChatEntryItemUI::Watched kWatched{EChatGroup::ANIMATORS, &Chat::getMyAnimatorsEntry, &Chat::getAnimatorsUnreadMessage, {EChatGroup::ANIMATORS, EChatGroup::ANIMATORS}, "ToAllAnimatorsItem"};
}  // namespace

ToAllAnimatorsItemUI::ToAllAnimatorsItemUI(std::string label, core::sync::module::chat::Chat& chat,
                                           const base::ui::views::ScreenContext& context)
    : ChatEntryItemUI(std::move(label), kWatched, chat, context) {}

ToAllAnimatorsItemUI::~ToAllAnimatorsItemUI() = default;
}  // namespace ui::views::Sync::participants

#pragma once

#include "ui/views/Sync/participants/ChatEntryItemUI.h"

namespace ui::views::Sync::participants {

// The row into the public conversation (the room's messages during a break-out included).
class ToAllItemUI : public ChatEntryItemUI {
public:
    ToAllItemUI(std::string label, core::sync::module::chat::Chat& chat, const base::ui::views::ScreenContext& context);
    ~ToAllItemUI() override;
};

}  // namespace ui::views::Sync::participants

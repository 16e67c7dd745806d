#pragma once

#include "ui/views/Sync/participants/ChatEntryItemUI.h"

namespace ui::views::Sync::participants {

// The row into the conversation with all animators.
class ToAllAnimatorsItemUI : public ChatEntryItemUI {
public:
    ToAllAnimatorsItemUI(std::string label, core::sync::module::chat::Chat& chat,
                         const base::ui::views::ScreenContext& context);
    ~ToAllAnimatorsItemUI() override;
};

}  // namespace ui::views::Sync::participants

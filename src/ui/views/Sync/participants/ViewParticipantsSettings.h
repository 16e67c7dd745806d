#pragma once

#include "base/ui/views/ViewSettings.h"
#include "ui/views/Sync/participants/ParticipantsSession.h"

namespace ui::views::Sync::participants {

// The session that the participants list shows, handed down by its panel.
class ViewParticipantsSettings : public base::ui::views::ViewSettings {
public:
    explicit ViewParticipantsSettings(ParticipantsSession session) : session(std::move(session)) {}

    ParticipantsSession session;
};

}  // namespace ui::views::Sync::participants

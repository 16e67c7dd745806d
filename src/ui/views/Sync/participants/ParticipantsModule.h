#pragma once

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/views/Views.h"
#include "platform/events/Subscription.h"
#include "ui/views/UIModule.h"
#include "ui/views/Sync/participants/ParticipantsSession.h"

namespace ui::views::Sync::participants {

// The column of the live-session screen that lists who is there and leads to the chat: 300 px
// wide in device pixels (never scaled), a background and a view stack whose first view is the
// participants list. It is built once, at its first arrival on the stage; taking it off the
// display and back changes nothing, and while hidden its views keep following the session.
class ParticipantsModule : public ui::views::UIModule {
public:
    static constexpr double kWidth = 300;

    explicit ParticipantsModule(ParticipantsSession session);
    ~ParticipantsModule() override;

    [[nodiscard]] base::ui::views::Views* contents() const { return _contents; }
    [[nodiscard]] base::ui::UISprite* background() const { return _background; }
    [[nodiscard]] bool built() const { return _contents != nullptr; }

    using UIModule::setSize;
    // Records the size; once built, the stack takes it and the background runs from the panel's
    // y to the bottom of the stage, whatever the height given.
    void setSize(double width, double height) override;
    void unload() override;

private:
    void build();
    [[nodiscard]] double heightToStageBottom() const;

    ParticipantsSession _session;
    base::ui::UISprite* _background = nullptr;
    base::ui::views::Views* _contents = nullptr;
    platform::events::Subscription _addedToStage;
    base::log::ConsoleChannelORU _log{"Participants"};
};

}  // namespace ui::views::Sync::participants

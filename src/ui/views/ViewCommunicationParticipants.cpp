#include "ui/views/ViewCommunication.h"

#include "base/ui/views/ViewEvent.h"
#include "core/sync/KelSync.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/streams/Streams.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"

namespace ui::views {

// Mounts the participants panel at the left edge under the top bar, directly below the bar in
// the layer order, so that it covers the content modules; 300 px wide and never scaled.
void ViewCommunication::mountParticipants() {
    using Sync::participants::ParticipantsModule;
    core::sync::KelSync* sync = this->sync();
    if (!sync || !sync->users() || !sync->activity() || !sync->chat() || !sync->config()) return;
    Sync::participants::ParticipantsSession session;
    session.context = &context();
    session.users = sync->users();
    session.activity = sync->activity();
    session.chat = sync->chat();
    session.streams = dynamic_cast<core::sync::module::streams::Streams*>(sync->streams());
    session.roomType = sync->config()->session().roomType();
    auto panel = std::make_unique<ParticipantsModule>(std::move(session));
    panel->setName("participantsPanel");
    panel->move(0, barHeight());
    ParticipantsModule* mounted = &addChildAt(std::move(panel), getChildIndex(*_bar));
    auto place = [this, mounted] {
        mounted->move(0, barHeight());
        mounted->setSize(ParticipantsModule::kWidth, moduleArea().height());
    };
    place();
    lifetime() += subscribe(base::ui::views::ViewEvent::RESIZED, place);
    // Before the controller's models go: the panel listens to them.
    lifetime().onRelease([mounted] { mounted->unload(); });
}

}  // namespace ui::views

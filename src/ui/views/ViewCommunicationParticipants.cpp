#include "ui/views/ViewCommunication.h"

#include "base/ui/views/ViewEvent.h"
#include "core/sync/KelSync.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/streams/Streams.h"
#include "base/ui/views/Views.h"
#include "base/xml/TextsXML.h"
#include "core/sync/module/users/IUsers.h"
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/settings/ViewChatSettings.h"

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
    // A conversation opens in the panel's own stack, back to the list with its back button.
    session.openConversation = [this](base::ui::views::Views& stack, const Sync::participants::Conversation& c) {
        core::sync::KelSync* controller = this->sync();
        const auto* peer = c.user && controller && controller->users() ? controller->users()->get(*c.user) : nullptr;
        std::optional<std::string> name;
        if (!c.nameKey.empty()) name = context().texts().getText(c.nameKey);
        stack.show(base::ui::views::ViewClass::of<Sync::ViewChat>(),
                   std::make_shared<settings::ViewChatSettings>(peer, std::move(name), c.group));
    };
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

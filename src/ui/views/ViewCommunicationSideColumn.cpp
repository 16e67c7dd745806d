#include "ui/views/ViewCommunication.h"

#include <algorithm>
#include <memory>

#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "core/sync/KelSync.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/module/survey/SurveyEvent.h"
#include "platform/display/Shape.h"
#include "platform/events/Lifetime.h"
#include "ui/views/Sync/ViewChat.h"
#include "ui/views/Sync/cameras/CamerasStyle.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/views/settings/ViewChatSettings.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views {

// Mounts the participants and the chat (in sideColumn(), 300 wide, right of the content).
//
// Until the participants panel: the public conversation alone, in a screen area of the column's
// size; and the vote window of the current poll, opened at "SurveyEvent.VoteOpened" (or at once
// when the poll's vote is open already) and closed at "SurveyEvent.Closed" and at a connection
// loss. The poll model is made again at every handshake, so it is followed anew at each
// "KelSync.Ready".
void ViewCommunication::mountSideColumn() {
    core::sync::KelSync* s = sync();
    if (!s) return;
    using base::ui::windows::WindowClass;
    using core::sync::module::survey::Survey;
    using core::sync::module::survey::SurveyEvent;
    using Sync::surveys::ViewSurveyVote;

    // The column is opaque, so that its texts never lie over the page, and ends above the camera
    // strip, which keeps the whole width.
    const auto height = [this] {
        const Sync::cameras::CamerasStyle strip;
        return std::max(0.0, moduleArea().height() - strip.stripHeight - strip.bottomGap);
    };
    auto& ground = _side->addChild(std::make_unique<platform::display::Shape>());
    ground.setName("sideGround");
    const auto paint = [&ground, height] {
        auto& g = ground.graphics();
        g.clear();
        g.beginFill(kStyle.barColor, 1);
        g.drawRect(0, 0, kStyle.sideWidth, height());
        g.endFill();
    };
    paint();
    auto& chat = _side->addChild(std::make_unique<base::ui::views::Views>(
        context(), base::geom::Size(kStyle.sideWidth, height())));
    chat.setName("chatArea");
    chat.show(base::ui::views::ViewClass::of<Sync::ViewChat>(),
              std::make_shared<settings::ViewChatSettings>(
                  nullptr, context().texts().getText("views.viewCommunication.chat.toAll"),
                  core::sync::module::chat::EChatGroup::ALL));
    lifetime() += subscribe(base::ui::views::ViewEvent::RESIZED,
                            [&chat, paint, height] {
                                paint();
                                chat.setSize(kStyle.sideWidth, height());
                            });

    auto openVote = [this] {
        Survey* survey = sync() ? sync()->survey() : nullptr;
        if (!survey) return;
        windows().open(WindowClass::of<base::ui::mobile::WindowMobile>(),
                       ViewSurveyVote::windowRecord(context().texts(), *survey), ViewSurveyVote::kWindowId);
    };
    auto closeVote = [this] {
        windows().close(WindowClass::of<base::ui::mobile::WindowMobile>(), ViewSurveyVote::kWindowId);
    };
    auto poll = std::make_shared<platform::events::Lifetime>();
    auto followPoll = [this, poll, openVote, closeVote] {
        poll->release();
        Survey* survey = sync() ? sync()->survey() : nullptr;
        if (!survey) return;
        *poll += survey->subscribe(SurveyEvent::VOTE_OPEN, openVote);
        *poll += survey->subscribe(SurveyEvent::CLOSED, closeVote);
        if (survey->voteOpened() && !survey->answered()) openVote();
    };
    followPoll();
    lifetime() += s->subscribe(core::sync::events::KelSyncEvent::APP_READY, followPoll);
    lifetime() += s->subscribe(core::sync::events::KelSyncEvent::CONNECTION_LOST, closeVote);
}

}  // namespace ui::views

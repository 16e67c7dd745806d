/*
 * Keeps a vote window in step with the poll through two levels of subscription. The view's
 * lifetime holds the controller's events, while a shared inner lifetime holds those of the current
 * poll and is emptied each time followPoll runs. Without a controller nothing is followed.
 */
#include "ui/views/ViewCommunication.h"


#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/windows/Windows.h"
#include "base/xml/TextsXML.h"
#include "core/sync/KelSync.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/survey/ESurveyType.h"
#include "core/sync/module/survey/Survey.h"
#include "core/sync/module/survey/SurveyEvent.h"
#include "platform/events/Lifetime.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views {

// The vote window of the current poll, opened at "SurveyEvent.VoteOpened" (or at once when the
// poll's vote is open already) and closed at "SurveyEvent.Closed" and at a connection loss. The
// poll model is made again at every handshake, so it is followed anew at each "KelSync.Ready".
void ViewCommunication::mountSurvey() {
    core::sync::KelSync* s = sync();
    if (!s) return;
    using base::ui::windows::WindowClass;
    using core::sync::module::survey::ESurveyType;
    using core::sync::module::survey::Survey;
    using core::sync::module::survey::SurveyEvent;
    using Sync::surveys::ViewSurveyVote;

    // The poll is looked up at each call and not captured, because the model may have been
    // replaced since the subscription.
    auto openVote = [this] {
        Survey* survey = sync() ? sync()->survey() : nullptr;
        if (!survey) return;
        std::string choices;
        // Joined with commas for the log only: A, B and C give "A,B,C". A poll without choices
        // gives an empty list and the window still opens.
        for (const std::string& c : survey->choices().value_or(std::vector<std::string>{}))
            choices += (choices.empty() ? "" : ",") + c;
        _log.info("Vote ouvert, type " + ESurveyType::toString(survey->type()) + ", choix de réponse: " + choices);
        windows().open(WindowClass::of<base::ui::mobile::WindowMobile>(),
                       ViewSurveyVote::windowRecord(context().texts(), *survey), ViewSurveyVote::kWindowId);
    };
    auto closeVote = [this] {
        _log.info("Vote fermé");
        windows().close(WindowClass::of<base::ui::mobile::WindowMobile>(), ViewSurveyVote::kWindowId);
    };
    // The copies of followPoll share this one Lifetime through the pointer, so a later run can end
    // the subscriptions made by an earlier one.
    auto poll = std::make_shared<platform::events::Lifetime>();
    auto followPoll = [this, poll, openVote, closeVote] {
        // Released before the null check, so the old poll's handlers go even when no new poll has
        // come.
        poll->release();
        Survey* survey = sync() ? sync()->survey() : nullptr;
        if (!survey) return;
        for (const char* type : {SurveyEvent::VOTE_OPEN, SurveyEvent::CLOSED})
            *poll += survey->subscribe(type, [this, type, openVote, closeVote] {
                _log.info(std::string("Survey: ") + type);
                if (type == SurveyEvent::VOTE_OPEN)
                    openVote();
                else
                    closeVote();
            });
        // A user who has already answered is not asked again after a reconnection.
        if (survey->voteOpened() && !survey->answered()) openVote();
    };
    // This first call covers a poll that exists before the next APP_READY.
    followPoll();
    lifetime() += s->subscribe(core::sync::events::KelSyncEvent::APP_READY, followPoll);
    lifetime() += s->subscribe(core::sync::events::KelSyncEvent::CONNECTION_LOST, closeVote);
}

}  // namespace ui::views

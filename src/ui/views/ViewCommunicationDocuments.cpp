/*
 * Gathers what a document viewer needs from the shell, the application object and the sync
 * controller into one session record, then hands the finished viewer to the documents layer.
 * Nothing is mounted unless a controller, its documents model and a touch surface all exist. The
 * token and the session id travel as functions, so the viewer reads the value of the moment at
 * each call and not a copy taken at mounting.
 */
#include "ui/views/ViewCommunication.h"

#include "AppInvoke.h"
#include "IShell.h"
#include "core/Kel.h"
#include "core/api/APIActivityInfoObject.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionConfig.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/documents/DocumentModule.h"

namespace ui::views {

// Mounts the document viewer (in Layer::Documents), given the documents model, the touch surface, the
// controller's application address, the module area and the invocation's server address; activated
// unless the activity is in video-meeting mode.
void ViewCommunication::mountDocuments() {
    core::sync::KelSync* controller = sync();
    if (!controller || !controller->documents() || !touchSurface()) return;
    const AppContext& app = AppContext::of(context());
    IShell& shell = app.shell();
    core::Kel& kel = app.kel();
    Sync::documents::DocumentModuleSession session;
    session.texts = &shell.texts();
    session.fileCache = &shell.fileCache();
    session.background = shell.bg();
    session.title = controller->config()->session().title();
    session.welcomeImage = controller->config()->session().welcomeImage();
    // Holds kel by reference, so kel must outlive the viewer; without an API client the answer is
    // nullopt.
    session.token = [&kel]() -> std::optional<std::string> {
        return kel.apiClient() ? kel.apiClient()->token() : std::nullopt;
    };
    session.sessionId = [&kel]() -> std::optional<std::string> {
        const auto* access = kel.accessInfo();
        if (!access || !access->SessionId) return std::nullopt;
        return *access->SessionId;
    };
    session.connection = controller->ncKEL();
    session.stageVideoManager = &shell.stageVideoManager();
    auto viewer = std::make_unique<Sync::documents::DocumentModule>(
        *controller->documents(), *touchSurface(), controller->applicationURL(), moduleArea(),
        shell.invokeSettings().serverURL, std::move(session));
    viewer->setName("documentModule");
    auto& shown = layer(Layer::Documents)->addChild(std::move(viewer));
    // A viewer left at rest here is activated by onVideoMeeting when the meeting ends; with no
    // activity it is activated at once.
    if (!controller->activity() || !controller->activity()->videoMeetingMode()) shown.activate();
}

}  // namespace ui::views

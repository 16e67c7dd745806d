/*
 * Adds two event-driven behaviours to the session controller. When the main connection is refused
 * for one of two reasons, the refusal's default handling is cancelled as long as a waiting window,
 * opened by the first such refusal, has not run out. When the stage reports that the application
 * left the foreground, active devices are closed and the time of each closing is kept; the return
 * notification consumes those times to decide what to reopen. Switching a device can end in an
 * unloaded controller, so state is read again between the microphone and the camera.
 */
#include "core/sync/KelSyncMobile.h"

#include "base/app/App.h"
#include "base/devices/DeviceOS.h"
#include "base/devices/HostDevice.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"

namespace core::sync {

using base::net::RTMPConnectionEvent;
using platform::display::Stage;

namespace {
// Runs at each construction, even when the caller supplies mobileSystem, because value_or
// evaluates its argument first.
bool mobileOS() { return base::app::App::host().os().isMobile(); }
}  // namespace

KelSyncMobile::KelSyncMobile(base::app::AppDescriptor appDescriptor, const module::users::UserAPI* authenticatedUser,
                             std::string applicationURL, const api::APIServerInfoObject* serverInfo,
                             const api::APIAccessInfoObject& accessInfo, std::unique_ptr<KelSyncModules> modules,
                             platform::events::EventDispatcher* stage, std::optional<bool> mobileSystem)
    : KelSync(std::move(appDescriptor), authenticatedUser, std::move(applicationURL), serverInfo, accessInfo,
              std::move(modules)),
      _mobileSystem(mobileSystem.value_or(mobileOS())) {
    if (!stage) return;
    const std::string_view away = _mobileSystem ? Stage::DEACTIVATE : Stage::BACKGROUND;
    const std::string_view back = _mobileSystem ? Stage::ACTIVATE : Stage::FOREGROUND;
    for (const std::string_view type : {away, back})
        _stageLife += stage->subscribe(type, [this](platform::events::Event& e) { _stageHandler(e); });
}

// Inside a destructor this call binds to this class's own unload, while its members still exist.
// After an explicit unload the sequence runs a second time.
KelSyncMobile::~KelSyncMobile() { unload(); }

void KelSyncMobile::unload() {
    // The subscriptions go before the base releases the session, so neither handler can run on a
    // half-released controller.
    _stageLife.release();
    _rejected.reset();
    KelSync::unload();
}

void KelSyncMobile::_makeConnection() {
    // A new connection starts with no wait under way, so its first qualifying refusal opens a full
    // window.
    _connectionWaitStartedAt.reset();
    KelSync::_makeConnection();
    if (!ncKEL()) return;
    // After the controller's own listener, which is registered first.
    _rejected = ncKEL()->subscribe(RTMPConnectionEvent::CONNECTION_REJECTED,
                                   [this](RTMPConnectionEvent& e) { _onConnectionRejected(e); });
}

void KelSyncMobile::_onConnectionRejected(RTMPConnectionEvent& event) {
    // Ignores events from a connection already replaced, and refusals of the waiting-room
    // connection.
    if (unloaded() || !ncKEL() || event.connection() != ncKEL() || ncKEL()->isWaiting()) return;
    Dispatching dispatching(*this);
    const platform::Value& application = event.info()["application"];
    if (!application.isObject() && !application.isArray()) return;
    const std::string code = application.getString("id");
    if (code != net::KelNetConnection::rejectCode_waitingForService &&
        code != net::KelNetConnection::rejectCode_shuttingDown)
        return;
    const std::int64_t now = platform::runtime::getTimer();
    if (!_connectionWaitStartedAt) {
        _channel.info("Attente de service. Tentatives pendant " + std::to_string(_maxConnectionWait) + " sec...");
        _connectionWaitStartedAt = now;
    }
    // The limit is inclusive: with 45 s and a first refusal at 10000 ms, one at 55000 is still
    // retried and one at 55001 is not. The first refusal has an elapsed time of 0 and so passes
    // even with a limit of 0. Widening before the multiplication keeps a large limit from wrapping
    // in 32 bits.
    if (now - *_connectionWaitStartedAt <= static_cast<std::int64_t>(_maxConnectionWait) * 1000) {
        event.preventDefault();
        return;
    }
    _channel.info("PAS de nouvelle tentative autorisée, temps d'attente maximal écoulé (" +
                  std::to_string(_maxConnectionWait) + " sec.)");
}

void KelSyncMobile::_stageHandler(platform::events::Event& event) {
    if (unloaded()) return;
    const std::string& type = event.type();
    if (type == Stage::DEACTIVATE || type == Stage::BACKGROUND) deactivated();
    else activated();
}

void KelSyncMobile::deactivated() {
    auto* s = streams();
    if (!s) return;
    const bool voiceIp = config()->session().audioType() == activity::EAudioType::VOICEIP;
    // The time is noted only when the microphone was really open, so a device the user had
    // switched off stays off on return.
    if (s->microphoneIsActive() && voiceIp) {
        _channel.info("Désactivation de l'application: fermeture du microphone");
        activateMicrophone(false);
        _lastMicroDeactivation = platform::runtime::getTimer();
    }
    // Closing the microphone may have let a listener unload the controller, so the earlier streams
    // pointer is not reused.
    if (unloaded() || !streams()) return;
    if (streams()->cameraIsActive()) {
        _channel.info("Désactivation de l'application: fermeture de la caméra");
        activateCamera(false);
        _lastCameraDeactivation = platform::runtime::getTimer();
    }
}

void KelSyncMobile::activated() {
    const std::int64_t now = platform::runtime::getTimer();
    const std::int64_t delay = static_cast<std::int64_t>(_autoReactivateDevicesDelay) * 1000;
    // Both times are taken and cleared before any early return, so one closing serves at most one
    // return. With a 3 s delay, a microphone closed at 20000 ms reopens at 23000 but not at 23001.
    const auto micro = std::exchange(_lastMicroDeactivation, std::nullopt);
    const auto camera = std::exchange(_lastCameraDeactivation, std::nullopt);
    auto* s = streams();
    if (!s || !myUser()) return;
    const bool voiceIp = config()->session().audioType() == activity::EAudioType::VOICEIP;
    if (micro && now - *micro <= delay && myUser()->rights().microphone && !s->microphoneIsActive() && voiceIp) {
        _channel.info("Réactivation de l'application: réouverture automatique du microphone");
        activateMicrophone(true);
    }
    if (unloaded() || !streams() || !myUser()) return;
    if (camera && now - *camera <= delay && myUser()->rights().camera && !streams()->cameraIsActive()) {
        _channel.info("Réactivation de l'application: réouverture automatique de la caméra");
        activateCamera(true);
    }
}

}  // namespace core::sync

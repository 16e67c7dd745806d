#pragma once

#include <cstdint>
#include <optional>

#include "core/sync/KelSync.h"
#include "platform/events/Subscription.h"

namespace core::sync {

// The live-session controller of the mobile application. It keeps a normal connection that the
// media server refuses because its service is not ready yet ("waitingForService") or is going down
// ("shuttingDown") trying for up to maxConnectionWait seconds after the first such refusal. When the
// application goes to the background it closes the camera and, in voice-over-IP sessions, the
// microphone, and reopens them when it comes back within 3 s while the user still holds the right.
//
// The application is in the background while the stage has sent "deactivate" on a mobile system,
// or "background" (the window minimised or hidden) on a desktop one.
class KelSyncMobile : public KelSync {
public:
    static constexpr std::uint32_t kMaxConnectionWait = 45;
    static constexpr std::uint32_t kAutoReactivateDevicesDelay = 3;

    // `stage` sends the application's notifications (none: the controller hears none);
    // `mobileSystem` tells which pair of them counts.
    KelSyncMobile(base::app::AppDescriptor appDescriptor, const module::users::UserAPI* authenticatedUser,
                  std::string applicationURL, const api::APIServerInfoObject* serverInfo,
                  const api::APIAccessInfoObject& accessInfo, std::unique_ptr<KelSyncModules> modules = nullptr,
                  platform::events::EventDispatcher* stage = nullptr, std::optional<bool> mobileSystem = std::nullopt);
    ~KelSyncMobile() override;

    void unload() override;

    // Seconds during which the two refusals are tried again.
    [[nodiscard]] std::uint32_t maxConnectionWait() const { return _maxConnectionWait; }
    void setMaxConnectionWait(std::uint32_t seconds) { _maxConnectionWait = seconds; }

protected:
    void _makeConnection() override;
    void _onConnectionRejected(base::net::RTMPConnectionEvent& event);
    void _stageHandler(platform::events::Event& event);

private:
    void deactivated();
    void activated();

    bool _mobileSystem;
    std::uint32_t _maxConnectionWait = kMaxConnectionWait;
    std::uint32_t _autoReactivateDevicesDelay = kAutoReactivateDevicesDelay;
    // Clock readings; none while no wait runs, or when the deactivation closed nothing.
    std::optional<std::int64_t> _connectionWaitStartedAt;
    std::optional<std::int64_t> _lastMicroDeactivation;
    std::optional<std::int64_t> _lastCameraDeactivation;
    base::log::ConsoleChannelORU _channel{"KelSyncMobile"};
    platform::events::Subscription _rejected;
    platform::events::Lifetime _stageLife;
};

}  // namespace core::sync

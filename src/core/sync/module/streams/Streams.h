#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/data/DataSources.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/IStreams.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Deadline.h"
#include "platform/value/Value.h"

namespace base::net {
class IMediaStream;
class RTMPConnection;
class SharedObjectManager;
}  // namespace base::net
namespace core::sync::activity {
class IActivity;
}
namespace core::sync::config {
class MediaProfileConfig;
}
namespace core::sync::module::users {
class IUser;
class IUsers;
}  // namespace core::sync::module::users

namespace core::sync::module::streams {

class Stream;
class StreamData;
class StreamLocalUser;
class StreamUser;

// The streams of the live session: one per other user whose camera or microphone the activity
// shared object announces, played as soon as it is announced, gaining and losing tracks, and
// dropped when it has none left; and the local user's publishing stream. The reception of remote
// audio is switched as a whole, the dimmable streams are dimmed together, and every change is
// told as a StreamsEvent fired on the model.
//
// Streams are kept in order of creation, and found by id through a map beside the list. A
// stream announced for a user that the users model does not know yet plays as a plain Stream
// until the model reports that user; it is then replaced by the user's StreamUser.
//
// A listener may unload or destroy the model from inside any of its events or those of its
// streams: the model then stops at once. A removed stream is unloaded at once and deleted from
// the loop, so that it outlives the dispatch that told its removal.
//
// Publishing: the camera and the microphone are acquired by name, set from the media profile and
// attached to the local user's stream, which publishes at the first device status other than
// muted. Each track is announced to the server ("publishStream" and the login calls) once the
// publish start is known, and while one device's track waits for it a publish of the other
// device is held and runs after. A track whose start never comes is stopped after
// publishStartTimeout, so that nothing waits for it forever.
class Streams : public IStreams {
public:
    using Dispatcher = platform::events::EventDispatcher;
    // The runtime stream under each new stream; an empty factory gives the connection's own.
    using MediaStreamFactory = std::function<std::unique_ptr<base::net::IMediaStream>()>;

    // The references must stay valid until unload(); the activity object is the one whose
    // slots the model reads, the data source the producer of its StreamsDataEvents.
    Streams(base::net::RTMPConnection& connection, config::MediaProfileConfig& mediaProfile, users::IUsers& users,
            const base::net::SharedObjectManager* activitySO, Dispatcher* dataSource = nullptr,
            bool audioEnabled = true, MediaStreamFactory mediaStreamFactory = {});
    ~Streams() override;
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;

    // Registers the model for the producer's "Streams.Added", "Streams.Removed" and
    // "Streams.AllRemoved", or takes it off.
    void addDataSource(Dispatcher* source);
    void removeDataSource(Dispatcher* source);

    [[nodiscard]] Stream* get(const std::string& id) const;
    // The user's StreamUser (the local one included); plain streams are never found.
    [[nodiscard]] StreamUser* getUserStream(std::uint32_t userID) const;
    // The position in the list, or -1.
    [[nodiscard]] int getIndex(const Stream* stream) const;
    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(_streams.size()); }
    [[nodiscard]] StreamLocalUser* localStream() const { return _localStream; }
    // None after unload().
    [[nodiscard]] config::MediaProfileConfig* mediaProfile() const { return _mediaProfile; }
    [[nodiscard]] users::IUsers* users() const { return _users; }
    [[nodiscard]] const base::net::SharedObjectManager* activitySO() const { return _activitySO; }

    // The reception of remote audio as a whole. A new value reaches every stream, then fires
    // "Streams.AudioEnabled" or "Streams.AudioDisabled"; the present one does nothing.
    [[nodiscard]] bool audioEnabled() const override { return _audioEnabled; }
    void setAudioEnabled(bool enabled) override;
    // The application's playback volume, 0 to 1: the global volume of the sound output.
    [[nodiscard]] double volume() const { return _volume; }
    void setVolume(double volume);
    // On: the profile's dimmed level becomes newVolume and every dimmable stream plays at it.
    // Off: every stream plays at full volume.
    void dimVolume(bool flag = true, double newVolume = 0);
    [[nodiscard]] bool volumeDimmed() const { return _volumeDimmed; }

    // Removes and unloads every stream, releases the references and drops every listener.
    void unload() override;

    // Publishing.
    static constexpr std::int64_t kPublishStartTimeoutMs = 15000;
    // The publish mode of the local stream.
    std::string publishMode = "live";
    void publishCamera(bool dimmable);
    void publishCamera() override { publishCamera(true); }
    void unpublishCamera() override;
    void publishMicrophone(bool dimmable);
    void publishMicrophone() override { publishMicrophone(true); }
    void unpublishMicrophone() override;
    // Holds or releases a device without changing what is published, or changes the device of a
    // published track.
    void activateCamera(bool activate = true);
    void activateMicrophone(bool activate = true);
    void applyCameraSettings();
    void applyMicrophoneSettings(bool autoMicReset = false);

    [[nodiscard]] platform::media::Camera* camera() const { return _camera.get(); }
    [[nodiscard]] bool cameraIsActive() const override { return _camera != nullptr; }
    // None: the default device. Takes effect at the next acquisition.
    [[nodiscard]] const std::optional<std::string>& cameraName() const { return _cameraName; }
    void setCameraName(std::optional<std::string> name) { _cameraName = std::move(name); }
    [[nodiscard]] bool cameraLoopBack() const { return _cameraLoopBack; }
    void setCameraLoopBack(bool on);
    [[nodiscard]] bool mayPublishCamera() const override { return _mayPublishCamera; }
    void setMayPublishCamera(bool may) override { _mayPublishCamera = may; }
    [[nodiscard]] platform::media::Microphone* microphone() const { return _microphone.get(); }
    [[nodiscard]] bool microphoneIsActive() const override { return _microphone != nullptr; }
    [[nodiscard]] const std::optional<std::string>& microphoneName() const { return _microphoneName; }
    void setMicrophoneName(std::optional<std::string> name) { _microphoneName = std::move(name); }
    [[nodiscard]] bool mayPublishMicrophone() const override { return _mayPublishMicrophone; }
    void setMayPublishMicrophone(bool may) override { _mayPublishMicrophone = may; }
    // 0 to 100, kept in the profile and applied as the held microphone's gain.
    [[nodiscard]] double microphoneVolume() const;
    void setMicrophoneVolume(double volume);

    [[nodiscard]] bool AEC_Capable() const { return _AEC_Capable; }
    [[nodiscard]] bool HD_Capable() const { return _HD_Capable; }
    [[nodiscard]] bool useHD() const;
    [[nodiscard]] bool useAEC() const;
    [[nodiscard]] bool publishingCamera() const;
    [[nodiscard]] bool publishingMicrophone() const override;
    [[nodiscard]] bool cameraStreamStarting() const { return _cameraStreamStarting; }
    [[nodiscard]] bool microphoneStreamStarting() const { return _microphoneStreamStarting; }
    [[nodiscard]] bool cameraPublishPending() const { return _autoPublishCamera; }
    [[nodiscard]] bool microphonePublishPending() const { return _autoPublishMicrophone; }

    // The live activity whose mode and animator "sendWebcamLogin" names (the session controller's).
    void setActivity(const activity::IActivity* activity) { _activity = activity; }
    void setMediaDevices(std::unique_ptr<IMediaDevices> devices) { _devices = std::move(devices); }
    // The devices it lists and opens; none until set.
    [[nodiscard]] IMediaDevices* mediaDevices() const { return _devices.get(); }
    // How long a started track waits for its publish start before it is stopped.
    void setPublishStartTimeout(std::int64_t ms) { _publishStartTimeoutMs = ms; }

private:
    using WeakSelf = platform::events::Weak<Streams>;

    void _dataSourceHandler(platform::events::Event& event);
    void onAdded(const StreamData& data);
    void onRemoved(const StreamData& data);
    void onConnectionLost();
    void onUsersReported();
    // Stops publishing both devices before the list is emptied (loss, change of room, unload).
    void stopPublishing(const char* microphoneError, const char* cameraError);

    // Publishing steps.
    void _activateCamera(bool activate);
    void _activateMicrophone(bool activate);
    void createLocalStream(bool dimmable);
    [[nodiscard]] std::string publishName() const;
    void onCameraStatus(const std::string& code);
    void onMicrophoneStatus(const std::string& code);
    void onDeviceStatus(bool camera, const std::string& code);
    void onLocalStreamStatus(const platform::Value& info);
    void publishMyStream(bool start, bool audio, bool video);
    [[nodiscard]] platform::Value webcamLoginArgument() const;
    void setCameraStarting(bool starting);
    void setMicrophoneStarting(bool starting);
    // The announcement never came: the track stops as by unpublishing.
    void publishStartTimedOut(bool video);
    void dropCamera();
    void dropMicrophone();
    bool deviceStatus(const char* type, const char* code, Stream* stream);

    // Each of these returns false when a listener unloaded or destroyed the model meanwhile.
    // The stream of the data's id, made when there is none (none on an error).
    Stream* _add(const StreamData& data);
    bool _close(Stream& stream, bool closeAudio, bool closeVideo);
    bool _remove(Stream& stream);
    bool _closeAll();
    // Replaces a plain stream by the user's StreamUser, played and announced.
    bool adopt(Stream& stream, users::IUser& user, bool isIntercom);
    bool status(const char* code, Stream* stream);

    [[nodiscard]] static bool gone(const WeakSelf& self) { return !self || self->_unloaded; }
    // Puts the stream in the list at the position given (clamped) and in the map.
    Stream* keep(std::unique_ptr<Stream> stream, std::size_t at);
    [[nodiscard]] std::unique_ptr<base::net::IMediaStream> newMediaStream() const;
    [[nodiscard]] std::vector<platform::events::Weak<Stream>> snapshot() const;

    base::net::RTMPConnection* _connection;
    config::MediaProfileConfig* _mediaProfile;
    users::IUsers* _users;
    const base::net::SharedObjectManager* _activitySO;
    MediaStreamFactory _mediaStreamFactory;
    std::vector<std::unique_ptr<Stream>> _streams;
    std::unordered_map<std::string, Stream*> _byId;
    // The plain streams announced with a user's id, with the intercom flag they were announced with.
    std::unordered_map<std::string, bool> _awaitingUser;
    StreamLocalUser* _localStream = nullptr;
    bool _audioEnabled;
    bool _volumeDimmed = false;
    double _volume = 1;
    bool _unloaded = false;
    base::data::DataSources _dataSources;
    base::log::ConsoleChannelORU _log{"Streams"};

    std::unique_ptr<IMediaDevices> _devices;
    const activity::IActivity* _activity = nullptr;
    std::unique_ptr<platform::media::Camera> _camera;
    std::optional<std::string> _cameraName;
    bool _cameraLoopBack = false;
    bool _autoPublishCamera = false;
    bool _mayPublishCamera = true;
    bool _cameraStreamStarting = false;
    std::unique_ptr<platform::media::Microphone> _microphone;
    std::optional<std::string> _microphoneName;
    bool _autoPublishMicrophone = false;
    bool _mayPublishMicrophone = true;
    bool _microphoneStreamStarting = false;
    bool _AEC_Capable;
    bool _HD_Capable;
    std::int64_t _publishStartTimeoutMs = kPublishStartTimeoutMs;
    // A track stopped for want of its start is stopped without a word to the server.
    bool _quietStop = false;
    platform::runtime::Deadline _cameraStartWait;
    platform::runtime::Deadline _microphoneStartWait;
    platform::events::Subscription _cameraStatus;
    platform::events::Subscription _microphoneStatus;
    platform::events::Subscription _localStreamStatus;
    // Last, so that it goes first: the connection's and the users model's events.
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::module::streams

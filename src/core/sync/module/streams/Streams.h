#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/data/DataSources.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"

namespace base::net {
class IMediaStream;
class RTMPConnection;
class SharedObjectManager;
}  // namespace base::net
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
class Streams : public platform::events::EventDispatcher {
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
    [[nodiscard]] bool audioEnabled() const { return _audioEnabled; }
    void setAudioEnabled(bool enabled);
    // The application's playback volume, 0 to 1; kept for the sound output of the media layer.
    [[nodiscard]] double volume() const { return _volume; }
    void setVolume(double volume);
    // On: the profile's dimmed level becomes newVolume and every dimmable stream plays at it.
    // Off: every stream plays at full volume.
    void dimVolume(bool flag = true, double newVolume = 0);
    [[nodiscard]] bool volumeDimmed() const { return _volumeDimmed; }

    // Removes and unloads every stream, releases the references and drops every listener.
    void unload();

private:
    using WeakSelf = platform::events::Weak<Streams>;

    void _dataSourceHandler(platform::events::Event& event);
    void onAdded(const StreamData& data);
    void onRemoved(const StreamData& data);
    void onConnectionLost();
    void onUsersReported();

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
    // Last, so that it goes first: the connection's and the users model's events.
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::module::streams

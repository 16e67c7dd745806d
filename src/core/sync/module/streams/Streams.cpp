/*
 * Keeps the session's list of streams and publishes the local user's camera and microphone through
 * one of them. Data events add, complete or close streams, and the changes are told as
 * StreamsEvents. Publishing activates a device, attaches it to the local stream, starts the
 * stream, and announces the track over the connection once the runtime reports the start. The two
 * devices take turns: while one is starting, the other waits behind an auto-publish flag. A
 * listener may unload or destroy this model during a dispatch, so methods hold a WeakSelf and stop
 * as soon as it is gone.
 */
#include "core/sync/module/streams/Streams.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/app/App.h"
#include "base/data/Version.h"
#include "base/devices/DeviceManager.h"
#include "base/devices/HostDevice.h"
#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "base/net/NetStreamEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "base/net/SharedObjectManager.h"
#include "core/sync/activity/IActivity.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/config/MediaProfileEvent.h"
#include "core/sync/module/streams/Stream.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUserCurrent.h"
#include "core/sync/module/users/UsersEvent.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaFrames.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/Microphone.h"
#include "platform/media/StreamPublisher.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Runtime.h"

namespace core::sync::module::streams {

using platform::events::Event;
using platform::events::Listener;
using platform::events::Weak;

namespace {

// The user id of a user's stream id ("ns_" and digits), or none.
std::optional<std::uint32_t> userIdOf(std::string_view id) {
    constexpr std::string_view prefix = "ns_";
    // "ns_42" gives 42. The bare prefix is refused here, "ns_4x" by the test that the whole text
    // was read, and "ns_4294967296" by the overflow error of from_chars.
    if (!id.starts_with(prefix) || id.size() == prefix.size()) return std::nullopt;
    std::uint32_t value = 0;
    const char* end = id.data() + id.size();
    const auto [at, error] = std::from_chars(id.data() + prefix.size(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

// An absent value becomes the word "null", in the logs and also in the source that
// publishMyStream() sends.
std::string text(const std::optional<std::string>& value) { return value ? *value : "null"; }

// The name this client publishes under: an optional "mp4:", the user id, "/Stream_", digits and
// an optional ".f4v".
bool ownPublishName(std::string_view name, std::uint32_t userID) {
    // For user 7, "mp4:7/Stream_123.f4v" is reduced to "123" and accepted, while "70/Stream_123"
    // fails on the slash after the id. The emptiness test at the end is needed because all_of is
    // true for an empty range, which would let "7/Stream_" through.
    if (name.starts_with("mp4:")) name.remove_prefix(4);
    const std::string head = std::to_string(userID) + "/Stream_";
    if (!name.starts_with(head)) return false;
    name.remove_prefix(head.size());
    if (name.ends_with(".f4v")) name.remove_suffix(4);
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The match ignores case, and a name that is neither Speex nor PCMU, the empty one included, falls
// back to Nellymoser.
platform::media::SoundCodec codecNamed(const std::string& name) {
    std::string lower;
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "speex") return platform::media::SoundCodec::Speex;
    if (lower == "pcmu") return platform::media::SoundCodec::PCMU;
    return platform::media::SoundCodec::Nellymoser;
}

const char* codecText(platform::media::SoundCodec codec) {
    switch (codec) {
    case platform::media::SoundCodec::Speex: return "Speex";
    case platform::media::SoundCodec::PCMU: return "PCMU";
    case platform::media::SoundCodec::Nellymoser: break;
    }
    return "NellyMoser";
}

std::string boolText(bool b) { return b ? "true" : "false"; }

// The message of the error being handled.
std::string currentError() {
    try {
        // Rethrows the current exception to reach its message, so this may only be called from
        // inside a catch block; with no exception in flight a bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

Streams::Streams(base::net::RTMPConnection& connection, config::MediaProfileConfig& mediaProfile, users::IUsers& users,
                 const base::net::SharedObjectManager* activitySO, Dispatcher* dataSource, bool audioEnabled,
                 MediaStreamFactory mediaStreamFactory)
    : _connection(&connection),
      _mediaProfile(&mediaProfile),
      _users(&users),
      _activitySO(activitySO),
      _mediaStreamFactory(std::move(mediaStreamFactory)),
      _audioEnabled(audioEnabled),
      _devices(std::make_unique<MediaDevices>()) {
    // HD needs both the newer runtime and a host that is not mobile. The echo cancellation flag is
    // only a first answer: _activateMicrophone() clears it when the enhanced microphone is denied.
    const auto& player = base::app::App::flashVersion();
    _AEC_Capable = player.isAtLeast(base::data::Version(10, 3));
    _HD_Capable = player.isAtLeast(base::data::Version(11, 0)) && !base::app::App::host().os().isMobile();
    // These handlers capture this and use the pointers set above. unload() releases _lifetime
    // before it clears those pointers, and that order has to stay.
    _lifetime += connection.subscribe(base::net::RTMPConnectionEvent::CONNECTION_LOST, [this] { onConnectionLost(); });
    _lifetime += mediaProfile.subscribe(config::MediaProfileEvent::QUALITY, [this] {
        if (_microphone) applyMicrophoneSettings(true);
    });
    _lifetime += mediaProfile.subscribe(config::MediaProfileEvent::SETTINGS, [this] {
        if (_camera) applyCameraSettings();
    });
    _lifetime += users.subscribe(users::UsersEvent::ADDED, [this] { onUsersReported(); });
    _lifetime += users.subscribe(users::UsersEvent::POPULATED, [this] { onUsersReported(); });
    if (dataSource) addDataSource(dataSource);
}

Streams::~Streams() { unload(); }

void Streams::addDataSource(Dispatcher* source) {
    // One handler serves the three event types and tells them apart by event.type().
    const Listener handler = Listener::bind(this, &Streams::_dataSourceHandler);
    _dataSources.add(source, {{StreamsDataEvent::STREAM_ADDED, handler},
                              {StreamsDataEvent::STREAM_REMOVED, handler},
                              {StreamsDataEvent::STREAM_ALLREMOVED, handler}});
}

void Streams::removeDataSource(Dispatcher* source) { _dataSources.remove(source); }

// Look-ups

Stream* Streams::get(const std::string& id) const {
    const auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

StreamUser* Streams::getUserStream(std::uint32_t userID) const {
    // A StreamUser's user always has the id of its stream id.
    auto* stream = dynamic_cast<StreamUser*>(get(Stream::userStreamId(userID)));
    // A stream still waiting for its user is a plain Stream and fails the cast, and a user who has
    // left reads as none; both cases answer null.
    return stream && stream->user() && stream->user()->id() == userID ? stream : nullptr;
}

int Streams::getIndex(const Stream* stream) const {
    // Only addresses are compared and the pointer is never followed, so a null or a stream already
    // off the list simply gives -1. _closeAll() relies on that.
    const auto it = std::find_if(_streams.begin(), _streams.end(), [&](const auto& s) { return s.get() == stream; });
    return it == _streams.end() ? -1 : static_cast<int>(it - _streams.begin());
}

// Loops that dispatch events walk this copy, because a listener may add or remove streams and so
// invalidate iterators into _streams. An entry reads null once its stream is destroyed, but a
// removed stream can live on until its deferred deletion, so a non-null entry is no proof that it
// is still listed.
std::vector<Weak<Stream>> Streams::snapshot() const {
    std::vector<Weak<Stream>> out;
    out.reserve(_streams.size());
    for (const auto& s : _streams) out.emplace_back(s.get());
    return out;
}

// Switches

void Streams::setAudioEnabled(bool enabled) {
    if (enabled == _audioEnabled) return;
    // The new value is stored before the streams are told, so code that reads the switch during
    // the pass sees it already. The event comes last, when each stream has been switched.
    _audioEnabled = enabled;
    const WeakSelf self(this);
    for (const auto& stream : snapshot()) {
        if (stream) stream->enableAudio(enabled);
        if (gone(self)) return;
    }
    StreamsEvent e(enabled ? StreamsEvent::AUDIO_ENABLED : StreamsEvent::AUDIO_DISABLED);
    (void)fire(e);
}

void Streams::setVolume(double volume) {
    // Written as a test for greater than zero so that NaN, which fails it, becomes 0 like a
    // negative value does; 1.7 becomes 1.
    _volume = volume > 0 ? std::min(volume, 1.0) : 0;
    platform::media::SoundOutput::get().setVolume(_volume);
}

void Streams::dimVolume(bool flag, double newVolume) {
    _volumeDimmed = flag;
    // The level goes into the media profile and is read back from there for each stream, so the
    // profile's value is the one applied. When the dimming is lifted newVolume is ignored, and
    // full volume goes to the streams that are not dimmable too.
    if (flag && _mediaProfile) _mediaProfile->setVolumeDimmedLevel(newVolume);
    for (const auto& stream : _streams) {
        if (!flag)
            stream->setVolume(1);
        else if (stream->dimmable() && _mediaProfile)
            stream->setVolume(_mediaProfile->volumeDimmedLevel());
    }
}

// Data events

void Streams::_dataSourceHandler(Event& event) {
    base::log::guard(_log, "_dataSourceHandler", [&] {
        const auto* e = dynamic_cast<const StreamsDataEvent*>(&event);
        if (!e) return;
        if (event.type() == StreamsDataEvent::STREAM_ALLREMOVED) {
            const WeakSelf self(this);
            // Publishing stops first, while the local stream still exists, because
            // publishMyStream() needs it to tell the server. Whatever is left is closed
            // afterwards.
            stopPublishing("_dataSourceHandler, local microphone", "_dataSourceHandler, local camera");
            if (!gone(self)) (void)_closeAll();
            return;
        }
        // Only STREAM_ALLREMOVED may come without a stream, and it has returned by now.
        if (!e->data()) throw std::invalid_argument(event.type() + " carries no stream");
        if (event.type() == StreamsDataEvent::STREAM_ADDED)
            onAdded(*e->data());
        else if (event.type() == StreamsDataEvent::STREAM_REMOVED)
            onRemoved(*e->data());
    });
}

void Streams::onAdded(const StreamData& data) {
    if (!data.source() || data.source()->empty()) {
        _log.warn("Streams.Added ignoré, aucune source à jouer: " + data.id());
        return;
    }
    const auto* userData = dynamic_cast<const StreamUserData*>(&data);
    // A stream "ns_6" announced for user 5 is refused. getUserStream() looks a stream up by the id
    // built from the user, so the two must agree.
    if (userData && userData->user() && Stream::userStreamId(userData->user()->id()) != data.id()) {
        _log.warn("Streams.Added ignoré: " + data.id() + " annoncé pour l'utilisateur " +
                  std::to_string(userData->user()->id()));
        return;
    }
    // Read before _add(), which returns a known stream just as it returns a new one; afterwards
    // the two could not be told apart.
    const bool existed = get(data.id()) != nullptr;
    Stream* stream = _add(data);
    // The own stream is driven by the publish methods: an announcement may create it but does not
    // play it here.
    if (!stream || dynamic_cast<StreamLocalUser*>(stream)) return;
    const WeakSelf self(this);
    // A stream just made already has the announced source, so this concerns a known stream whose
    // source has changed. It is played again from the new source with the tracks it has, and
    // streamSourceChanged is the one status told.
    if (stream->source() != data.source()) {
        stream->doPlay(stream->hasVideo(), stream->hasAudio(), false, false, -1, -1, data.source());
        if (gone(self)) return;
        (void)status(StreamsEvent::streamSourceChanged, stream);
        return;
    }
    // A known stream goes on only if the announcement brings a track it lacks: with audio present,
    // a second audio announcement ends here, while one for video continues. A new stream continues
    // in any case, since its constructor has set the tracks but nobody has been told of them.
    if (existed && !(data.audio() && !stream->hasAudio()) && !(data.video() && !stream->hasVideo())) return;
    if (data.audio()) stream->updateAudioStatus(true, true);
    if (gone(self)) return;
    if (data.video()) stream->updateVideoStatus(true, true);
    if (gone(self)) return;
    // One status is told per announcement, the audio one when both tracks are set. A stream that
    // plays already is not started again, as the new track was switched on just above.
    if (!status(data.audio() ? StreamsEvent::streamAudioAdded : StreamsEvent::streamVideoAdded, stream)) return;
    if (!stream->playing()) stream->doPlay(stream->hasVideo(), stream->hasAudio(), true, true, -1, -1);
}

void Streams::onRemoved(const StreamData& data) {
    Stream* stream = get(data.id());
    // The flags name the tracks that end, so withdrawing the audio of a stream that also has video
    // leaves it in the list. The local stream is left to the unpublish methods.
    if (stream && !dynamic_cast<StreamLocalUser*>(stream)) (void)_close(*stream, data.audio(), data.video());
}

void Streams::onUsersReported() {
    try {
        if (_awaitingUser.empty()) return;
        for (const auto& stream : snapshot()) {
            if (!stream || !_users) return;
            // The map holds the intercom flag each stream was announced with, since a plain Stream
            // has no place for it. adopt() takes the flag by value because closing the old stream
            // erases this entry. A stream whose user is still unknown keeps waiting for the next
            // report.
            const auto waiting = _awaitingUser.find(stream->id());
            if (waiting == _awaitingUser.end()) continue;
            const auto userID = userIdOf(stream->id());
            const users::IUserCurrent* me = _users->myUser();
            if (!userID || (me && me->id() == *userID)) continue;
            if (users::IUser* user = _users->get(*userID, false))
                if (!adopt(*stream, *user, waiting->second)) return;
        }
    } catch (...) {
        _log.catchError("onUsersReported");
    }
}

void Streams::stopPublishing(const char* microphoneError, const char* cameraError) {
    const WeakSelf self(this);
    // Each device has its own try block, so that an error with the microphone does not keep the
    // camera on. The log is a member, hence the test of self before it is used.
    try {
        if (_microphone) unpublishMicrophone();
    } catch (...) {
        if (self) _log.catchError(microphoneError);
    }
    if (gone(self)) return;
    try {
        if (_camera) unpublishCamera();
    } catch (...) {
        if (self) _log.catchError(cameraError);
    }
}

void Streams::onConnectionLost() {
    base::log::guard(_log, "onConnectionLost", [&] {
        const WeakSelf self(this);
        stopPublishing("unload, local microphone", "unload, local camera");
        if (gone(self)) return;
        for (const auto& stream : snapshot()) {
            // The local stream is left out because it sends rather than receives.
            if (stream && stream.get() != _localStream && stream->hasVideo()) stream->receiveVideo(false);
            if (gone(self)) return;
        }
        (void)_closeAll();
    });
}

// The list

std::unique_ptr<base::net::IMediaStream> Streams::newMediaStream() const {
    // Without a factory the answer is null, which makes the stream use the connection's own
    // runtime stream.
    return _mediaStreamFactory ? _mediaStreamFactory() : nullptr;
}

Stream* Streams::keep(std::unique_ptr<Stream> stream, std::size_t at) {
    // Taken before the move below empties the unique_ptr. The list owns the stream, and the map
    // only points to it.
    Stream* kept = stream.get();
    _log.info("Nouveau stream: " + kept->id() + ", " + text(kept->source()) + ", " +
              std::to_string(kept->videoWidth()) + "x" + std::to_string(kept->videoHeight()));
    // The position is limited to the current size, because the list may have shrunk since the
    // caller read its index: position 5 in a list of 3 appends.
    _streams.insert(_streams.begin() + static_cast<std::ptrdiff_t>(std::min(at, _streams.size())), std::move(stream));
    _byId[kept->id()] = kept;
    return kept;
}

Stream* Streams::_add(const StreamData& data) {
    // A known stream is returned as it is and the data is ignored; applying new tracks or a new
    // source is the caller's work.
    if (Stream* known = get(data.id())) return known;
    try {
        const auto* userData = dynamic_cast<const StreamUserData*>(&data);
        users::IUser* user = userData ? userData->user() : nullptr;
        const bool isIntercom = userData && userData->isIntercom();
        const users::IUserCurrent* me = _users ? _users->myUser() : nullptr;
        std::unique_ptr<Stream> made;
        // The user decides the type: the local user gets a publishing stream, another known user a
        // StreamUser, and no user a plain Stream. The last is noted in _awaitingUser if its id
        // names a user, so that onUsersReported() can replace it later.
        if (user && me && user->id() == me->id()) {
            auto local = std::make_unique<StreamLocalUser>(*_connection, *this, data.id(), data.source(),
                                                           data.videoWidth(), data.videoHeight(), data.isSwap(),
                                                           data.dimmable(), user, isIntercom, newMediaStream());
            _localStream = local.get();
            made = std::move(local);
        } else if (user) {
            made = std::make_unique<StreamUser>(*_connection, *this, data.id(), data.source(), data.audio(),
                                                data.video(), data.videoWidth(), data.videoHeight(), data.isSwap(),
                                                data.dimmable(), user, isIntercom, newMediaStream());
        } else {
            made = std::make_unique<Stream>(*_connection, *this, data.id(), data.source(), data.audio(), data.video(),
                                            data.videoWidth(), data.videoHeight(), data.isSwap(), data.dimmable(),
                                            newMediaStream());
            if (userIdOf(data.id())) _awaitingUser[data.id()] = isIntercom;
        }
        return keep(std::move(made), _streams.size());
    } catch (...) {
        _log.catchError("add");
        return nullptr;
    }
}

bool Streams::adopt(Stream& stream, users::IUser& user, bool isIntercom) {
    const std::string id = stream.id();
    // Position and tracks are read now, because closing clears the track flags and takes the
    // stream off the list.
    const std::size_t at = static_cast<std::size_t>(getIndex(&stream));
    const bool audio = stream.hasAudio(), video = stream.hasVideo();
    // A plain Stream cannot become a StreamUser, so a new object takes its place. It is built
    // before the old one is closed: if construction throws, the old stream is still intact.
    auto replacement = std::make_unique<StreamUser>(*_connection, *this, id, stream.source(), audio, video,
                                                    stream.videoWidth(), stream.videoHeight(), stream.isSwap(),
                                                    stream.dimmable(), &user, isIntercom, newMediaStream());
    if (!_close(stream, audio, video)) return false;
    // A listener may have announced the id anew meanwhile: that stream stands.
    if (get(id)) return true;
    // The replacement takes the old position. For a stream with both tracks, listeners have by
    // then heard both removals and now hear both additions, and playing starts only after that.
    Stream* adopted = keep(std::move(replacement), at);
    if (audio && !status(StreamsEvent::streamAudioAdded, adopted)) return false;
    if (video && !status(StreamsEvent::streamVideoAdded, adopted)) return false;
    const WeakSelf self(this);
    adopted->doPlay(video, audio, true, true, -1, -1);
    return !gone(self);
}

// Returns false when the model is gone or unloaded, and the caller must then stop at once. True
// does not mean the stream was removed, only that work may go on.
bool Streams::_close(Stream& stream, bool closeAudio, bool closeVideo) {
    const WeakSelf self(this);
    // Both flags are cleared before the first status is told, so a listener to the audio removal
    // does not find video that is about to end as well.
    if (closeAudio) stream.updateAudioStatus(false);
    if (gone(self)) return false;
    if (closeVideo) stream.updateVideoStatus(false);
    if (gone(self)) return false;
    if (closeAudio && !status(StreamsEvent::streamAudioRemoved, &stream)) return false;
    if (closeVideo && !status(StreamsEvent::streamVideoRemoved, &stream)) return false;
    // The stream stays as long as one track is left: closing the audio of a stream with audio and
    // video returns here.
    if (stream.hasAudio() || stream.hasVideo()) return true;
    return _remove(stream);
}

bool Streams::_remove(Stream& stream) {
    const WeakSelf self(this);
    try {
        std::unique_ptr<Stream> owned;
        const auto it =
            std::find_if(_streams.begin(), _streams.end(), [&](const auto& s) { return s.get() == &stream; });
        // For a stream not in the list, owned stays empty: the stream is still unloaded, but
        // nothing is handed over for deletion.
        if (it == _streams.end()) {
            _log.warn("Impossible de trouver le stream dans la liste");
        } else {
            owned = std::move(*it);
            _streams.erase(it);
            // The entry goes only if it still points to this stream, so a newer stream under the
            // same id keeps its own.
            if (get(stream.id()) == &stream) _byId.erase(stream.id());
            _awaitingUser.erase(stream.id());
        }
        if (&stream == _localStream) {
            // The status subscription goes with the stream. Its absence is what makes the next
            // publish call createLocalStream().
            _localStream = nullptr;
            _localStreamStatus.reset();
        }
        // The stream has left the list and the map by now, so code run by its unloading cannot
        // find it through get(). Its destruction is put off because it may be dispatching the very
        // event that led here.
        stream.unload();
        platform::runtime::Runtime::get().deleteLater(std::move(owned));
    } catch (...) {
        if (self) _log.catchError("remove");
    }
    return !gone(self);
}

bool Streams::_closeAll() {
    const WeakSelf self(this);
    try {
        const auto streams = snapshot();
        for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
            Stream* stream = it->get();
            // A listener to an earlier closing may have removed this stream already, in which case
            // the index is -1 and it is passed over.
            if (!stream || getIndex(stream) < 0) continue;
            if (!_close(*stream, stream->hasAudio(), stream->hasVideo())) return false;
        }
    } catch (...) {
        if (self) _log.catchError("_closeAllStreams");
    }
    return !gone(self);
}

bool Streams::status(const char* code, Stream* stream) {
    StreamsEvent e(StreamsEvent::STREAM_STATUS, code, stream);
    // A listener can unload the model without destroying it, so both are checked. On false,
    // callers return without further work.
    return fire(e) && !_unloaded;
}

// Life cycle

void Streams::unload() {
    if (_unloaded) return;
    {
        const WeakSelf self(this);
        // This has to run before _unloaded is set: from then on status() and deviceStatus() answer
        // false, which would cut the unpublish methods short before they tell the server. They
        // also need the connection that is cleared below.
        stopPublishing("unload, local microphone", "unload, local camera");
        // A listener may have called unload() itself during the stop; that inner call has then
        // done the rest.
        if (!self || _unloaded) return;
    }
    _unloaded = true;
    _lifetime.release();
    _cameraStartWait.stop();
    _microphoneStartWait.stop();
    _cameraStatus.reset();
    _microphoneStatus.reset();
    _localStreamStatus.reset();
    _connection = nullptr;
    _mediaProfile = nullptr;
    _users = nullptr;
    _activitySO = nullptr;
    const WeakSelf self(this);
    try {
        const auto streams = snapshot();
        // Streams are removed directly rather than through _close(), so this pass tells no track
        // removals. It runs from the last to the first over a snapshot.
        for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
            if (*it) (void)_remove(**it);
            if (!self) return;
        }
        if (!_streams.empty())
            _log.error("Liste des flux non vide, " + std::to_string(_streams.size()) + " élément(s) restant(s)!");
    } catch (...) {
        _log.catchError("removeAll");
    }
    _dataSources.removeAll();
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
    // The devices go last, after the local stream has been unloaded and has detached them.
    _camera.reset();
    _microphone.reset();
}

// Publishing

bool Streams::useHD() const { return _mediaProfile && _mediaProfile->useHDVideo() && _HD_Capable; }

bool Streams::useAEC() const {
    // Asked anew at each use, since the capability can be lost during the session and the profile
    // can change.
    return _mediaProfile && _mediaProfile->useAEC() && _AEC_Capable && _mediaProfile->aecMode() != "off";
}

bool Streams::publishingCamera() const { return _localStream && _localStream->publishing() && _localStream->hasVideo(); }

bool Streams::publishingMicrophone() const {
    return _localStream && _localStream->publishing() && _localStream->hasAudio();
}

double Streams::microphoneVolume() const { return _mediaProfile ? _mediaProfile->microphoneVolume() : 0; }

void Streams::setMicrophoneVolume(double volume) {
    // NaN is caught apart because clamp would let it through to lround. The profile stores a whole
    // number and the device gets the exact one: 62.6 is kept as 63 and applied as 62.6.
    const double v = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 100.0);
    if (_mediaProfile) _mediaProfile->setMicrophoneVolume(static_cast<std::uint32_t>(std::lround(v)));
    if (_microphone) _microphone->setGain(v);
}

void Streams::setCameraLoopBack(bool on) {
    _cameraLoopBack = on;
    if (_camera) _camera->setLoopback(on);
}

bool Streams::deviceStatus(const char* type, const char* code, Stream* stream) {
    StreamsEvent e(type, code, stream);
    return fire(e) && !_unloaded;
}

void Streams::setCameraStarting(bool starting) {
    // Flag and timer move together. While the flag is set, publishMicrophone() only queues itself;
    // the wait ends on the reported start, on an unpublish, or in publishStartTimedOut().
    _cameraStreamStarting = starting;
    if (!starting) return _cameraStartWait.stop();
    _cameraStartWait.start(_publishStartTimeoutMs, [this] { publishStartTimedOut(true); });
}

void Streams::setMicrophoneStarting(bool starting) {
    _microphoneStreamStarting = starting;
    if (!starting) return _microphoneStartWait.stop();
    _microphoneStartWait.start(_publishStartTimeoutMs, [this] { publishStartTimedOut(false); });
}

void Streams::publishStartTimedOut(bool video) {
    base::log::guard(_log, "publishStartTimedOut", [&] {
        _log.error(std::string("Aucun début de publication après ") + std::to_string(_publishStartTimeoutMs) +
                   " ms, arrêt de la piste " + (video ? "vidéo" : "audio"));
        // Both values are read before the unpublish, which can remove the local stream and with it
        // the dimmable setting that the waiting publish needs.
        const bool pendingOther = video ? _autoPublishMicrophone : _autoPublishCamera;
        const bool dimmable = _localStream ? _localStream->dimmable() : true;
        const WeakSelf self(this);
        // The server never heard of the track: its end is not told either.
        _quietStop = true;
        video ? unpublishCamera() : unpublishMicrophone();
        if (gone(self)) return;
        _quietStop = false;
        if (!pendingOther) return;
        // The publish that waited for this track runs now.
        video ? publishMicrophone(dimmable) : publishCamera(dimmable);
    });
}

// Detaches at the runtime stream and not through StreamLocalUser::attachCamera(), so hasVideo()
// stays true and no track change is told. publishCamera() relies on this to recognise a change of
// device. The camera is compared first because the local stream may hold another one.
void Streams::dropCamera() {
    if (!_camera) return;
    _cameraStatus.reset();
    // The local stream may still send it: it stops first.
    if (_localStream && _localStream->camera() == _camera.get()) _localStream->mediaStream().attachCamera(nullptr);
    _camera.reset();
}

// Works as dropCamera() does: hasAudio() stays true, so the microphone can be replaced under a
// running track.
void Streams::dropMicrophone() {
    if (!_microphone) return;
    _microphoneStatus.reset();
    if (_localStream && _localStream->microphone() == _microphone.get()) _localStream->mediaStream().attachAudio(nullptr);
    _microphone.reset();
}

void Streams::_activateCamera(bool activate) {
    // A camera that already bears the chosen name is kept. Otherwise its end is told while the
    // device is still held, and only then is it dropped.
    if (_camera && (!activate || _camera->name() != _cameraName)) {
        if (!deviceStatus(StreamsEvent::CAMERA_STATUS, StreamsEvent::cameraDeactivated, _localStream)) return;
        dropCamera();
    }
    if (!activate || _camera || !_devices) return;
    _camera = _devices->camera(_cameraName);
    if (!_camera) return;
    // The name of the device actually given is stored, so the next call with the same choice
    // compares equal and keeps the camera.
    _cameraName = _camera->name();
    _cameraStatus = _camera->subscribe(platform::media::DeviceStatusEvent::kType,
                                       [this](platform::media::DeviceStatusEvent& e) { onCameraStatus(e.code()); });
    (void)deviceStatus(StreamsEvent::CAMERA_STATUS, StreamsEvent::cameraActivated, _localStream);
}

void Streams::_activateMicrophone(bool activate) {
    // Unlike the camera, the microphone is dropped and fetched anew at each activation;
    // applyMicrophoneSettings() uses this to reset it. The activation is not told here but by
    // publishMicrophone(), after attaching.
    dropMicrophone();
    if (!activate || !_devices) return;
    auto found = _devices->microphone(_microphoneName);
    if (found.status == base::devices::DeviceManager::status_enhancedMicDenied) {
        // From here on useAEC() is false and the plain settings apply. A microphone that came with
        // this status is still used below.
        _AEC_Capable = false;
        const WeakSelf self(this);
        if (!deviceStatus(StreamsEvent::MICROPHONE_STATUS, StreamsEvent::microphoneActivatedEnhancedDenied,
                          _localStream) ||
            gone(self))
            return;
    }
    _microphone = std::move(found.microphone);
    if (!_microphone) return;
    _microphoneName = _microphone->name();
    _microphoneStatus = _microphone->subscribe(
        platform::media::DeviceStatusEvent::kType,
        [this](platform::media::DeviceStatusEvent& e) { onMicrophoneStatus(e.code()); });
}

std::string Streams::publishName() const {
    const users::IUserCurrent* me = _users ? _users->myUser() : nullptr;
    // Nine digits from the runtime's random source: the client's clock times a random number
    // repeats too often between two publishers.
    const auto number = 100000000 + static_cast<std::uint64_t>(platform::runtime::Random::next() * 900000000.0);
    // For user 7, a draw of 0.5 gives "7/Stream_550000000", or "mp4:7/Stream_550000000.f4v" in HD.
    // ownPublishName() accepts both forms, so a change here needs one there too.
    const std::string name = std::to_string(me ? me->id() : 0) + "/Stream_" + std::to_string(number);
    return useHD() ? "mp4:" + name + ".f4v" : name;
}

void Streams::createLocalStream(bool dimmable) {
    base::log::guard(_log, "createLocalStream", [&] {
        users::IUserCurrent* me = _users ? _users->myUser() : nullptr;
        if (!me || !_mediaProfile) throw std::logic_error("no local user or media profile");
        const auto size = _mediaProfile->videoResolution().value_or(VideoResolution());
        const std::string id = Stream::userStreamId(me->id());
        // If the users model does not list the local user, myUser() stands in. _add() compares
        // ids, so it makes a StreamLocalUser either way.
        auto* user = _users->get(me->id(), false);
        const StreamUserData data(id, publishName(), false, false, static_cast<std::uint32_t>(size.width()),
                                  static_cast<std::uint32_t>(size.height()), dimmable, false,
                                  user ? user : me, false);
        auto* local = dynamic_cast<StreamLocalUser*>(_add(data));
        if (!local) throw std::logic_error("the local stream could not be made");
        // A record announced for the own id is taken over only when it bears this client's name.
        if (!local->source() || !ownPublishName(*local->source(), me->id())) local->setPublishName(*data.source());
        // Set again because _add() may have returned a stream announced earlier with another
        // setting. The subscription that follows marks the stream as ready: the publish methods
        // call this one as long as it is missing.
        local->setDimmable(dimmable);
        _localStreamStatus = local->subscribe(base::net::NetStreamEvent::STATUS, [this](base::net::NetStreamEvent& e) {
            onLocalStreamStatus(e.info());
        });
    });
}

void Streams::publishCamera(bool dimmable) {
    try {
        if (!_devices || _devices->cameraNames().empty()) {
            _log.warn("publishCamera: aucune caméra disponible.");
            return;
        }
        // One track starts at a time. The waiting camera is published by onLocalStreamStatus()
        // once the microphone has started, or by publishStartTimedOut() if it does not.
        if (_microphoneStreamStarting) {
            _autoPublishCamera = true;
            return;
        }
        if (!_mayPublishCamera) {
            (void)deviceStatus(StreamsEvent::CAMERA_STATUS, StreamsEvent::cameraPublishDenied, nullptr);
            return;
        }
        const WeakSelf self(this);
        _activateCamera(true);
        if (gone(self)) return;
        _autoPublishCamera = false;
        if (!_camera) {
            _log.error("publishCamera: erreur à l'activation, le périphérique est peut-être utilisé par une autre "
                       "application.");
            return;
        }
        // Set before the stream is made and published, since onDeviceStatus() reads this flag to
        // decide whether a stream that already publishes needs another start.
        setCameraStarting(true);
        _log.info("publishCamera, activation de la caméra: ", _camera->name(), " (", _camera->index(), ")");
        // A record the server announced for the own id is taken over by the first publish.
        if (!_localStream || !_localStreamStatus) {
            createLocalStream(dimmable);
            if (gone(self)) return;
        } else if (_localStream->hasVideo()) {
            // A change of device: the track is announced already.
            setCameraStarting(false);
        }
        // createLocalStream() reports a failure only by leaving no stream, hence this test.
        if (!_localStream) return;
        _localStream->attachCamera(_camera.get());
        if (gone(self)) return;
        applyCameraSettings();
        if (!status(StreamsEvent::streamVideoAdded, _localStream)) return;
        // A camera that is already unmuted may send no further status, so its handler is called by
        // hand to start publishing. A muted one publishes when its unmuted status arrives.
        if (_camera && !_camera->muted()) onCameraStatus(platform::media::Camera::kUnmuted);
    } catch (...) {
        _log.fatal("Erreur dans publishCamera: ", currentError());
    }
}

void Streams::publishMicrophone(bool dimmable) {
    try {
        if (!_devices || _devices->microphoneNames().empty()) {
            _log.warn("publishMicrophone: aucun micro disponible.");
            return;
        }
        // The same turn-taking as in publishCamera(), the other way round.
        if (_cameraStreamStarting) {
            _autoPublishMicrophone = true;
            return;
        }
        if (!_mayPublishMicrophone) {
            (void)deviceStatus(StreamsEvent::MICROPHONE_STATUS, StreamsEvent::microphonePublishDenied, nullptr);
            return;
        }
        const WeakSelf self(this);
        _activateMicrophone(true);
        if (gone(self)) return;
        _autoPublishMicrophone = false;
        if (!_microphone) {
            _log.error("publishMicrophone: erreur à l'activation, le périphérique est peut-être indisponible.");
            return;
        }
        setMicrophoneStarting(true);
        _log.info("publishMicrophone, activation du microphone: ", _microphone->name(), " (", _microphone->index(), ")");
        // A record the server announced for the own id is taken over by the first publish.
        if (!_localStream || !_localStreamStatus) {
            createLocalStream(dimmable);
            if (gone(self)) return;
        } else if (_localStream->hasAudio()) {
            // A change of device on an existing track: it is announced already, so there is no
            // start to wait for. Ending the wait lets the camera publish and keeps
            // onDeviceStatus() from starting a publishing stream again.
            setMicrophoneStarting(false);
        }
        if (!_localStream) return;
        // The device is configured before it is attached. This call does not ask for a reset, so
        // the microphone activated above is the one that gets attached.
        applyMicrophoneSettings();
        if (gone(self) || !_localStream || !_microphone) return;
        _localStream->attachMicrophone(_microphone.get());
        if (gone(self)) return;
        // Told here because _activateMicrophone() does not do it, and only after attaching, so
        // listeners find the device on the local stream.
        if (!deviceStatus(StreamsEvent::MICROPHONE_STATUS, StreamsEvent::microphoneActivated, _localStream)) return;
        if (!status(StreamsEvent::streamAudioAdded, _localStream)) return;
        if (_microphone && !_microphone->muted()) onMicrophoneStatus(platform::media::Microphone::kUnmuted);
    } catch (...) {
        _log.fatal("Erreur dans publishMicrophone: ", currentError());
    }
}

void Streams::onCameraStatus(const std::string& code) { onDeviceStatus(true, code); }

void Streams::onMicrophoneStatus(const std::string& code) { onDeviceStatus(false, code); }

void Streams::onDeviceStatus(bool camera, const std::string& code) {
    const char* type = camera ? StreamsEvent::CAMERA_STATUS : StreamsEvent::MICROPHONE_STATUS;
    try {
        _log.debug(camera ? "onCameraStatus: " : "onMicrophoneStatus: ", code);
        if (code == (camera ? platform::media::Camera::kMuted : platform::media::Microphone::kMuted)) {
            (void)deviceStatus(type, camera ? StreamsEvent::cameraMuted : StreamsEvent::microphoneMuted, _localStream);
            return;
        }
        if (!deviceStatus(type, camera ? StreamsEvent::cameraUnmuted : StreamsEvent::microphoneUnmuted, _localStream))
            return;
        // Read after the dispatch, because a listener may have stopped or started the track.
        const bool starting = camera ? _cameraStreamStarting : _microphoneStreamStarting;
        // With audio already publishing and the camera starting, doPublish() publishes nothing new
        // but repeats the start status, and onLocalStreamStatus() then announces the video.
        // Unmuting a device in the middle of a publication does nothing here.
        if (_localStream && (!_localStream->publishing() || starting)) _localStream->doPublish(true, publishMode);
    } catch (...) {
        _log.fatal(camera ? "Erreur dans onCameraStatus: " : "Erreur dans onMicrophoneStatus: ", currentError());
    }
}

void Streams::onLocalStreamStatus(const platform::Value& info) {
    try {
        const std::string code = info.getString("code");
        if (info.getString("level") == "error")
            _log.error("onLocalStreamStatus: ", code);
        else
            _log.info("onLocalStreamStatus: ", code);
        const bool started = publishMode == "live" ? code == "NetStream.Publish.Start" : code == "NetStream.Record.Start";
        if (!started || !_localStream || !_users || !_users->myUser()) return;
        const std::string uid = std::to_string(_users->myUser()->id());
        // Without the shared object, or with a null or undefined slot, the track counts as not
        // written and is announced.
        auto slotWritten = [&](const std::string& name) { return _activitySO && !_activitySO->get(name).isNullish(); };
        // A track whose slot the server wrote already is not announced again.
        const bool audioDue = _localStream->hasAudio() && !slotWritten("nsa_" + uid);
        const bool videoDue = _localStream->hasVideo() && !slotWritten("nsv_" + uid);
        if (!audioDue && !videoDue) return;
        const WeakSelf self(this);
        publishMyStream(true, audioDue, videoDue);
        if (gone(self)) return;
        if (audioDue) {
            // The flag must fall before the waiting camera is published, as publishCamera() would
            // otherwise queue itself again. If the local stream has gone meanwhile, dimmable
            // defaults to true.
            setMicrophoneStarting(false);
            if (_autoPublishCamera) publishCamera(_localStream ? _localStream->dimmable() : true);
            if (gone(self)) return;
        }
        if (videoDue) {
            setCameraStarting(false);
            if (_autoPublishMicrophone) publishMicrophone(_localStream ? _localStream->dimmable() : true);
        }
    } catch (...) {
        _log.catchError("onLocalStreamStatus");
    }
}

platform::Value Streams::webcamLoginArgument() const {
    const users::IUserCurrent* me = _users ? _users->myUser() : nullptr;
    if (!_activity || !me || !_activity->videoSurveillanceMode()) return platform::Value::null();
    const std::int32_t animator = _activity->animatorID();
    // The presenter and the animator get null, and other users get the animator's id. The sign is
    // tested before the cast because -1 would turn into 4294967295, a possible user id.
    if (me->type() == users::EUserType::PRESENTER || (animator >= 0 && me->id() == static_cast<std::uint32_t>(animator)))
        return platform::Value::null();
    return platform::Value(static_cast<double>(animator));
}

void Streams::publishMyStream(bool start, bool audio, bool video) {
    try {
        // A quiet stop silences only the end of a track; a start is still sent. Since the local
        // stream is needed, the unpublish methods call this before they remove it.
        if (!_localStream || !_connection || !_users || !_users->myUser() || (!start && _quietStop)) return;
        const std::uint32_t uid = _users->myUser()->id();
        const std::string name = text(_localStream->source());
        _log.info("publishing stream (", audio ? "audio" : "", audio && video ? "+" : "", video ? "video" : "", ") ",
                  name);
        auto descriptor = [&](bool withIntercom) {
            platform::Value d = platform::Value::object();
            d.set("userID", platform::Value(static_cast<double>(uid)));
            d.set("source", platform::Value(name));
            d.set("streamName", platform::Value(_localStream->id()));
            if (withIntercom) d.set("intercomMode", platform::Value(_localStream->isIntercom()));
            return d;
        };
        const std::string id = _localStream->id();
        // A track not concerned is sent as null. Starting only audio for user 7 sends "ns_7",
        // true, the audio descriptor and null, then sendVoiceIpLogin. The intercom mode is part of
        // the audio descriptor alone.
        _connection->call("publishStream", {},
                          {platform::Value(id), platform::Value(start), audio ? descriptor(true) : platform::Value::null(),
                           video ? descriptor(false) : platform::Value::null()});
        if (audio) _connection->call(start ? "sendVoiceIpLogin" : "sendVoiceIpLogout");
        if (video) {
            if (start)
                _connection->call("sendWebcamLogin", {}, {webcamLoginArgument()});
            else
                _connection->call("sendWebcamLogout");
        }
    } catch (...) {
        _log.catchError("publishMyStream");
    }
}

void Streams::unpublishCamera() {
    try {
        // Cleared first, so that a publish still waiting for its turn does not bring the camera
        // back later.
        _autoPublishCamera = false;
        setCameraStarting(false);
        const WeakSelf self(this);
        if (_localStream && _localStream->hasVideo()) {
            _log.info("unpublishCamera");
            // Detaching clears hasVideo(), on which the test for the last track below depends.
            // Listeners are told next, then the server, and the stream is closed only at the end.
            _localStream->attachCamera(nullptr);
            if (gone(self) || !_localStream) return;
            if (!status(StreamsEvent::streamVideoRemoved, _localStream)) return;
            publishMyStream(false, false, true);
            if (gone(self)) return;
            // The stream is stopped and removed only when nothing else needs it. A microphone that
            // is held but not attached yet also keeps it.
            if (_localStream && _localStream->publishing() && !_localStream->hasAudio() && !_microphone) {
                _localStream->doPublish(false);
                if (gone(self)) return;
                if (_localStream && !_remove(*_localStream)) return;
            }
        }
        // Reached without a video track too, so a camera that was merely activated is released as
        // well.
        _activateCamera(false);
    } catch (...) {
        _log.fatal("Erreur dans unpublishCamera: ", currentError());
    }
}

void Streams::unpublishMicrophone() {
    try {
        _autoPublishMicrophone = false;
        setMicrophoneStarting(false);
        const WeakSelf self(this);
        // Keeps the deactivation from being told twice. A microphone that was activated but not
        // published skips the block below and is told of further down.
        bool told = false;
        if (_localStream && _localStream->hasAudio()) {
            _localStream->attachMicrophone(nullptr);
            if (gone(self) || !_localStream) return;
            told = true;
            if (!deviceStatus(StreamsEvent::MICROPHONE_STATUS, StreamsEvent::microphoneDeactivated, _localStream)) return;
            if (!status(StreamsEvent::streamAudioRemoved, _localStream)) return;
            publishMyStream(false, true, false);
            if (gone(self)) return;
            if (_localStream && _localStream->publishing() && !_localStream->hasVideo() && !_camera) {
                _localStream->doPublish(false);
                if (gone(self)) return;
                if (_localStream && !_remove(*_localStream)) return;
            }
        }
        if (_microphone) {
            if (!told && !deviceStatus(StreamsEvent::MICROPHONE_STATUS, StreamsEvent::microphoneDeactivated, _localStream))
                return;
            // Dropped after the events, so listeners to the deactivation still find the model
            // holding the device.
            dropMicrophone();
        }
    } catch (...) {
        _log.fatal("Erreur dans unpublishMicrophone: ", currentError());
    }
}

void Streams::activateCamera(bool activate) {
    try {
        if (activate) {
            // Nothing to do if the active camera is the chosen one. With another name chosen, a
            // published track changes device through publishCamera(), which attaches the new one;
            // otherwise the camera is only activated and configured.
            if (_camera && _camera->name() == _cameraName) return;
            if (_localStream && _localStream->hasVideo()) return publishCamera(_localStream->dimmable());
            const WeakSelf self(this);
            _activateCamera(true);
            if (!gone(self) && _camera) applyCameraSettings();
        } else if (_camera) {
            // A published track has to end with its events and its message to the server; a camera
            // that is only active is just released.
            if (_localStream && _localStream->hasVideo())
                unpublishCamera();
            else
                _activateCamera(false);
        }
    } catch (...) {
        _log.fatal("Erreur dans activateCamera: ", currentError());
    }
}

void Streams::activateMicrophone(bool activate) {
    try {
        if (activate) {
            if (_microphone && _microphone->name() == _microphoneName) return;
            // A published track is switched through publishMicrophone(), so that the new device is
            // attached and its activation told; otherwise it is only activated and configured.
            if (_localStream && _localStream->hasAudio()) return publishMicrophone(_localStream->dimmable());
            const WeakSelf self(this);
            _activateMicrophone(true);
            if (!gone(self) && _microphone) applyMicrophoneSettings();
        } else if (_microphone) {
            if (_localStream && _localStream->hasAudio())
                unpublishMicrophone();
            else
                _activateMicrophone(false);
        }
    } catch (...) {
        _log.fatal("Erreur dans activateMicrophone: ", currentError());
    }
}

void Streams::applyCameraSettings() {
    try {
        if (!_camera || !_mediaProfile) return;
        const auto size = _mediaProfile->videoResolution().value_or(VideoResolution(160, 120));
        const auto width = static_cast<int>(size.width()), height = static_cast<int>(size.height());
        const auto fps = static_cast<double>(_mediaProfile->cameraFPS());
        _camera->setMode(width, height, fps, true);
        _camera->setLoopback(_cameraLoopBack);
        std::optional<platform::media::H264Settings> h264;
        if (useHD()) {
            // At 15 frames a second the last field is 75. The camera's key frame interval is set
            // to the frame rate itself, 15, which makes one key frame a second.
            h264 = platform::media::H264Settings{_mediaProfile->h264Profile(), _mediaProfile->h264Level(), width, height,
                                                 fps, static_cast<int>(5 * _mediaProfile->cameraFPS())};
            _camera->setKeyFrameInterval(static_cast<int>(_mediaProfile->cameraFPS()));
        }
        const std::uint32_t bandwidth = _mediaProfile->videoBandwidth().value_or(0);
        _camera->setQuality(static_cast<int>(bandwidth), 0);
        // Passed in both cases: without HD the empty optional replaces H.264 settings given
        // earlier.
        if (_localStream) _localStream->mediaStream().setVideoStreamSettings(h264);
        if (h264 && _localStream) {
            _log.info("Camera H.264 settings: ", _camera->width(), "x", _camera->height(), " ", _camera->fps(), " fps, ",
                      std::lround(bandwidth / 1000.0), " KBps, ", h264->profile, " ", h264->level);
        } else {
            _log.info("Camera Sorenson settings: ", _camera->width(), "x", _camera->height(), " ", _camera->fps(),
                      " fps (", width, "x", height, " ", fps, " fps demandé), ", std::lround(bandwidth / 1000.0), " KBps");
        }
    } catch (...) {
        _log.fatal("Erreur dans applyCameraSettings: ", currentError());
    }
}

void Streams::applyMicrophoneSettings(bool autoMicReset) {
    try {
        if (!_microphone || !_mediaProfile) return;
        // A reset happens only when asked for, as on a change of quality, and only for a published
        // track on a runtime capable of echo cancellation. In other cases the settings go to the
        // microphone already held.
        const bool reset = autoMicReset && _localStream && _localStream->hasAudio() && _AEC_Capable;
        if (reset) {
            _log.info("applyMicrophoneSettings: Réinitialisation du microphone");
            const WeakSelf self(this);
            // This gives a new device that is not attached yet; the last step of this method
            // attaches it once it is configured. It may also find the enhanced microphone denied,
            // so useAEC() is asked only afterwards.
            _activateMicrophone(true);
            if (gone(self) || !_microphone) return;
        }
        auto& mic = *_microphone;
        mic.setGain(_mediaProfile->microphoneVolume());
        mic.setSilenceLevel(0);
        mic.setRate(static_cast<int>(_mediaProfile->audioRate().value_or(11)));
        mic.setUseEchoSuppression(_mediaProfile->useEchoSuppression());
        mic.setLoopback(false);
        if (useAEC()) {
            platform::media::EnhancedOptions options;
            // "off" cannot occur here, as useAEC() excludes it. "auto" leaves the mode at the
            // default of the options.
            if (_mediaProfile->aecMode() != "auto") options.mode = _mediaProfile->aecMode();
            options.autoGain = _mediaProfile->aecAutoGain();
            options.echoPath = _mediaProfile->aecEchoPath();
            options.nonLinearProcessing = _mediaProfile->aecNonLinearProcessing();
            mic.setEnhancedOptions(options);
            mic.setCodec(codecNamed(_mediaProfile->aecCodec()));
            // The codec is read back from the device, and these three settings are made for Speex
            // alone.
            if (mic.codec() == platform::media::SoundCodec::Speex) {
                mic.setEncodeQuality(6);
                mic.setEnableVAD(true);
                mic.setFramesPerPacket(1);
            }
            mic.setUseEchoSuppression(_mediaProfile->useEchoSuppression());
            _log.info("Microphone enhanced settings> rate: ", mic.rate(), ", gain: ", mic.gain(),
                      ", echo suppression: ", boolText(mic.useEchoSuppression()), ", codec: ", codecText(mic.codec()),
                      ", mode: ", options.mode, ", autoGain: ", boolText(options.autoGain),
                      ", echoPath: ", options.echoPath, ", nonLinearProcessing: ", boolText(options.nonLinearProcessing));
        } else {
            // Enhanced options left from an earlier call are switched off explicitly, before the
            // plain codec is chosen.
            if (mic.enhanced()) {
                platform::media::EnhancedOptions off;
                off.mode = "off";
                mic.setEnhancedOptions(off);
            }
            mic.setCodec(codecNamed(_mediaProfile->microphoneCodec()));
            _log.info("Microphone settings> rate: ", mic.rate(), ", gain: ", mic.gain(),
                      ", echo suppression: ", boolText(mic.useEchoSuppression()), ", codec: ", codecText(mic.codec()));
        }
        // Only a reset needs this, since dropping the old microphone detached it. The stream may
        // have gone meanwhile, hence the second test.
        if (reset && _localStream) _localStream->attachMicrophone(_microphone.get());
    } catch (...) {
        _log.fatal("Erreur dans applyMicrophoneSettings: ", currentError());
    }
}

}  // namespace core::sync::module::streams

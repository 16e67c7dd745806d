#include "core/sync/module/streams/Streams.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/events/Events.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/Stream.h"
#include "core/sync/module/streams/StreamLocalUser.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/streams/StreamUserData.h"
#include "core/sync/module/streams/StreamsDataEvent.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UsersEvent.h"
#include "platform/runtime/Runtime.h"

namespace core::sync::module::streams {

using platform::events::Event;
using platform::events::Listener;
using platform::events::Weak;

namespace {

// The user id of a user's stream id ("ns_" and digits), or none.
std::optional<std::uint32_t> userIdOf(std::string_view id) {
    constexpr std::string_view prefix = "ns_";
    if (!id.starts_with(prefix) || id.size() == prefix.size()) return std::nullopt;
    std::uint32_t value = 0;
    const char* end = id.data() + id.size();
    const auto [at, error] = std::from_chars(id.data() + prefix.size(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

std::string text(const std::optional<std::string>& value) { return value ? *value : "null"; }

}  // namespace

Streams::Streams(base::net::RTMPConnection& connection, config::MediaProfileConfig& mediaProfile, users::IUsers& users,
                 const base::net::SharedObjectManager* activitySO, Dispatcher* dataSource, bool audioEnabled,
                 MediaStreamFactory mediaStreamFactory)
    : _connection(&connection),
      _mediaProfile(&mediaProfile),
      _users(&users),
      _activitySO(activitySO),
      _mediaStreamFactory(std::move(mediaStreamFactory)),
      _audioEnabled(audioEnabled) {
    _lifetime += connection.subscribe(base::net::RTMPConnectionEvent::CONNECTION_LOST, [this] { onConnectionLost(); });
    _lifetime += users.subscribe(users::UsersEvent::ADDED, [this] { onUsersReported(); });
    _lifetime += users.subscribe(users::UsersEvent::POPULATED, [this] { onUsersReported(); });
    if (dataSource) addDataSource(dataSource);
}

Streams::~Streams() { unload(); }

void Streams::addDataSource(Dispatcher* source) {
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
    return stream && stream->user() && stream->user()->id() == userID ? stream : nullptr;
}

int Streams::getIndex(const Stream* stream) const {
    const auto it = std::find_if(_streams.begin(), _streams.end(), [&](const auto& s) { return s.get() == stream; });
    return it == _streams.end() ? -1 : static_cast<int>(it - _streams.begin());
}

std::vector<Weak<Stream>> Streams::snapshot() const {
    std::vector<Weak<Stream>> out;
    out.reserve(_streams.size());
    for (const auto& s : _streams) out.emplace_back(s.get());
    return out;
}

// Switches

void Streams::setAudioEnabled(bool enabled) {
    if (enabled == _audioEnabled) return;
    _audioEnabled = enabled;
    const WeakSelf self(this);
    for (const auto& stream : snapshot()) {
        if (stream) stream->enableAudio(enabled);
        if (gone(self)) return;
    }
    StreamsEvent e(enabled ? StreamsEvent::AUDIO_ENABLED : StreamsEvent::AUDIO_DISABLED);
    (void)fire(e);
}

void Streams::setVolume(double volume) { _volume = volume > 0 ? std::min(volume, 1.0) : 0; }

void Streams::dimVolume(bool flag, double newVolume) {
    _volumeDimmed = flag;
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
    try {
        const auto* e = dynamic_cast<const StreamsDataEvent*>(&event);
        if (!e) return;
        if (event.type() == StreamsDataEvent::STREAM_ALLREMOVED) {
            (void)_closeAll();
            return;
        }
        if (!e->data()) throw std::invalid_argument(event.type() + " carries no stream");
        if (event.type() == StreamsDataEvent::STREAM_ADDED)
            onAdded(*e->data());
        else if (event.type() == StreamsDataEvent::STREAM_REMOVED)
            onRemoved(*e->data());
    } catch (...) {
        _log.catchError("_dataSourceHandler");
    }
}

void Streams::onAdded(const StreamData& data) {
    if (!data.source() || data.source()->empty()) {
        _log.warn("Streams.Added ignoré, aucune source à jouer: " + data.id());
        return;
    }
    const auto* userData = dynamic_cast<const StreamUserData*>(&data);
    if (userData && userData->user() && Stream::userStreamId(userData->user()->id()) != data.id()) {
        _log.warn("Streams.Added ignoré: " + data.id() + " annoncé pour l'utilisateur " +
                  std::to_string(userData->user()->id()));
        return;
    }
    const bool existed = get(data.id()) != nullptr;
    Stream* stream = _add(data);
    if (!stream || dynamic_cast<StreamLocalUser*>(stream)) return;
    const WeakSelf self(this);
    if (stream->source() != data.source()) {
        stream->doPlay(stream->hasVideo(), stream->hasAudio(), false, false, -1, -1, data.source());
        if (gone(self)) return;
        (void)status(StreamsEvent::streamSourceChanged, stream);
        return;
    }
    if (existed && !(data.audio() && !stream->hasAudio()) && !(data.video() && !stream->hasVideo())) return;
    if (data.audio()) stream->updateAudioStatus(true, true);
    if (gone(self)) return;
    if (data.video()) stream->updateVideoStatus(true, true);
    if (gone(self)) return;
    if (!status(data.audio() ? StreamsEvent::streamAudioAdded : StreamsEvent::streamVideoAdded, stream)) return;
    if (!stream->playing()) stream->doPlay(stream->hasVideo(), stream->hasAudio(), true, true, -1, -1);
}

void Streams::onRemoved(const StreamData& data) {
    Stream* stream = get(data.id());
    if (stream && !dynamic_cast<StreamLocalUser*>(stream)) (void)_close(*stream, data.audio(), data.video());
}

void Streams::onUsersReported() {
    try {
        if (_awaitingUser.empty()) return;
        for (const auto& stream : snapshot()) {
            if (!stream || !_users) return;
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

void Streams::onConnectionLost() {
    try {
        const WeakSelf self(this);
        for (const auto& stream : snapshot()) {
            if (stream && stream.get() != _localStream && stream->hasVideo()) stream->receiveVideo(false);
            if (gone(self)) return;
        }
        (void)_closeAll();
    } catch (...) {
        _log.catchError("onConnectionLost");
    }
}

// The list

std::unique_ptr<base::net::IMediaStream> Streams::newMediaStream() const {
    return _mediaStreamFactory ? _mediaStreamFactory() : nullptr;
}

Stream* Streams::keep(std::unique_ptr<Stream> stream, std::size_t at) {
    Stream* kept = stream.get();
    _log.info("Nouveau stream: " + kept->id() + ", " + text(kept->source()) + ", " +
              std::to_string(kept->videoWidth()) + "x" + std::to_string(kept->videoHeight()));
    _streams.insert(_streams.begin() + static_cast<std::ptrdiff_t>(std::min(at, _streams.size())), std::move(stream));
    _byId[kept->id()] = kept;
    return kept;
}

Stream* Streams::_add(const StreamData& data) {
    if (Stream* known = get(data.id())) return known;
    try {
        const auto* userData = dynamic_cast<const StreamUserData*>(&data);
        users::IUser* user = userData ? userData->user() : nullptr;
        const bool isIntercom = userData && userData->isIntercom();
        const users::IUserCurrent* me = _users ? _users->myUser() : nullptr;
        std::unique_ptr<Stream> made;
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
    const std::size_t at = static_cast<std::size_t>(getIndex(&stream));
    const bool audio = stream.hasAudio(), video = stream.hasVideo();
    auto replacement = std::make_unique<StreamUser>(*_connection, *this, id, stream.source(), audio, video,
                                                    stream.videoWidth(), stream.videoHeight(), stream.isSwap(),
                                                    stream.dimmable(), &user, isIntercom, newMediaStream());
    if (!_close(stream, audio, video)) return false;
    // A listener may have announced the id anew meanwhile: that stream stands.
    if (get(id)) return true;
    Stream* adopted = keep(std::move(replacement), at);
    if (audio && !status(StreamsEvent::streamAudioAdded, adopted)) return false;
    if (video && !status(StreamsEvent::streamVideoAdded, adopted)) return false;
    const WeakSelf self(this);
    adopted->doPlay(video, audio, true, true, -1, -1);
    return !gone(self);
}

bool Streams::_close(Stream& stream, bool closeAudio, bool closeVideo) {
    const WeakSelf self(this);
    if (closeAudio) stream.updateAudioStatus(false);
    if (gone(self)) return false;
    if (closeVideo) stream.updateVideoStatus(false);
    if (gone(self)) return false;
    if (closeAudio && !status(StreamsEvent::streamAudioRemoved, &stream)) return false;
    if (closeVideo && !status(StreamsEvent::streamVideoRemoved, &stream)) return false;
    if (stream.hasAudio() || stream.hasVideo()) return true;
    return _remove(stream);
}

bool Streams::_remove(Stream& stream) {
    const WeakSelf self(this);
    try {
        std::unique_ptr<Stream> owned;
        const auto it =
            std::find_if(_streams.begin(), _streams.end(), [&](const auto& s) { return s.get() == &stream; });
        if (it == _streams.end()) {
            _log.warn("Impossible de trouver le stream dans la liste");
        } else {
            owned = std::move(*it);
            _streams.erase(it);
            if (get(stream.id()) == &stream) _byId.erase(stream.id());
            _awaitingUser.erase(stream.id());
        }
        if (&stream == _localStream) _localStream = nullptr;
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
    return fire(e) && !_unloaded;
}

// Life cycle

void Streams::unload() {
    if (_unloaded) return;
    _unloaded = true;
    _lifetime.release();
    _connection = nullptr;
    _mediaProfile = nullptr;
    _users = nullptr;
    _activitySO = nullptr;
    const WeakSelf self(this);
    try {
        const auto streams = snapshot();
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
}

}  // namespace core::sync::module::streams

/*
 * Plays clips as RTMP streams by answering "play", "seek" and "pause" and sending the file's tags
 * from timers. Plays sit in a map keyed by client id and stream id; command() looks one up there,
 * schedule() sets its timer, and pump() sends what is due and sets the timer again. The place in
 * the file is a position plus the clock time passed since `origin`, so seeking and resuming renew
 * both. The client is held weakly, so a play is tested with alive() before its stream is used.
 */
#include "kel-sim/RecordedStreams.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kel-sim/Clips.h"
#include "platform/events/Weak.h"
#include "platform/media/MediaFile.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Server.h"
#include "platform/rtmp/ServerClient.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Runtime.h"

namespace kelsim {

using platform::Value;
using platform::media::MediaFile;
using platform::rtmp::Command;
using platform::rtmp::Message;
using platform::rtmp::ServerClient;
using platform::rtmp::UserControlEvent;

namespace {

constexpr const char* kMp4 = "mp4:";
constexpr const char* kMp3 = "mp3:";

// An argument of another type, null included, counts as missing and gives the fallback.
double argument(const Command& c, std::size_t i, double fallback) {
    return i < c.args.size() && c.args[i].isNumber() ? c.args[i].asNumber() : fallback;
}

std::int64_t now() { return platform::runtime::Runtime::get().now(); }

}  // namespace

// The map owns the play through a pointer, so its address holds while other plays come and go; the
// timer's callback relies on that.
struct RecordedStreams::Play {
    platform::events::Weak<ServerClient> client;
    std::uint32_t streamId = 0;
    std::string name;
    MediaFile file;
    // Milliseconds of the file: where the play started (stamps count from there), where its
    // length ends it, and where the last play or seek went.
    std::uint32_t startMs = 0;
    // Unset when the play has no limit. The first tag at or after it ends the play unsent,
    // configurations excepted.
    std::optional<std::uint32_t> endMs;
    std::uint32_t floorMs = 0;
    // The file's time at `origin` (a clock reading) while playing; the position while paused.
    double positionMs = 0;
    std::int64_t origin = 0;
    bool paused = false;
    // Sends up to the next picture, then holds.
    bool picture = false;
    // A picture went out since the last play or seek.
    bool shown = false;
    bool ended = false;
    // A tag read but not yet due waits here between two runs of pump(). A seek has to drop it,
    // since it belongs to the old place.
    std::optional<MediaFile::Tag> next;
    platform::runtime::Handle timer;

    // With positionMs 42000 and 500 ms gone since `origin`, this gives 42500 while playing and
    // 42000 while paused.
    [[nodiscard]] double position() const { return paused ? positionMs : positionMs + double(now() - origin); }
    // For a play from 42000, the key frame at 40000 is stamped 0. After a seek to 47000, one at
    // 45000 is stamped 5000. After a seek back to 30000, stamps stay 0 until the file passes
    // 42000.
    [[nodiscard]] std::uint32_t stamp(std::uint32_t fileMs) const {
        const std::uint32_t at = std::max(fileMs, floorMs);
        return at > startMs ? at - startMs : 0;
    }
    void status(const std::string& code, const std::string& level, const std::string& description) {
        if (auto* c = client.get()) c->sendStatus(streamId, code, level, description, Value(name));
    }
};

RecordedStreams::RecordedStreams(platform::rtmp::Server& server, std::string folder)
    : _server(server), _folder(std::move(folder)) {
    _server.setOnStreamCommand(
        [this](ServerClient& client, std::uint32_t streamId, const Command& c) { return command(client, streamId, c); });
}

// The server's callback holds `this`, so it has to be taken out here, and the server must outlive
// this object.
RecordedStreams::~RecordedStreams() { _server.setOnStreamCommand({}); }

void RecordedStreams::setFolder(std::string folder) { _folder = std::move(folder); }

std::optional<std::string> RecordedStreams::clipOf(const std::string& streamName) {
    if (streamName.rfind(kMp4, 0) != 0 && streamName.rfind(kMp3, 0) != 0) return std::nullopt;
    // Both prefixes are four characters long. "mp3:song" becomes "song.mp3", while "mp4:a.mp4"
    // becomes "a.mp4" with nothing added.
    std::string clip = streamName.substr(4);
    if (streamName.rfind(kMp3, 0) == 0) clip += ".mp3";
    if (!clips::plainName(clip)) return std::nullopt;
    return clip;
}

void RecordedStreams::forget(const ServerClient& client) {
    std::erase_if(_plays, [&](const auto& entry) { return entry.first.first == client.id(); });
}

// The name is compared too, because the same stream id may by now carry another stream.
bool RecordedStreams::alive(const Play& p) {
    auto* c = p.client.get();
    auto* s = c ? c->stream(p.streamId) : nullptr;
    return s && s->name == p.name;
}

void RecordedStreams::sweep() {
    std::erase_if(_plays, [](const auto& entry) { return !alive(*entry.second); });
}

bool RecordedStreams::command(ServerClient& client, std::uint32_t streamId, const Command& c) {
    // Comes first so that a seek or pause cannot reach an old play left under the same key.
    sweep();
    if (c.name == "play") return play(client, streamId, c);
    const auto it = _plays.find({client.id(), streamId});
    if (it == _plays.end()) return false;
    Play& p = *it->second;
    if (c.name == "seek") {
        seek(p, c);
        return true;
    }
    if (c.name == "pause") {
        pause(p, !c.args.empty() && c.args[0].truthy());
        return true;
    }
    // The stream's reception is the server's; anything else ends the play.
    if (c.name != "receiveAudio" && c.name != "receiveVideo") _plays.erase(it);
    return false;
}

bool RecordedStreams::play(ServerClient& client, std::uint32_t streamId, const Command& c) {
    const Key key{client.id(), streamId};
    const std::string name = !c.args.empty() && c.args[0].isString() ? std::string(c.args[0].asString()) : std::string();
    const std::optional<std::string> clip = clipOf(name);
    std::optional<std::string> bytes = clip ? clips::read(_folder, *clip) : std::nullopt;
    // Erased whatever the new name is, or the old clip's tags would go on beside a live stream
    // played on the same id.
    _plays.erase(key);
    // Any other name, "mp4:" ones too, is a live stream's.
    if (!bytes || !_server.allowPlay(client, name)) return false;
    _server.stopPlaying(client, streamId);
    ServerClient::StreamState* s = client.stream(streamId);
    if (!s) return false;
    // alive() compares this name with the play's, so without it the first pump() would send
    // nothing.
    s->name = name;
    s->paused = false;
    auto p = std::make_unique<Play>();
    p->client = platform::events::Weak<ServerClient>(&client);
    p->streamId = streamId;
    p->name = name;
    // The failure is answered here, hence true, and the play is dropped without entering the map.
    if (!p->file.open(std::make_shared<const std::string>(std::move(*bytes)))) {
        p->status("NetStream.Play.StreamNotFound", "error", "Failed to play " + name + "; stream not found.");
        return true;
    }
    // -2 and -1 (live first, or live only) play a recorded stream from its beginning.
    const double start = argument(c, 1, -2), length = argument(c, 2, -1);
    const bool reset = c.args.size() < 4 || c.args[3].truthy();
    if (start > 0 && std::isfinite(start)) {
        // The value is capped before the cast, as a double beyond the integer's range has no
        // defined conversion. A start of 42 gives 42000.
        p->startMs = static_cast<std::uint32_t>(std::min(start * 1000, double(std::numeric_limits<std::uint32_t>::max())));
        (void)p->file.seek(start);
    }
    // A start of 42 and a length of 10 end the play at 52000. A negative length sets no end, and 0
    // asks for one picture below.
    if (length > 0 && std::isfinite(length))
        p->endMs = static_cast<std::uint32_t>(std::min(p->startMs + length * 1000, double(std::numeric_limits<std::uint32_t>::max())));
    p->floorMs = p->startMs;
    p->positionMs = p->startMs;
    p->origin = now();
    p->picture = length == 0;
    client.session().sendUserControl(UserControlEvent::StreamBegin, streamId);
    if (reset) p->status("NetStream.Play.Reset", "status", "Playing and resetting " + name + ".");
    p->status("NetStream.Play.Start", "status", "Started playing " + name + ".");
    Value meta = Value::object({{"duration", Value(p->file.duration())}});
    if (p->file.hasVideo()) {
        meta.set("width", Value(p->file.width()));
        meta.set("height", Value(p->file.height()));
    }
    client.sendMedia(
        platform::rtmp::dataMessage({Value("onMetaData"), std::move(meta)}, platform::amf::Encoding::Amf0, streamId, 0, 0));
    // `p` is empty after the move, so the timer is set through a reference to the object the map
    // now owns.
    Play& started = *(_plays[key] = std::move(p));
    schedule(started, 0);
    return true;
}

void RecordedStreams::seek(Play& p, const Command& c) {
    // A missing offset becomes NaN and so fails the same test as an infinite one.
    const double offset = argument(c, 0, std::nan(""));
    if (!std::isfinite(offset)) {
        p.status("NetStream.Seek.InvalidTime", "error", "Seeking to no time.");
        return;
    }
    // The offset counts from the play's start in milliseconds: 5000 in a play from 42000 goes to
    // 47000, and -50000 is held at 0.
    const double target = std::clamp(p.startMs + offset, 0.0, double(std::numeric_limits<std::uint32_t>::max()));
    // The file takes seconds. The play's own fields change only once this has succeeded.
    if (!p.file.seek(target / 1000)) {
        p.status("NetStream.Seek.Failed", "error", "Seeking failed.");
        return;
    }
    p.next.reset();
    p.floorMs = static_cast<std::uint32_t>(target);
    p.positionMs = target;
    p.origin = now();
    p.shown = false;
    // Clearing this lets pump() run again for a play that had reached its end.
    p.ended = false;
    p.picture = p.paused;
    p.status("NetStream.Seek.Notify", "status", "Seeking " + std::to_string(p.floorMs) + " (stream ID: " +
                                                    std::to_string(p.streamId) + ").");
    schedule(p, 0);
}

void RecordedStreams::pause(Play& p, bool paused) {
    if (auto* s = p.client ? p.client->stream(p.streamId) : nullptr) s->paused = paused;
    // A repeated pause or unpause changes no timing and is only answered again.
    if (paused != p.paused) {
        // Read before `paused` changes, because position() depends on it. Renewing `origin` keeps
        // the time spent paused out of the position after resuming.
        p.positionMs = p.position();
        p.origin = now();
        p.paused = paused;
        p.timer.cancel();
        // Paused before anything was shown: the picture of the place comes still.
        p.picture = paused && !p.shown;
        if (!paused || p.picture) schedule(p, 0);
    }
    p.status(paused ? "NetStream.Pause.Notify" : "NetStream.Unpause.Notify", "status",
             (paused ? "Pausing " : "Unpausing ") + p.name + ".");
}

void RecordedStreams::schedule(Play& p, std::int64_t delayMs) {
    // The callback refers to the play, so it must not run after the play has been erased.
    p.timer = platform::runtime::Runtime::get().setTimeout(std::max<std::int64_t>(0, delayMs), [this, &p] { pump(p); });
}

void RecordedStreams::pump(Play& p) {
    if (p.ended || !alive(p)) return;
    ServerClient& client = *p.client.get();
    const ServerClient::StreamState& s = *client.stream(p.streamId);
    const bool pictures = p.file.hasVideo() && s.receiveVideo;
    // At position 10000 a running play sends tags up to 10500.
    const double due = p.position() + (p.paused ? 0 : double(kLeadMs));
    for (;;) {
        if (!p.next) p.next = p.file.next();
        if (!p.next) return finish(p);
        const MediaFile::Tag& t = *p.next;
        // The configurations go out whatever is skipped.
        const bool configuration = MediaFile::isConfiguration(t);
        const bool audio = t.type == MediaFile::kAudio;
        if (!configuration) {
            if (p.endMs && t.timestamp >= *p.endMs) return finish(p);
            if (p.picture && !pictures) {
                // Nothing to show: the still ends with the configurations.
                p.picture = false;
                return;
            }
            // The tag stays in `next` for the coming run. A still ignores the clock, so its
            // picture goes out even when it lies ahead.
            if (!p.picture && t.timestamp > due) break;
            // Sound before the place is dropped, but video before it is sent, since decoding has
            // to begin at a key frame.
            const bool skipped = audio ? p.picture || !s.receiveAudio || t.timestamp < p.floorMs : !s.receiveVideo;
            if (skipped) {
                p.next.reset();
                continue;
            }
        }
        // `t` refers into `next` and is not to be used after the reset, which is why its kind was
        // read into locals above.
        MediaFile::Tag tag = std::move(*p.next);
        p.next.reset();
        client.sendMedia(Message{tag.type, p.streamId, p.stamp(tag.timestamp), std::move(tag.body), 0});
        if (configuration || audio) continue;
        p.shown = true;
        if (p.picture) {
            // Held on this picture, paused if the play was only that.
            p.picture = false;
            if (!p.paused) {
                // A key frame at 40000 shown for a play from 42000 holds the position at 42000,
                // not at the frame's own time.
                p.positionMs = std::max<double>(p.floorMs, tag.timestamp);
                p.paused = true;
            }
            return;
        }
    }
    // Only the break above leads here, so `next` is set. A tag at 10700 with 10500 due waits 200
    // ms, rounded up so that the timer does not run early.
    if (!p.paused) schedule(p, static_cast<std::int64_t>(std::ceil(double(p.next->timestamp) - due)));
}

// The play stays in the map with its file open, which a later seek needs. The duration reported is
// the whole file's, even when endMs cut the play short.
void RecordedStreams::finish(Play& p) {
    p.ended = true;
    auto* client = p.client.get();
    if (!client) return;
    p.status("NetStream.Play.Stop", "status", "Stopped playing " + p.name + ".");
    Value info = Value::object({{"code", Value("NetStream.Play.Complete")},
                                {"level", Value("status")},
                                {"duration", Value(p.file.duration())},
                                {"bytes", Value(0)}});
    client->sendMedia(platform::rtmp::dataMessage({Value("onPlayStatus"), std::move(info)},
                                                  platform::amf::Encoding::Amf0, p.streamId, 0, 0));
    client->session().sendUserControl(UserControlEvent::StreamEof, p.streamId);
}

}  // namespace kelsim

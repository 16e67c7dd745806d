#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform::rtmp {
class Server;
class ServerClient;
struct Command;
}  // namespace platform::rtmp

namespace kelsim {

// The clips of a folder played as recorded streams over the media server's connections: a
// "play" of "mp4:NAME" plays the clip NAME, one of "mp3:NAME" the clip NAME.mp3, when NAME is a
// plain file name and the clip is there; any other name is left to the server as a live
// stream's (the clients publish theirs as "mp4:" names with folders). A clip that MediaFile
// cannot read is "NetStream.Play.StreamNotFound".
//
// A play is answered with "NetStream.Play.Reset" (unless the client asks for no reset),
// "NetStream.Play.Start" and "onMetaData"; the file's tags go out in time order on the loop's
// clock, kLeadMs ahead of it, stamped from the play's start (a play from 42 s sends its first tag
// at 0, and a "seek" of 5000 ms goes to 47 s). A tag before the place played from (the key frame
// before it, the codec configurations) is stamped with that place, and sound before it is left
// out. At the end of the file, or of the play's length, come "NetStream.Play.Stop" and
// "onPlayStatus" "NetStream.Play.Complete"; a seek after it plays again. A play of length 0 sends
// one picture; a pause stops the sending, and a seek while paused sends the new place's picture.
// Another name played on the stream, its closing or deletion and the client's going end the play.
//
// Runs on the loop thread, on the server's stream commands.
class RecordedStreams {
public:
    static constexpr std::int64_t kLeadMs = 500;

    RecordedStreams(platform::rtmp::Server& server, std::string folder);
    ~RecordedStreams();
    RecordedStreams(const RecordedStreams&) = delete;
    RecordedStreams& operator=(const RecordedStreams&) = delete;

    void setFolder(std::string folder);
    // The clip a stream name would play; none for a name that is not a recorded stream's
    // ("mp4:", "mp3:") or not a plain file name.
    [[nodiscard]] static std::optional<std::string> clipOf(const std::string& streamName);
    // Plays running or held (paused, ended) on open streams.
    [[nodiscard]] std::size_t plays() const { return _plays.size(); }
    // Ends the plays of a client that went.
    void forget(const platform::rtmp::ServerClient& client);

private:
    struct Play;
    using Key = std::pair<std::uint64_t, std::uint32_t>;

    bool command(platform::rtmp::ServerClient& client, std::uint32_t streamId, const platform::rtmp::Command& c);
    bool play(platform::rtmp::ServerClient& client, std::uint32_t streamId, const platform::rtmp::Command& c);
    void seek(Play& p, const platform::rtmp::Command& c);
    void pause(Play& p, bool paused);
    void pump(Play& p);
    void finish(Play& p);
    void schedule(Play& p, std::int64_t delayMs);
    // Drops the plays whose client or stream is gone.
    void sweep();
    [[nodiscard]] static bool alive(const Play& p);

    platform::rtmp::Server& _server;
    std::string _folder;
    std::map<Key, std::unique_ptr<Play>> _plays;
};

}  // namespace kelsim

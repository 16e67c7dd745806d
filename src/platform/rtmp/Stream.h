#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/rtmp/CallTarget.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Message.h"
#include "platform/runtime/Deadline.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

class Connection;

// A media stream over a connection, played or published. It asks the server for a stream id
// at once and holds its first operations until the id is known. Statuses of the server
// ("NetStream.Play.Start", "NetStream.Publish.Start" and the like) arrive as "netStatus",
// with the buffer's own: "NetStream.Buffer.Full" once the media received since a play or seek
// spans the buffer time, "NetStream.Buffer.Flush" when the stream stops or is unpublished and
// "NetStream.Buffer.Empty" when it runs dry, both only after a full buffer;
// data messages call the methods of the stream's client by name ("onMetaData",
// "onPlayStatus"); audio and video arrive as FLV tag bodies with their timestamps.
class Stream final : public events::EventDispatcher {
public:
    explicit Stream(Connection* connection);
    ~Stream() override;

    // start: -2 live or recorded, -1 live only, >= 0 recorded from that second; len: -1 to the
    // end, 0 a single frame, > 0 that many seconds; reset: replace the play list.
    void play(const std::string& name, double start = -2, double len = -1, bool reset = true);
    // type: "live", "record" or "append".
    void publish(const std::string& name, const std::string& type = "live");
    void pause();
    void resume();
    // Seconds into the stream.
    void seek(double offset);
    void receiveAudio(bool on);
    void receiveVideo(bool on);
    void setBufferTime(double seconds);
    [[nodiscard]] double bufferTime() const { return _bufferTime; }
    // Seconds: the timestamp of the last media message in or out.
    [[nodiscard]] double time() const { return _time / 1000.0; }
    // Stops playing or publishing and gives the stream id back to the server.
    void close();

    // Publishing: FLV tag bodies (the codec byte first) and data such as metadata.
    void sendAudio(std::uint32_t timestamp, std::vector<std::uint8_t> body);
    void sendVideo(std::uint32_t timestamp, std::vector<std::uint8_t> body);
    void sendData(const std::vector<Value>& values, std::uint32_t timestamp = 0);

    void setClient(CallTarget* target) { _client = target; }
    // Every media message received (audio, video, and aggregates split into them).
    void setMediaHandler(std::function<void(const Message&)> handler) { _onMedia = std::move(handler); }

    [[nodiscard]] std::uint32_t streamId() const { return _id; }
    [[nodiscard]] Connection* connection() const { return _connection; }

    // From the connection.
    void onCommand(Command& c);
    void onMessage(const Message& m);
    void onUserControl(UserControlEvent e, std::uint32_t extra);
    void onConnectionClosed();
    void onConnectionGone();

private:
    void run(std::function<void()> op);
    void command(const std::string& name, std::vector<Value> args);
    void media(const Message& m);
    // Waits for the server's first status about a play or publish; without one in time, the
    // stream reports `failure`.
    void awaitStatus(const char* failure, const std::string& what);
    // Sends the status; false when this stream did not survive it.
    bool status(Value info);
    void resetBuffer();
    void bufferEnded(const char* code);

    Connection* _connection;
    std::uint32_t _id = 0;
    bool _creating = false;
    bool _closed = false;
    std::deque<std::function<void()>> _queue;
    double _bufferTime = 0.1;
    std::uint32_t _time = 0;
    // From a play or publish to the server's first status about it.
    runtime::Deadline _statusWait;
    bool _bufferFull = false;
    std::optional<std::uint32_t> _bufferStart;
    CallTarget* _client = nullptr;
    std::function<void(const Message&)> _onMedia;
};

}  // namespace platform::rtmp

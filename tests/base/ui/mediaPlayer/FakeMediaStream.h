/*
 * Lets a MediaPlayer run in a test without a server. FakeStreamPlayer overrides the factory
 * _newStream() and gives the player a FakeNetStream around a FakeMediaStream, keeping a pointer to
 * the newest one. What the player asks for travels down and ends up in `calls` as text; the test
 * answers upwards with status() and sets `position` by hand.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/net/IMediaStream.h"
#include "base/net/NetStreamBase.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/value/Value.h"

namespace kel::test {

// The runtime stream under a player's NetStreamBase: it records what was asked of it and the
// test plays the server's statuses and moves its position.
class FakeMediaStream final : public base::net::IMediaStream {
public:
    std::vector<std::string> calls;
    Handlers handlers;
    // The position does not follow the clock; it changes only when a test writes it.
    double buffer = 0.1, position = 0;

    void setHandlers(Handlers h) override { handlers = std::move(h); }
    void play(const std::string& name, double start, double len) override {
        calls.push_back("play " + name + " " + platform::numberToString(start) + " " + platform::numberToString(len));
    }
    void publish(const std::optional<std::string>&, const std::string&) override {}
    void close() override { calls.push_back("close"); }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    // A seek is recorded but does not move `position`.
    void seek(double offset) override { calls.push_back("seek " + platform::numberToString(offset)); }
    void receiveAudio(bool) override {}
    void receiveVideo(bool) override {}
    [[nodiscard]] double bufferTime() const override { return buffer; }
    void setBufferTime(double s) override { buffer = s; }
    [[nodiscard]] double time() const override { return position; }
    [[nodiscard]] double volume() const override { return 1; }
    void setVolume(double) override {}
    void dispose() override {}

    // Runs the installed handler directly, so its reaction is over when this returns. Without a
    // handler nothing happens.
    void status(const std::string& code) {
        if (handlers.status) handlers.status(platform::rtmp::StatusEvent::makeInfo(code, "status"));
    }
    // Swapping empties the list, so the next call returns only what came later.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

class FakeNetStream : public base::net::NetStreamBase {
public:
    FakeNetStream(platform::rtmp::Connection* c, std::unique_ptr<FakeMediaStream> s) : NetStreamBase(c, std::move(s)) {}
};

// A player whose streams run over fake runtime streams; `fake` is the latest one.
class FakeStreamPlayer : public base::ui::mediaPlayer::MediaPlayer {
public:
    using MediaPlayer::MediaPlayer;
    // Not owned: null until the first stream is made, and replaced with each new one.
    FakeMediaStream* fake = nullptr;

protected:
    std::unique_ptr<base::net::NetStreamBase> _newStream(platform::rtmp::Connection* connection) override {
        auto s = std::make_unique<FakeMediaStream>();
        // Taken before the move below, which leaves `s` null.
        fake = s.get();
        return std::make_unique<FakeNetStream>(connection, std::move(s));
    }
};

}  // namespace kel::test

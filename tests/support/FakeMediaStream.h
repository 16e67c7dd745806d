/*
 * Stands in for a media stream without playing anything: commands become lines of text in one
 * list, while settable values live in public members that the getters return. A test first lets
 * the code under test install its handlers, then sends statuses and takes the list to see what
 * each one led to.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/net/IMediaStream.h"
#include "platform/media/Camera.h"
#include "platform/media/Microphone.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/value/Value.h"

namespace kel::test {

// The runtime stream under a NetStreamBase as a list of what was asked of it ("play ns_12 -2 -1",
// "audio on", "buffer 0"), with the reception, buffer and volume as they stand; the test plays
// the server's statuses.
class FakeMediaStream final : public base::net::IMediaStream {
public:
    using Calls = std::vector<std::string>;

    // Grows in call order until take() hands it over and leaves it empty, so successive takes
    // never show the same call twice.
    Calls calls;
    // Must be set through setHandlers() before status() is used, since that calls straight into
    // it.
    Handlers handlers;
    // No method moves position, not even seek(); a test sets it directly to make time pass.
    double buffer = 0.1, position = 0, level = 1;
    bool audio = true, video = true;

    void setHandlers(Handlers h) override { handlers = std::move(h); }
    void play(const std::string& name, double start, double len) override {
        calls.push_back("play " + name + " " + num(start) + " " + num(len));
    }
    void publish(const std::optional<std::string>& name, const std::string& type) override {
        // A missing name is written as "(none)", which keeps it distinct from an empty one.
        calls.push_back("publish " + name.value_or("(none)") + " " + type);
    }
    void close() override { calls.push_back("close"); }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    void seek(double offset) override { calls.push_back("seek " + num(offset)); }
    // Updates the flag and records the call even when the value does not change, so repeated
    // requests stay visible.
    void receiveAudio(bool on) override {
        audio = on;
        calls.push_back(std::string("audio ") + (on ? "on" : "off"));
    }
    void receiveVideo(bool on) override {
        video = on;
        calls.push_back(std::string("video ") + (on ? "on" : "off"));
    }
    [[nodiscard]] double bufferTime() const override { return buffer; }
    void setBufferTime(double s) override {
        buffer = s;
        calls.push_back("buffer " + num(s));
    }
    [[nodiscard]] double time() const override { return position; }
    [[nodiscard]] double volume() const override { return level; }
    // Unlike the buffer time, a volume change leaves no entry in calls; check level instead.
    void setVolume(double v) override { level = v; }
    void dispose() override { calls.push_back("dispose"); }
    void attachCamera(platform::media::Camera* camera) override {
        // Null means detaching and is recorded as "(none)". Only the name is read; the pointer is
        // not kept.
        calls.push_back("camera " + (camera ? camera->name() : std::string("(none)")));
    }
    void attachAudio(platform::media::Microphone* microphone) override {
        calls.push_back("microphone " + (microphone ? microphone->name() : std::string("(none)")));
    }
    void setVideoStreamSettings(std::optional<platform::media::H264Settings> s) override {
        // Settings of profile "main", level "3.1", 640 by 480, 15 frames and key interval 30 give
        // "h264 main 3.1 640x480 15 30"; no settings give "sorenson".
        calls.push_back(s ? "h264 " + s->profile + " " + s->level + " " + std::to_string(s->width) + "x" +
                                std::to_string(s->height) + " " + num(s->fps) + " " + std::to_string(s->keyFrameInterval)
                          : "sorenson");
    }

    // The handler is called directly, so whatever it asks of this stream before returning is
    // already in calls afterwards.
    void status(const std::string& code) { handlers.status(platform::rtmp::StatusEvent::makeInfo(code, "status")); }
    // What was asked since the last look, then forgotten.
    Calls take() { return std::exchange(calls, {}); }

    // std::to_string would write six decimals for a double, such as "-2.000000", and the expected
    // lines would have to carry them.
    static std::string num(double d) { return platform::numberToString(d); }
};

}  // namespace kel::test

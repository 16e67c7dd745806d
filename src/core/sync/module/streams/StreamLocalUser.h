#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/sync/module/streams/StreamUser.h"
#include "platform/events/Weak.h"
#include "platform/media/Camera.h"
#include "platform/media/Microphone.h"

namespace core::sync::module::streams {

// The local user's publishing stream. It starts without audio or video whatever it was made
// from: its tracks follow the devices attached to it.
class StreamLocalUser : public StreamUser {
public:
    StreamLocalUser(base::net::RTMPConnection& connection, Streams& manager, std::string id,
                    std::optional<std::string> source, std::uint32_t videoWidth, std::uint32_t videoHeight, bool isSwap,
                    bool dimmable, users::IUser* user, bool isIntercom = false,
                    std::unique_ptr<base::net::IMediaStream> media = nullptr);

    // Starts publishing the source under the mode, or stops and closes the stream. Asked to
    // publish while it already does, it publishes nothing and tells its listeners the start
    // again, as the runtime would ("NetStream.Publish.Start" live, "NetStream.Record.Start"
    // otherwise).
    void doPublish(bool publishFlag = true, const std::string& mode = "live");

    // The devices sent (none detaches); video or audio presence follows, with its event on a
    // change. The model holds the devices: the stream forgets them when they go.
    void attachCamera(platform::media::Camera* camera, int snapshotMilliseconds = -1);
    void attachMicrophone(platform::media::Microphone* microphone);
    [[nodiscard]] platform::media::Camera* camera() const { return _camera.get(); }
    [[nodiscard]] platform::media::Microphone* microphone() const { return _microphone.get(); }
    // The name published under, set by the model before the first publish.
    void setPublishName(std::string name) { _source = std::move(name); }

    void unload() override;

private:
    platform::events::Weak<platform::media::Camera> _camera;
    platform::events::Weak<platform::media::Microphone> _microphone;
};

}  // namespace core::sync::module::streams

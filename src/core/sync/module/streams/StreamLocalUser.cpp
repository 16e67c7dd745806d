/*
 * Publishes the local user's stream and keeps its audio and video presence in step with the
 * attached devices. Both tracks start off. Attaching a device hands it to the runtime stream,
 * remembers it weakly and only then updates the track's status, so a listener told of the change
 * already finds the new device here. Publishing is started and stopped apart from that, by
 * doPublish().
 */
#include "core/sync/module/streams/StreamLocalUser.h"

#include "platform/events/Weak.h"
#include "platform/rtmp/StatusEvent.h"

namespace core::sync::module::streams {

StreamLocalUser::StreamLocalUser(base::net::RTMPConnection& connection, Streams& manager, std::string id,
                                 std::optional<std::string> source, std::uint32_t videoWidth, std::uint32_t videoHeight,
                                 bool isSwap, bool dimmable, users::IUser* user, bool isIntercom,
                                 std::unique_ptr<base::net::IMediaStream> media)
    : StreamUser(connection, manager, std::move(id), std::move(source), false, false, videoWidth, videoHeight, isSwap,
                 dimmable, user, isIntercom, std::move(media)) {}

void StreamLocalUser::doPublish(bool publishFlag, const std::string& mode) {
    if (publishing() && publishFlag) {
        _netStatusHandler(platform::rtmp::StatusEvent::makeInfo(
            mode == "live" ? "NetStream.Publish.Start" : "NetStream.Record.Start", "info"));
        return;
    }
    if (publishFlag) {
        publish(source(), mode);
    } else {
        // Closing may run listeners that destroy this stream, so the flag below is written only
        // while the weak pointer still holds.
        const platform::events::Weak<StreamLocalUser> self(this);
        close();
        if (!self) return;
    }
    _publishing = publishFlag;
}

void StreamLocalUser::attachCamera(platform::media::Camera* camera, int) {
    mediaStream().attachCamera(camera);
    _camera = camera;
    updateVideoStatus(camera != nullptr, false);
}

void StreamLocalUser::attachMicrophone(platform::media::Microphone* microphone) {
    mediaStream().attachAudio(microphone);
    _microphone = microphone;
    updateAudioStatus(microphone != nullptr, false);
}

void StreamLocalUser::unload() {
    // The devices are the model's: only forgotten here.
    mediaStream().attachCamera(nullptr);
    mediaStream().attachAudio(nullptr);
    _camera.reset();
    _microphone.reset();
    StreamUser::unload();
}

}  // namespace core::sync::module::streams

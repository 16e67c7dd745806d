/*
 * Ties a network stream to the streams model's audio switch, dimmed volume and media profile. The
 * stream's own wish for audio is kept apart from the model's switch, and sound is let through when
 * both agree. The model is held by plain pointer until unload clears it.
 */
#include "core/sync/module/streams/Stream.h"

#include "base/net/RTMPConnection.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/module/streams/Streams.h"

namespace core::sync::module::streams {

Stream::Stream(base::net::RTMPConnection& connection, Streams& manager, std::string id,
               std::optional<std::string> source, bool hasAudio, bool hasVideo, std::uint32_t videoWidth,
               std::uint32_t videoHeight, bool isSwap, bool dimmable, std::unique_ptr<base::net::IMediaStream> media)
    : NetStreamBase(connection.netConnection(), std::move(media)),
      _id(std::move(id)),
      _dimmable(dimmable),
      _isSwap(isSwap),
      _manager(&manager) {
    // Set as they stand, without the events of a change.
    _source = std::move(source);
    _hasAudio = hasAudio;
    _hasVideo = hasVideo;
    _videoWidth = videoWidth;
    _videoHeight = videoHeight;
    // The base method is called directly, so the model's switch is applied without being recorded
    // as this stream's own request.
    NetStreamBase::receiveAudio(manager.audioEnabled());
}

Stream::~Stream() = default;

std::string Stream::userStreamId(std::uint32_t userID) { return "ns_" + std::to_string(userID); }

void Stream::receiveAudio(bool flag) {
    _requestedAudioReception = flag;
    // Switching off passes at once; switching on passes while the model's audio is enabled, and
    // otherwise the recorded request waits for enableAudio.
    if (!flag || (_manager && _manager->audioEnabled())) NetStreamBase::receiveAudio(flag);
}

void Stream::enableAudio(bool enabled) {
    // A stream that asked for no audio stays silent when the model's switch comes on.
    if (_requestedAudioReception) NetStreamBase::receiveAudio(enabled);
}

void Stream::doPlay(bool hasVideo, bool hasAudio, bool autoReceiveVideo, bool autoReceiveAudio, double start,
                    double len, std::optional<std::string> source) {
    if (_manager) {
        const config::MediaProfileConfig* profile = _manager->mediaProfile();
        if (_manager->volumeDimmed() && _dimmable && profile) setVolume(profile->volumeDimmedLevel());
        // Volume and buffer are set before the base starts playing; without the live buffer the
        // time is 0.
        if (profile) setBufferTime(profile->useLiveBuffer() ? profile->livePublisherBufferTime() : 0);
    }
    NetStreamBase::doPlay(hasVideo, hasAudio, autoReceiveVideo, autoReceiveAudio, start, len, std::move(source));
}

void Stream::unload() {
    // Cleared first, so that calls made during the base's unload no longer reach the model.
    _manager = nullptr;
    NetStreamBase::unload();
}

}  // namespace core::sync::module::streams

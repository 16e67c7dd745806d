#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/net/IMediaStream.h"
#include "base/net/NetStreamBase.h"

namespace base::net {
class RTMPConnection;
}

namespace core::sync::module::streams {

class Streams;

// A live stream of the session, known to its model by id. Its audio passes a gate: the stream
// receives audio only while both its own request (receiveAudio) and the model's audio switch are
// on, so that turning the switch back on restores what each stream had asked for. It plays live
// only, with the buffer of the media profile and, when it follows the dimming, at the dimmed
// volume.
//
// Made and dropped by the model only; the model is a plain back reference, released by unload().
class Stream : public base::net::NetStreamBase {
public:
    // `media` is the runtime stream under it; none for the connection's own.
    Stream(base::net::RTMPConnection& connection, Streams& manager, std::string id, std::optional<std::string> source,
           bool hasAudio, bool hasVideo, std::uint32_t videoWidth, std::uint32_t videoHeight, bool isSwap = false,
           bool dimmable = false, std::unique_ptr<base::net::IMediaStream> media = nullptr);
    ~Stream() override;

    // The id of a user's stream: "ns_" and the user's id.
    [[nodiscard]] static std::string userStreamId(std::uint32_t userID);

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] bool dimmable() const { return _dimmable; }
    void setDimmable(bool dimmable) { _dimmable = dimmable; }
    [[nodiscard]] bool isSwap() const { return _isSwap; }
    // The last audio reception asked of this stream, whatever the model's switch.
    [[nodiscard]] bool requestedAudioReception() const { return _requestedAudioReception; }
    [[nodiscard]] Streams* manager() const { return _manager; }

    // The requested reception, not the actual one.
    [[nodiscard]] bool receivingAudio() const override { return _requestedAudioReception; }
    // Records the request; it reaches the runtime stream when it turns audio off or while the
    // model's switch is on.
    void receiveAudio(bool flag) override;
    // The model's switch changed: applied unless this stream asked for no audio.
    void enableAudio(bool enabled);
    // Live only by default (start -1), never a recording.
    void doPlay(bool hasVideo, bool hasAudio, bool autoReceiveVideo = true, bool autoReceiveAudio = true,
                double start = -1, double len = -1, std::optional<std::string> source = std::nullopt) override;
    void unload() override;

private:
    std::string _id;
    bool _dimmable;
    bool _isSwap;
    bool _requestedAudioReception = true;
    Streams* _manager;
};

}  // namespace core::sync::module::streams

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/sync/module/streams/StreamUser.h"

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
};

}  // namespace core::sync::module::streams

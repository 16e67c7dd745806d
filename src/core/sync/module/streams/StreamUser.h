#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/sync/module/streams/Stream.h"
#include "core/sync/module/users/IUser.h"
#include "platform/events/Weak.h"

namespace core::sync::module::streams {

// A stream that belongs to a user, possibly an intercom stream. The user is held weakly: it may
// leave the users model before its stream is withdrawn, and then reads none.
class StreamUser : public Stream {
public:
    StreamUser(base::net::RTMPConnection& connection, Streams& manager, std::string id,
               std::optional<std::string> source, bool hasAudio, bool hasVideo, std::uint32_t videoWidth,
               std::uint32_t videoHeight, bool isSwap, bool dimmable, users::IUser* user, bool isIntercom = false,
               std::unique_ptr<base::net::IMediaStream> media = nullptr);

    [[nodiscard]] users::IUser* user() const { return _user.get(); }
    [[nodiscard]] bool isIntercom() const { return _isIntercom; }

    void unload() override;

private:
    platform::events::Weak<users::IUser> _user;
    bool _isIntercom;
};

}  // namespace core::sync::module::streams

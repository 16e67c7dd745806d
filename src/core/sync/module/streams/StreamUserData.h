#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/sync/module/streams/StreamData.h"

namespace core::sync::module::users {
class IUser;
}

namespace core::sync::module::streams {

// A stream announced for a user: the user the producer found for it (none when the users model
// does not know it yet) and whether it was announced in intercom mode. The user is read while
// the event is handled, never kept from here.
class StreamUserData : public StreamData {
public:
    StreamUserData(std::string id, std::optional<std::string> source, bool audio, bool video, std::uint32_t videoWidth,
                   std::uint32_t videoHeight, bool dimmable, bool isSwap, users::IUser* user, bool isIntercom = false)
        : StreamData(std::move(id), std::move(source), audio, video, videoWidth, videoHeight, dimmable, isSwap),
          _user(user),
          _isIntercom(isIntercom) {}

    [[nodiscard]] users::IUser* user() const { return _user; }
    [[nodiscard]] bool isIntercom() const { return _isIntercom; }

private:
    users::IUser* _user;
    bool _isIntercom;
};

}  // namespace core::sync::module::streams

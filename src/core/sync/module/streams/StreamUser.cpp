/*
 * Adds a weakly held user and an intercom flag to a plain stream and leaves the rest to Stream.
 */
#include "core/sync/module/streams/StreamUser.h"

namespace core::sync::module::streams {

StreamUser::StreamUser(base::net::RTMPConnection& connection, Streams& manager, std::string id,
                       std::optional<std::string> source, bool hasAudio, bool hasVideo, std::uint32_t videoWidth,
                       std::uint32_t videoHeight, bool isSwap, bool dimmable, users::IUser* user, bool isIntercom,
                       std::unique_ptr<base::net::IMediaStream> media)
    : Stream(connection, manager, std::move(id), std::move(source), hasAudio, hasVideo, videoWidth, videoHeight, isSwap,
             dimmable, std::move(media)),
      _user(user),
      _isIntercom(isIntercom) {}

void StreamUser::unload() {
    // The user is forgotten first, so user() already reads none while the base class unloads.
    _user.reset();
    Stream::unload();
}

}  // namespace core::sync::module::streams

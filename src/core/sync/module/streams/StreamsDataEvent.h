#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/sync/module/streams/StreamData.h"
#include "platform/events/Event.h"

namespace core::sync::module::streams {

// What the activity shared object tells the streams model: a stream announced (a
// StreamUserData) or withdrawn (a StreamData), one track at a time, or every stream gone with a
// change of room. Neither bubbles nor can be cancelled.
class StreamsDataEvent : public platform::events::Event {
public:
    static constexpr const char* STREAM_ADDED = "Streams.Added";
    static constexpr const char* STREAM_REMOVED = "Streams.Removed";
    static constexpr const char* STREAM_ALLREMOVED = "Streams.AllRemoved";

    explicit StreamsDataEvent(std::string type, std::unique_ptr<const StreamData> data = nullptr)
        : Event(std::move(type)), _data(std::move(data)) {}

    [[nodiscard]] const StreamData* data() const { return _data.get(); }

private:
    std::unique_ptr<const StreamData> _data;
};

}  // namespace core::sync::module::streams

#pragma once

#include <cstdint>
#include <string>

#include "platform/display/Forward.h"
#include "platform/events/EventDispatcher.h"

namespace platform::display {

class Loader;

// What a Loader tells of its content, and the events of its decoding: "init" then "complete"
// once a picture is shown, or "ioError" (a LoadErrorEvent) when the load or the decoding failed.
class LoaderInfo : public events::EventDispatcher {
public:
    static constexpr const char* INIT = "init";
    static constexpr const char* COMPLETE = "complete";

    explicit LoaderInfo(Loader& loader) : _loader(&loader) {}

    [[nodiscard]] Loader& loader() const { return *_loader; }
    // The decoded picture, or none.
    [[nodiscard]] Bitmap* content() const { return _content; }
    // The address of the content's load; empty for content loaded from bytes.
    [[nodiscard]] const std::string& url() const { return _url; }
    // The length of the bytes the content was decoded from.
    [[nodiscard]] std::uint64_t bytesTotal() const { return _bytesTotal; }
    // The picture's size in pixels; 0 without content.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;

private:
    friend class Loader;

    Loader* _loader;
    Bitmap* _content = nullptr;
    std::string _url;
    std::uint64_t _bytesTotal = 0;
};

}  // namespace platform::display

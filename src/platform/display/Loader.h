#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DecodeQueue.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/LoaderInfo.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"
#include "platform/http/HttpTransfer.h"

namespace platform::display {

// A node that fetches a picture (over http or https) or takes its bytes, decodes it on the
// decoding worker and shows it as its one child, a Bitmap. Content is raster images only: PNG,
// JPEG and GIF told by their signature, within the bitmap limits; anything else is refused
// unread ("ioError" on contentLoaderInfo), so no downloaded code or vector page ever runs.
//
// One load at a time: a new load, close() or unload() drops the transfer and the decoding still
// under way, whose results are then never shown. Outcomes are told on contentLoaderInfo, always
// from the loop, never from inside the call that started the load.
class Loader : public DisplayObjectContainer {
public:
    static constexpr const char* kUnsupportedFormat = "unsupported page format";

    Loader();
    ~Loader() override;

    // An answer outside 2xx is a failure: its body is never decoded.
    virtual void load(http::HttpRequest request);
    void loadBytes(std::vector<std::uint8_t> bytes);
    // Stops the load under way (transfer and decoding); the content shown stays.
    void close();
    // Stops the load under way and takes the content away.
    virtual void unload();
    // The same, whatever a subclass adds to unload(): a picture holds nothing else to stop.
    void unloadAndStop();

    [[nodiscard]] Bitmap* content() const { return _info.content(); }
    [[nodiscard]] LoaderInfo& contentLoaderInfo() { return _info; }
    [[nodiscard]] const LoaderInfo& contentLoaderInfo() const { return _info; }

    // What an answer means for a load: a failure's event type and text, or none for a body to
    // decode.
    struct Refusal {
        std::string type;
        std::string text;
        // The answer's status when it was outside 2xx, else 0.
        int httpStatus = 0;
    };
    [[nodiscard]] static std::optional<Refusal> refusalOf(const http::HttpResponse& response);

protected:
    // Sends the request as the current load's transfer: a newer load, close() or unload() drops it.
    void fetch(http::HttpRequest request, std::function<void(const http::HttpResponse&)> done);
    // Decodes bytes as the content; `url` is what contentLoaderInfo reports.
    void decode(std::vector<std::uint8_t> bytes, std::string url);
    // Reports a failure of the current load on `target` (this loader or its contentLoaderInfo) at
    // the next turn of the loop, unless a newer load, close() or unload() came first.
    void failLater(events::EventDispatcher& target, std::string type, std::string text);

private:
    void decoded(std::uint64_t generation, std::string url, std::uint64_t length, DecodedImage image);
    void fail(std::uint64_t generation, const std::string& type, const std::string& text, int httpStatus = 0);
    // Makes everything under way stale.
    void stop();

    LoaderInfo _info{*this};
    http::HttpTransfer _transfer;
    DecodeTicket _decoding;
    // Counts the loads: a result of an older one is stale.
    std::uint64_t _generation = 0;
};

}  // namespace platform::display

#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtmp/Server.h"
#include "platform/value/Value.h"

namespace kelsim {

// A user's screen share as the activity shared object "slideSO" announces it in its slot
// "sharingApp" (started, handed to another user's control, stopped), and the arguments of the
// sharer's cursor as the media server relays it: the image of a cursor goes with the first
// position of its id only.
class SimShare {
public:
    static constexpr const char* kObject = "slideSO";
    static constexpr const char* kSlot = "sharingApp";
    static constexpr const char* kArrow = "arrow";

    struct Share {
        std::uint32_t host = 0;
        std::string source = "screen";
        // 0: the host keeps control.
        std::uint32_t controller = 0;
        // 1 control, 2 laser.
        std::uint32_t mode = 1;
        std::uint32_t width = 1024;
        std::uint32_t height = 768;
        bool applet = false;
        std::string serverPath;
    };

    explicit SimShare(platform::rtmp::Server& server) : _server(server) {}

    void start(Share share);
    // False without a share. The host as controller takes control back.
    bool control(std::uint32_t controller, std::uint32_t mode);
    void stop();
    [[nodiscard]] const std::optional<Share>& current() const { return _share; }
    // The log file of the current share: "share_<host>_<number>".
    [[nodiscard]] const std::string& logFileName() const { return _logFileName; }

    // "receiveAppSharingMouseEvent"(action, x, y, id[, image, hot-spot x, hot-spot y]); the
    // arrow's image is known, other ids go without one.
    [[nodiscard]] std::vector<platform::Value> cursor(std::uint32_t action, std::uint32_t x, std::uint32_t y,
                                                      const std::string& id = kArrow);
    // An arrow of 11 × 16 pixels, black edge, white inside, in the sharer's cursor text.
    [[nodiscard]] static std::string arrowText();

private:
    void write();

    platform::rtmp::Server& _server;
    std::optional<Share> _share;
    std::string _logFileName;
    std::uint32_t _shares = 0;
    std::set<std::string> _imagesSent;
};

}  // namespace kelsim

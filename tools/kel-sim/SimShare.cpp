#include "kel-sim/SimShare.h"

namespace kelsim {

using platform::Value;

namespace {
constexpr int kArrowWidth = 11, kArrowHeight = 16;
}  // namespace

void SimShare::start(Share share) {
    if (share.controller == 0) share.controller = share.host;
    _share = std::move(share);
    _logFileName = "share_" + std::to_string(_share->host) + "_" + std::to_string(++_shares);
    write();
}

bool SimShare::control(std::uint32_t controller, std::uint32_t mode) {
    if (!_share) return false;
    _share->controller = controller ? controller : _share->host;
    _share->mode = mode;
    write();
    return true;
}

void SimShare::stop() {
    _share.reset();
    _server.sharedObject(kObject, true).set(kSlot, Value::object({{"active", Value(false)}}));
}

void SimShare::write() {
    const Share& s = *_share;
    _server.sharedObject(kObject, true)
        .set(kSlot, Value::object({{"active", Value(true)},
                                   {"source", Value(s.source)},
                                   {"logFileName", Value(_logFileName)},
                                   {"userID", Value(s.host)},
                                   {"asControl", Value(s.controller)},
                                   {"RDCMode", Value(s.mode)},
                                   {"width", Value(s.width)},
                                   {"height", Value(s.height)},
                                   {"useJavaApplet", Value(s.applet)},
                                   {"serverPath", Value(s.serverPath)}}));
}

std::vector<Value> SimShare::cursor(std::uint32_t action, std::uint32_t x, std::uint32_t y, const std::string& id) {
    std::vector<Value> args{Value(action), Value(x), Value(y), Value(id)};
    if (id == kArrow && _imagesSent.insert(id).second) {
        args.emplace_back(arrowText());
        args.emplace_back(0);
        args.emplace_back(0);
    }
    return args;
}

std::string SimShare::arrowText() {
    // Row by row from the bottom, each from the left; equal neighbours as one run.
    auto colourAt = [](int x, int y) -> const char* {
        if (x > y) return "00000000";
        return x == 0 || x == y || y == kArrowHeight - 1 ? "FF000000" : "FFFFFFFF";
    };
    std::string text = std::to_string(kArrowWidth) + ";" + std::to_string(kArrowHeight) + ";";
    std::string last;
    int count = 0;
    auto flush = [&] {
        if (count == 0) return;
        if (text.back() != ';') text += '_';
        text += last;
        if (count > 1) text += "|" + std::to_string(count);
    };
    for (int y = kArrowHeight - 1; y >= 0; --y)
        for (int x = 0; x < kArrowWidth; ++x) {
            const std::string colour = colourAt(x, y);
            if (colour == last) {
                ++count;
                continue;
            }
            flush();
            last = colour;
            count = 1;
        }
    flush();
    return text;
}

}  // namespace kelsim

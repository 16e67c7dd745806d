#include "platform/rtmp/TunnelSessionTransport.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace platform::rtmp {

void TunnelSessionTransport::open() {
    // Posted, never from inside the call that opened it.
    runtime::Runtime::get().post(*this, [this] {
        _opened = true;
        if (_listener && !_closed) _listener->onTransportOpen();
    });
}

void TunnelSessionTransport::send(std::vector<std::uint8_t> bytes) {
    if (_closed || _closing) return;
    _pending.insert(_pending.end(), bytes.begin(), bytes.end());
}

bool TunnelSessionTransport::deliver(const std::uint8_t* data, std::size_t size) {
    if (_closed || _closing) return false;
    if (size > 0 && _listener && _opened) _listener->onTransportData(data, size);
    return !_closed;
}

std::vector<std::uint8_t> TunnelSessionTransport::answer() {
    // The interval grows after runs of empty answers: 1, 3, 5, 9, 17, 33.
    if (!_pending.empty()) {
        _interval = 1;
        _empty = 0;
    } else if (++_empty >= 10 && _interval < 0x21) {
        _empty = 0;
        _interval = _interval == 1 ? 3 : _interval == 3 ? 5 : static_cast<std::uint8_t>((_interval - 1) * 2 + 1);
    }
    std::vector<std::uint8_t> body(1 + _pending.size());
    body[0] = _interval;
    std::copy(_pending.begin(), _pending.end(), body.begin() + 1);
    _pending.clear();
    return body;
}

void TunnelSessionTransport::touch(std::int64_t timeoutMs) {
    _idle = runtime::Runtime::get().setTimeout(timeoutMs, [this] { end("the HTTP tunnel went quiet"); });
}

void TunnelSessionTransport::end(const std::string& reason) {
    if (_closed) return;
    _closed = true;
    if (_listener && !_closing) _listener->onTransportClosed(reason);
}

}  // namespace platform::rtmp

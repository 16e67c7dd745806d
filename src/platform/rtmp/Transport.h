#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/events/Trackable.h"

namespace platform::rtmp {

// A byte pipe under the RTMP session: TCP, TLS or the HTTP tunnel. Everything is asynchronous
// on the runtime's loop; the listener hears of the opening, of data and of the end, never from
// inside the call that caused it.
class Transport : public events::Trackable {
public:
    class Listener {
    public:
        virtual void onTransportOpen() = 0;
        virtual void onTransportData(const std::uint8_t* data, std::size_t size) = 0;
        // The peer closed or the pipe broke; not called after close().
        virtual void onTransportClosed(const std::string& reason) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~Transport() = default;

    void setListener(Listener* listener) { _listener = listener; }
    // Client side: connects. Accepted server side: finishes its own opening (TLS).
    virtual void open() = 0;
    virtual void send(std::vector<std::uint8_t> bytes) = 0;
    // Ends the pipe without telling the listener; what is still queued is dropped.
    virtual void close() = 0;
    // Ends the pipe once what is queued has gone out (within a deadline), without telling the
    // listener. The pipe may outlive this object to finish.
    virtual void closeAfterWrites() { close(); }
    // Bytes sent and not yet taken by the peer's side of the pipe.
    [[nodiscard]] virtual std::size_t queuedBytes() const = 0;
    // A write the peer takes nothing of for `ms` (0: no limit) breaks the pipe.
    virtual void setSendTimeout(std::int64_t /*ms*/) {}
    // TLS with a verified certificate and host.
    [[nodiscard]] virtual bool secure() const = 0;
    [[nodiscard]] virtual const char* kind() const = 0;

protected:
    Listener* _listener = nullptr;
};

}  // namespace platform::rtmp

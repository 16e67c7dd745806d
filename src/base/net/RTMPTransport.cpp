#include "base/net/RTMPTransport.h"

#include "platform/rtmp/ErrorEvent.h"
#include "platform/rtmp/StatusEvent.h"

namespace base::net {

using platform::events::Event;
using platform::events::Listener;
using platform::rtmp::ErrorEvent;
using platform::rtmp::StatusEvent;

RTMPTransport::RTMPTransport(platform::rtmp::Settings settings) : _connection(std::move(settings)) {
    // The listeners live on the member connection, so they die with this object.
    _connection.addEventListener(StatusEvent::kType, Listener::of(this, &_handlers, [this](Event& e) {
                                     auto& status = static_cast<StatusEvent&>(e);
                                     if (_handlers.status) _handlers.status(status.info(), status.attempt());
                                 }));
    for (const char* type : {ErrorEvent::kAsyncError, ErrorEvent::kIoError, ErrorEvent::kSecurityError}) {
        _connection.addEventListener(type, Listener::of(this, type, [this](Event& e) {
                                         auto& error = static_cast<ErrorEvent&>(e);
                                         if (_handlers.error) _handlers.error(error.type(), error.text(), _connection.attempt());
                                     }));
    }
}

}  // namespace base::net

#include "base/net/RTMPTransport.h"

#include "platform/rtmp/ErrorEvent.h"
#include "platform/rtmp/StatusEvent.h"

namespace base::net {

using platform::rtmp::ErrorEvent;
using platform::rtmp::StatusEvent;

RTMPTransport::RTMPTransport(platform::rtmp::Settings settings) : _connection(std::move(settings)) {
    _lifetime += _connection.subscribe(StatusEvent::kType, [this](StatusEvent& e) {
        if (_handlers.status) _handlers.status(e.info(), e.attempt());
    });
    for (const char* type : {ErrorEvent::kAsyncError, ErrorEvent::kIoError, ErrorEvent::kSecurityError}) {
        _lifetime += _connection.subscribe(type, [this](ErrorEvent& e) {
            if (_handlers.error) _handlers.error(e.type(), e.text(), _connection.attempt());
        });
    }
}

}  // namespace base::net

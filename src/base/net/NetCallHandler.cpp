#include "base/net/NetCallHandler.h"

#include "base/net/RTMPConnection.h"
#include "platform/runtime/Runtime.h"

namespace base::net {

std::shared_ptr<NetCallHandler> NetCallHandler::create(Callback callback, NetCallInfo info) {
    return std::shared_ptr<NetCallHandler>(new NetCallHandler(std::move(callback), std::move(info)));
}

std::uint32_t NetCallHandler::clock() {
    return static_cast<std::uint32_t>(platform::runtime::getTimer());
}

void NetCallHandler::call(RTMPConnection& connection, const std::string& methodName,
                          std::vector<platform::Value> params) {
    _sentAt = clock();
    _info.setParams(params);
    _info.setMethod(methodName);
    connection.handlerCall(methodName, shared_from_this(), std::move(params));
}

void NetCallHandler::doCallBack(bool successFlag, const platform::Value& data) {
    // Unsigned: a clock that wrapped between the two readings still gives the small difference.
    _info.setRtt(clock() - _sentAt);
    if (_callback) _callback(successFlag, data, _info);
}

std::shared_ptr<platform::rtmp::Responder> NetCallHandler::responder() {
    auto r = std::make_shared<platform::rtmp::Responder>();
    auto self = shared_from_this();
    r->result = [self](const platform::Value& v) { self->onResult(v); };
    r->status = [self](const platform::Value& v) { self->onStatus(v); };
    return r;
}

}  // namespace base::net

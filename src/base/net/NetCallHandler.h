#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/net/NetCallInfo.h"
#include "platform/rtmp/Responder.h"

namespace base::net {

class RTMPConnection;

// A responder that measures its call and hands the answer to one function with the call's
// record: (true, result, info) or (false, status info, info). It lives until its answer has been
// handed on: the runtime's responder it makes holds it.
class NetCallHandler : public std::enable_shared_from_this<NetCallHandler> {
public:
    using Callback = std::function<void(bool success, const platform::Value& data, const NetCallInfo& info)>;

    // `info` gives the record its first fields (a caller's named fields among them).
    static std::shared_ptr<NetCallHandler> create(Callback callback, NetCallInfo info = {});

    // Records the send time, the method and the arguments, then sends through the connection's
    // handlerCall with this handler as the responder.
    void call(RTMPConnection& connection, const std::string& methodName, std::vector<platform::Value> params);

    void onResult(const platform::Value& data) { doCallBack(true, data); }
    void onStatus(const platform::Value& info) { doCallBack(false, info); }
    // Sets the round-trip time, then calls the function.
    void doCallBack(bool successFlag, const platform::Value& data);

    // The runtime's responder whose two functions are onResult and onStatus.
    [[nodiscard]] std::shared_ptr<platform::rtmp::Responder> responder();

    [[nodiscard]] const NetCallInfo& info() const { return _info; }
    [[nodiscard]] NetCallInfo& info() { return _info; }
    [[nodiscard]] const Callback& callback() const { return _callback; }

    // The runtime's millisecond clock as 32 bits: differences stay right across its wrap.
    [[nodiscard]] static std::uint32_t clock();

private:
    NetCallHandler(Callback callback, NetCallInfo info) : _callback(std::move(callback)), _info(std::move(info)) {}

    Callback _callback;
    NetCallInfo _info;
    std::uint32_t _sentAt = 0;
};

}  // namespace base::net

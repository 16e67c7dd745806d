#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace base::net {

// The record of one call made through a NetCallHandler: what was called with what, and how long
// the answer took. A caller may attach further named fields.
class NetCallInfo {
public:
    // Milliseconds from sending the call to its answer.
    [[nodiscard]] std::uint32_t rtt() const { return _rtt; }
    void setRtt(std::uint32_t rtt) { _rtt = rtt; }
    // The remote method.
    [[nodiscard]] const std::string& method() const { return _method; }
    void setMethod(std::string method) { _method = std::move(method); }
    // Stays true: the outcome of the call travels in NetCallbackEvent::success().
    [[nodiscard]] bool success() const { return _success; }
    void setSuccess(bool success) { _success = success; }
    // The arguments sent.
    [[nodiscard]] const std::vector<platform::Value>& params() const { return _params; }
    void setParams(std::vector<platform::Value> params) { _params = std::move(params); }

    // Further named fields (an object; undefined members read as undefined).
    [[nodiscard]] const platform::Value& field(std::string_view name) const { return _fields.get(name); }
    void setField(std::string_view name, platform::Value value) { _fields.set(name, std::move(value)); }
    [[nodiscard]] const platform::Value& fields() const { return _fields; }

private:
    std::uint32_t _rtt = 0;
    std::string _method = "unknown";
    bool _success = true;
    std::vector<platform::Value> _params;
    platform::Value _fields = platform::Value::object();
};

}  // namespace base::net

#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/value/Value.h"

namespace core::sync::net {

// A place in the server's waiting queue, sent as the fourth connect parameter of the session
// connection when there is one.
class KelNetConnectionQueueInfo {
public:
    KelNetConnectionQueueInfo(std::string name, std::uint32_t id) : _name(std::move(name)), _id(id) {}

    [[nodiscard]] const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    [[nodiscard]] std::uint32_t id() const { return _id; }
    void setId(std::uint32_t id) { _id = id; }

    [[nodiscard]] platform::Value toValue() const {
        return platform::Value::object({{"name", platform::Value(_name)}, {"id", platform::Value(_id)}});
    }

private:
    std::string _name;
    std::uint32_t _id;
};

}  // namespace core::sync::net

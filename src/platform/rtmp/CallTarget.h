#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/value/Value.h"

namespace platform::rtmp {

// The object on which a peer's calls are invoked: only the methods registered here by name can
// be reached. A method returns the call's result (undefined for none).
class CallTarget {
public:
    using Method = std::function<Value(const std::vector<Value>& args)>;

    void addMethod(const std::string& name, Method method) { _methods[name] = std::move(method); }
    void removeMethod(const std::string& name) { _methods.erase(name); }
    [[nodiscard]] bool hasMethod(const std::string& name) const { return _methods.count(name) != 0; }
    // Nothing when no such method is registered.
    std::optional<Value> invoke(const std::string& name, const std::vector<Value>& args) const {
        auto it = _methods.find(name);
        if (it == _methods.end()) return std::nullopt;
        return it->second(args);
    }

private:
    std::unordered_map<std::string, Method> _methods;
};

}  // namespace platform::rtmp

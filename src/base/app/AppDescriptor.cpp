#include "base/app/AppDescriptor.h"

#include <cmath>

namespace base::app {

AppDescriptor::AppDescriptor(std::string name, data::Version version, const Features& features)
    : _name(std::move(name)), _version(std::move(version)) {
    for (const auto& [key, value] : features) {
        const double n = value.toNumber();
        const bool on = std::isnan(n) ? value.truthy() : n == 1;
        bool replaced = false;
        for (auto& f : _features)
            if (f.first == key) f.second = on, replaced = true;
        if (!replaced) _features.emplace_back(key, on);
    }
}

bool AppDescriptor::feature(std::string_view name) const {
    for (const auto& [key, on] : _features)
        if (key == name) return on;
    return false;
}

platform::Value AppDescriptor::getSendable() const {
    platform::Value version = platform::Value::array();
    for (auto part : _version.vector()) version.push(platform::Value(part));
    platform::Value features = platform::Value::object();
    for (const auto& [key, on] : _features) features.set(key, platform::Value(on));
    return platform::Value::object({{"name", platform::Value(_name)}, {"version", version}, {"features", features}});
}

std::string AppDescriptor::toString() const { return "[" + _name + " v" + _version.string() + "]"; }

}  // namespace base::app

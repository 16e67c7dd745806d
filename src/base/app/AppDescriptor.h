#pragma once

#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "base/data/Version.h"
#include "platform/value/Value.h"

namespace base::app {

// What the application says of itself to the servers: its name, its version and its features.
class AppDescriptor {
public:
    using Features = std::vector<std::pair<std::string, platform::Value>>;

    AppDescriptor() : AppDescriptor("Unknown", data::Version(1, 0, 0)) {}
    // A feature that reads as a number is on when the number is 1; any other is on when true.
    AppDescriptor(std::string name, data::Version version, const Features& features = {});

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] const data::Version& version() const { return _version; }
    // In the order given.
    [[nodiscard]] const std::vector<std::pair<std::string, bool>>& features() const { return _features; }
    [[nodiscard]] bool feature(std::string_view name) const;

    // {name, version: [major, minor, revision, build], features: {name: boolean}}.
    [[nodiscard]] platform::Value getSendable() const;
    // "[name vM,m,r,b]".
    [[nodiscard]] std::string toString() const;

private:
    std::string _name;
    data::Version _version;
    std::vector<std::pair<std::string, bool>> _features;
};

}  // namespace base::app

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base::data {

// A four-part version number with an info text. Versions compare by a weighted value
// (major × 100 + minor + revision × 0.001 + build × 1e-11), not part by part: a minor of 100
// weighs as much as a major of 1.
class Version {
public:
    static constexpr double kMajorWeight = 100;
    static constexpr double kMinorWeight = 1;
    static constexpr double kRevisionWeight = 0.001;
    static constexpr double kBuildWeight = 0.00000000001;

    explicit Version(std::uint32_t major = 0, std::uint32_t minor = 0, std::uint32_t revision = 0,
                     std::uint32_t build = 0, std::optional<std::string> info = std::nullopt);

    // Parsed from 1.0.0.0, so that missing parts read 0.
    [[nodiscard]] static Version fromString(std::string_view text, std::optional<std::string> info = std::nullopt);

    void set(std::uint32_t major, std::uint32_t minor = 0, std::uint32_t revision = 0, std::uint32_t build = 0,
             std::optional<std::string> info = std::nullopt);
    // Parts separated by "," or "." (a "." that stands first is no separator); the parts the text
    // lacks keep their values. A part that is no number as a whole reads 0.
    void setFromString(std::string_view text, std::optional<std::string> info = std::nullopt);

    [[nodiscard]] std::uint32_t major() const { return _parts[0]; }
    void setMajor(std::uint32_t v) { _parts[0] = v; }
    [[nodiscard]] std::uint32_t minor() const { return _parts[1]; }
    void setMinor(std::uint32_t v) { _parts[1] = v; }
    [[nodiscard]] std::uint32_t revison() const { return _parts[2]; }
    void setRevison(std::uint32_t v) { _parts[2] = v; }
    [[nodiscard]] std::uint32_t build() const { return _parts[3]; }
    void setBuild(std::uint32_t v) { _parts[3] = v; }
    [[nodiscard]] const std::optional<std::string>& info() const { return _info; }
    void setInfo(std::optional<std::string> info) { _info = std::move(info); }
    [[nodiscard]] const std::string& seperator() const { return _seperator; }
    void setSeperator(std::string s) { _seperator = std::move(s); }

    [[nodiscard]] double value() const;
    [[nodiscard]] std::array<std::uint32_t, 4> vector() const { return _parts; }
    [[nodiscard]] std::vector<std::uint32_t> array() const;

    // The parts joined by seperator().
    [[nodiscard]] std::string string() const { return join(_seperator); }
    [[nodiscard]] std::string join(std::string_view separator = ",") const;
    // major, minor and revision joined by the separator (seperator() when none), then " b" and the
    // build when includeBuild.
    [[nodiscard]] std::string getDisplayString(std::optional<std::string_view> separator = std::nullopt,
                                               bool includeBuild = true) const;
    // "[info v1,2,3,4]", the info only when withInfo and present.
    [[nodiscard]] std::string toString(bool withInfo = true) const;

    [[nodiscard]] bool isGreaterThan(const Version& other, bool orEqual = true) const;
    [[nodiscard]] bool isSmallerThan(const Version& other, bool orEqual = true) const;
    [[nodiscard]] bool isAtLeast(const Version& other) const { return value() >= other.value(); }
    [[nodiscard]] bool isAtMost(const Version& other) const { return value() <= other.value(); }

private:
    std::array<std::uint32_t, 4> _parts{};
    std::optional<std::string> _info;
    std::string _seperator = ",";
};

}  // namespace base::data

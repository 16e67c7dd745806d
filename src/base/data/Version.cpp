#include "base/data/Version.h"

#include "base/utils/VectorHelper.h"
#include "platform/value/Value.h"

namespace base::data {

Version::Version(std::uint32_t major, std::uint32_t minor, std::uint32_t revision, std::uint32_t build,
                 std::optional<std::string> info) {
    set(major, minor, revision, build, std::move(info));
}

Version Version::fromString(std::string_view text, std::optional<std::string> info) {
    Version v(1, 0, 0, 0);
    v.setFromString(text, std::move(info));
    return v;
}

void Version::set(std::uint32_t major, std::uint32_t minor, std::uint32_t revision, std::uint32_t build,
                  std::optional<std::string> info) {
    _parts = {major, minor, revision, build};
    if (info) _info = std::move(info);
}

void Version::setFromString(std::string_view text, std::optional<std::string> info) {
    std::string s(text);
    if (s.find('.', 1) != std::string::npos)
        for (auto& c : s)
            if (c == '.') c = ',';
    std::size_t part = 0, start = 0;
    while (part < 4) {
        const std::size_t end = s.find(',', start);
        const std::string_view piece = std::string_view(s).substr(start, end == std::string::npos ? end : end - start);
        // Number() of the piece, wrapped to 32 bits: a fraction is cut, junk and "" read 0.
        _parts[part++] = platform::wrapUint32(platform::parseNumber(piece));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (info) _info = std::move(info);
}

double Version::value() const {
    return _parts[0] * kMajorWeight + _parts[1] * kMinorWeight + _parts[2] * kRevisionWeight + _parts[3] * kBuildWeight;
}

std::vector<std::uint32_t> Version::array() const { return utils::VectorHelper::toArray(_parts); }

std::string Version::join(std::string_view separator) const {
    std::string out;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i) out += separator;
        out += std::to_string(_parts[i]);
    }
    return out;
}

std::string Version::getDisplayString(std::optional<std::string_view> separator, bool includeBuild) const {
    const std::string sep(separator ? *separator : std::string_view(_seperator));
    std::string out = std::to_string(_parts[0]) + sep + std::to_string(_parts[1]) + sep + std::to_string(_parts[2]);
    if (includeBuild) out += " b" + std::to_string(_parts[3]);
    return out;
}

std::string Version::toString(bool withInfo) const {
    std::string out = "[";
    if (withInfo && _info) out += *_info + " ";
    return out + "v" + string() + "]";
}

bool Version::isGreaterThan(const Version& other, bool orEqual) const {
    return orEqual ? value() >= other.value() : value() > other.value();
}

bool Version::isSmallerThan(const Version& other, bool orEqual) const { return other.isGreaterThan(*this, orEqual); }

}  // namespace base::data

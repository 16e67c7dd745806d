#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace core::api {
class APIAccessInfoObject;
}

namespace core::sync::config {

// The session part of the configuration: the activity's access data, read-only once built.
// Its kinds are the live SessionSyncConfig and the playback SessionPlaybackConfig.
class SessionConfig {
public:
    virtual ~SessionConfig() = default;

    // An EActivityMode value.
    [[nodiscard]] std::uint32_t mode() const { return _mode; }
    [[nodiscard]] const std::optional<std::string>& webServerDNS() const { return _webServerDNS; }
    [[nodiscard]] bool secure() const { return _secure; }
    [[nodiscard]] const std::string& title() const { return _title; }
    // Parts separated by "/".
    [[nodiscard]] const std::string& path() const { return _path; }
    // An EAudioType value.
    [[nodiscard]] std::uint32_t audioType() const { return _audioType; }
    // An ERoomType value.
    [[nodiscard]] std::uint32_t roomType() const { return _roomType; }
    // Empty when there is none.
    [[nodiscard]] const std::string& welcomeImage() const { return _welcomeImage; }

    // The session's instance on the screen-sharing service: the second and the last parts of
    // the path joined by "/" (x/z for /x/y/z); the whole path when it has fewer than two parts.
    [[nodiscard]] std::string instancePath() const;

protected:
    // Fills the common fields from the record, when one is given.
    SessionConfig(const core::api::APIAccessInfoObject* activityInfo, std::uint32_t mode);

private:
    std::uint32_t _mode;
    std::optional<std::string> _webServerDNS;
    bool _secure = false;
    std::string _title;
    std::string _path;
    std::uint32_t _audioType = 1;
    std::uint32_t _roomType = 1;
    std::string _welcomeImage;
};

}  // namespace core::sync::config

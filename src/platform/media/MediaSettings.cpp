/*
 * Turns command-line arguments into media switches by editing a copy of the given settings and
 * returning it; the shared instance from get() is not changed by parsing.
 */
#include "platform/media/MediaSettings.h"

namespace platform::media {

MediaSettings& MediaSettings::get() {
    static MediaSettings settings;
    return settings;
}

std::optional<MediaSettings> MediaSettings::fromArguments(const std::vector<std::string>& args, MediaSettings base,
                                                          std::string* error) {
    constexpr std::string_view kName = "--media.testDevices";
    // Later arguments win: the bare name followed by "=off" ends false. One malformed value
    // discards the whole result, whatever came before it.
    for (const auto& a : args) {
        if (a == kName) {
            base.testDevices = true;
        } else if (a.starts_with(std::string(kName) + "=")) {
            // The extra 1 skips the "=", so "--media.testDevices=off" leaves "off".
            const std::string value = a.substr(kName.size() + 1);
            if (value == "on" || value == "true" || value == "1") {
                base.testDevices = true;
            } else if (value == "off" || value == "false" || value == "0") {
                base.testDevices = false;
            } else {
                if (error) *error = "--media.testDevices takes on or off, not \"" + value + "\"";
                return std::nullopt;
            }
        }
    }
    return base;
}

}  // namespace platform::media

/*
 * Checks the query of the media document control and binds its two values into work that later
 * runs on the MediaServer.
 */
#include "kel-sim/MediaDocControl.h"

#include <cstdlib>

#include "kel-sim/MediaServer.h"

namespace kelsim {

// The whole query is checked before any work is made, so one bad parameter leaves the server as it
// was. Of a repeated key, the last one counts.
std::optional<MediaControl::Work> MediaDocControl::parse(const std::multimap<std::string, std::string>& params,
                                                         std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return std::nullopt;
    };
    bool playing = false;
    double time = 0;
    for (const auto& [key, value] : params) {
        if (key == "playing") {
            if (value != "0" && value != "1" && value != "true" && value != "false")
                return fail("playing: 0 or 1");
            playing = value == "1" || value == "true";
        } else if (key == "time") {
            char* end = nullptr;
            time = std::strtod(value.c_str(), &end);
            // An empty string also ends where strtod() stops, hence its own test; "12s" fails on
            // the "s".
            if (value.empty() || *end != '\0') return fail("time: a number of seconds");
        } else {
            return fail("mediadoc takes playing= and time=");
        }
    }
    return MediaControl::Work([playing, time](MediaServer& media) { media.setMediaDocInfo(playing, time); });
}

}  // namespace kelsim

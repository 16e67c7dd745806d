#pragma once

#include <map>
#include <optional>
#include <string>

#include "kel-sim/MediaControl.h"

namespace kelsim {

// The loopback control of the media document's state, "POST /_sim/mediadoc?...", read like
// MediaControl's into work for the loop:
//   mediadoc   [playing=0|1] [time=SECONDS]
// sets what every later "requestMediaDocInfos" is answered with, (playing, time); what is not
// given is false and 0. The time is taken as written, NaN and negative numbers too, so that a
// client's checks of the answer can be tried.
class MediaDocControl {
public:
    [[nodiscard]] static bool handles(const std::string& name) { return name == "mediadoc"; }
    [[nodiscard]] static std::optional<MediaControl::Work> parse(const std::multimap<std::string, std::string>& params,
                                                                 std::string* error);
};

}  // namespace kelsim

#pragma once

#include <string>
#include <utility>
#include <vector>

// The device and usage facts sent with a feedback post.
class AppUsageData {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    // "KelMobile v1.2.3.20160229".
    std::string app;
    // The system's language as the language rule reads it, " / ", the runtime's code: "fr-CA / fr".
    std::string language;
    // "Linux (Linux 6.1.0 Debian GNU/Linux 12 (bookworm))".
    std::string os;
    // "desktop", "tablet" or "phone".
    std::string deviceType;
    // "1280x800@160".
    std::string screen;
    // The last link routed once the screens existed, without its single-sign-on token.
    std::string invokeURL;
    // The names of the last guest join.
    std::string userFirstName;
    std::string userLastName;

    // One form variable per field, named after it, in this order.
    [[nodiscard]] Variables getVariables() const {
        return {{"app", app},
                {"language", language},
                {"os", os},
                {"deviceType", deviceType},
                {"screen", screen},
                {"invokeURL", invokeURL},
                {"userFirstName", userFirstName},
                {"userLastName", userLastName}};
    }
};

#pragma once

#include <string>

namespace core::api {

// What a sign-in request tells the server about the client, gathered by whoever builds the
// request (the application descriptor, the back-end layer, the device and runtime facts).
struct ClientDescription {
    std::string appName;      // "KelMobile"
    std::string version;      // the application's four numbers joined by "."
    std::string coreVersion;  // the back-end client layer's version, joined likewise
    std::string os;           // OS key, its version and, in parentheses, the system's description
    std::string browser;      // the runtime's name and version
    std::string language;     // "fr-CA"
};

}  // namespace core::api

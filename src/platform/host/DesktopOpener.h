#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::host {

// Hands a web or telephone address to the desktop's opener (`xdg-open`), as its only argument,
// without a shell and without waiting: the child is reaped later on the loop. Only http, https
// and tel addresses are opened; anything else is refused.
//
// Tests put a recorder in place: the addresses then go to it instead of a program.
class DesktopOpener {
public:
    using Recorder = std::function<void(const std::string& url)>;

    // The address was handed over (or recorded); false when it was refused or the program could
    // not be started.
    [[nodiscard]] static bool open(std::string_view url);
    // The same for a web address only (http or https): a telephone address is refused too.
    [[nodiscard]] static bool openWeb(std::string_view url);
    // Whether open() would take the address: "http://", "https://" (with a host) or "tel:", no
    // control character, no blank.
    [[nodiscard]] static bool openable(std::string_view url);
    // Replaces the program by a recorder; none puts the program back. Returns the previous one.
    static Recorder setRecorder(Recorder recorder);
};

}  // namespace platform::host

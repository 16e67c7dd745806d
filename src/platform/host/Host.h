#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/HostSettings.h"

namespace platform::host {

// The facts of the machine the program runs on, as a mobile runtime would report them: the
// operating system, the screen, the user's languages, the build kind and the names of the
// cameras and microphones. Everything is read on the loop thread and never blocks: the screen
// is asked of SDL only when a display is there, devices are opened without waiting.
//
// Tests replace the host with a subclass through install().
class Host {
public:
    struct Screen {
        int width = 0;
        int height = 0;
        unsigned dpi = 0;
        bool fromDisplay = false;  // false: from the settings or the profile
    };

    // The screens of the two looks, used when the user picks one with --device.
    static constexpr Screen kPhoneScreen{960, 540, 220, false};
    static constexpr Screen kTabletScreen{1280, 800, 160, false};

    Host() = default;
    virtual ~Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& get();
    // Puts another host in place (tests); returns the one it replaces.
    static std::unique_ptr<Host> install(std::unique_ptr<Host> host);

    void configure(HostSettings settings);
    [[nodiscard]] const HostSettings& settings() const { return _settings; }

    // "Linux", the kernel release and the distribution's name: "Linux 6.1.0-13-amd64 Debian
    // GNU/Linux 12 (bookworm)".
    [[nodiscard]] virtual std::string osDescription();
    // The runtime's version text: a platform code, a blank and the numbers joined by commas. The
    // numbers are the feature level of the classic player that this runtime stands in for (H.264,
    // the echo-cancelling microphone, stream disposal), not this program's version.
    [[nodiscard]] virtual std::string runtimeVersionText();
    // This program's own version as the application runtime: the numbers joined by ".".
    [[nodiscard]] virtual std::string applicationRuntimeVersion();
    [[nodiscard]] virtual Screen screen();
    // The user's languages, best first, as tags ("fr-CA", "en"); empty when none is set.
    [[nodiscard]] virtual std::vector<std::string> languages();
    // The runtime's own language code: the language of the first of languages() ("fr"), else "en".
    [[nodiscard]] virtual std::string runtimeLanguage();
    [[nodiscard]] virtual std::vector<std::string> cameraNames();
    [[nodiscard]] virtual std::vector<std::string> microphoneNames();
    // The folder that holds assets/: the first such folder above the program's, or the
    // share/kel-mobile of an installation's prefix.
    [[nodiscard]] virtual std::string packageDir();

    [[nodiscard]] static constexpr bool isDebugBuild() {
#ifdef KEL_DEBUG_BUILD
        return true;
#else
        return false;
#endif
    }

    // Readers of the system's texts, public for tests.
    // PRETTY_NAME of an os-release text (NAME when there is none), unquoted.
    [[nodiscard]] static std::string prettyName(std::string_view osRelease);
    // A locale name such as "fr_CA.UTF-8@euro" as a tag ("fr-CA"); "" for C and POSIX.
    [[nodiscard]] static std::string languageTag(std::string_view localeName);
    // LANGUAGE (a list separated by ":"), then the first of LC_ALL, LC_MESSAGES and LANG that
    // is set; duplicates dropped.
    [[nodiscard]] static std::vector<std::string> languagesFrom(
        const std::function<const char*(const char*)>& getenv);

private:
    static std::optional<Screen> probeDisplay();

    HostSettings _settings;
    std::optional<Screen> _display;
    bool _displayProbed = false;
    std::string _packageDir;
};

}  // namespace platform::host

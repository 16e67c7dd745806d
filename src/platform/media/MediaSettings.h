#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::media {

// Switches of the media layer. `testDevices` lists the synthetic devices after the machine's own
// (tests, headless runs, scripts/run): a camera that draws a moving picture with a frame counter,
// one that never gets access, and microphones that give a 440 Hz tone, silence, or never get access.
struct MediaSettings {
    static constexpr const char* kTestCamera = "Test camera";
    static constexpr const char* kMutedTestCamera = "Test camera (muted)";
    static constexpr const char* kTestMicrophone = "Test microphone";
    static constexpr const char* kSilentTestMicrophone = "Test microphone (silence)";
    static constexpr const char* kMutedTestMicrophone = "Test microphone (muted)";

    bool testDevices = false;

    static MediaSettings& get();
    // Reads --media.testDevices (on), --media.testDevices=on|off and leaves every other argument
    // alone. A malformed value gives an error text.
    [[nodiscard]] static std::optional<MediaSettings> fromArguments(const std::vector<std::string>& args,
                                                                     MediaSettings base, std::string* error = nullptr);
};

}  // namespace platform::media

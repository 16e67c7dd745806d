#pragma once

#include <cstdint>

#include "platform/media/Microphone.h"
#include "platform/runtime/Handle.h"

namespace platform::media {

// The synthetic microphone on the runtime's clock: a 440 Hz tone at a quarter of full scale, or
// silence, in 20 ms frames at 16 kHz; the `Muted` variant never gets access.
class TestMicrophone final : public Microphone {
public:
    enum class Variant { Tone, Silence, Muted };
    static constexpr int kRate = 16000;
    static constexpr int kFrameMs = 20;

    TestMicrophone(std::string name, int index, Variant variant, bool enhanced);
    ~TestMicrophone() override;

protected:
    void startCapture() override;
    void stopCapture() override;

private:
    void take();

    Variant _variant;
    std::int64_t _start = 0;
    std::uint64_t _taken = 0;
    runtime::Handle _timer;
};

}  // namespace platform::media

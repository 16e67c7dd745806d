#pragma once

#include <cstdint>

#include "platform/events/Weak.h"
#include "platform/media/Microphone.h"

namespace platform::media {

// A microphone of SDL2's capture devices, opened by name at 16 kHz mono; its samples are handed
// to the loop from SDL's sound thread. A device that cannot open reports "Microphone.Muted".
class SdlMicrophone final : public Microphone {
public:
    static constexpr int kRate = 16000;

    SdlMicrophone(std::string name, int index, bool enhanced);
    ~SdlMicrophone() override;

protected:
    void startCapture() override;
    void stopCapture() override;

private:
    static void captured(void* self, std::uint8_t* stream, int len);

    std::uint32_t _device = 0;
    events::Guard _guard;
};

}  // namespace platform::media

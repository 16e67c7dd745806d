#pragma once

#include <cstdint>

#include "platform/media/Camera.h"
#include "platform/runtime/Handle.h"

namespace platform::media {

// The synthetic camera: the test pattern at any size and rate, taken on the runtime's clock (so a
// virtual clock drives it too). The `Muted` variant never gets access and never gives a picture.
class TestCamera final : public Camera {
public:
    enum class Variant { Moving, Muted };
    TestCamera(std::string name, int index, Variant variant);
    ~TestCamera() override;

    [[nodiscard]] std::uint64_t framesTaken() const { return _number; }

protected:
    void startCapture() override;
    void stopCapture() override;

private:
    void take();
    void schedule();

    Variant _variant;
    std::uint64_t _number = 0;
    std::int64_t _start = 0;
    std::uint64_t _taken = 0;
    runtime::Handle _timer;
};

}  // namespace platform::media

#pragma once

#include "platform/events/EventDispatcher.h"

namespace platform::runtime {

// The running application as the runtime sees it. exit() tells everyone that the application
// is about to end ("exiting", fired synchronously so that listeners can clean up) and then ends
// the loop with the code.
class NativeApplication : public events::EventDispatcher {
public:
    static constexpr const char* EXITING = "exiting";

    static NativeApplication& get();

    void exit(int code = 0);

    // Keeps the screen awake (no screen saver, no sleep) while on; the window follows it.
    [[nodiscard]] bool keepAwake() const { return _keepAwake; }
    void setKeepAwake(bool on) { _keepAwake = on; }

private:
    NativeApplication() = default;

    bool _keepAwake = false;
};

}  // namespace platform::runtime

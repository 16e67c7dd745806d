#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"

namespace platform::runtime {

// The running application as the runtime sees it. exit() tells everyone that the application
// is about to end ("exiting", fired synchronously so that listeners can clean up) and then ends
// the loop with the code. invoke() hands the application arguments ("invoke", fired from the
// loop): the command line's at start, a later start's while this one runs.
class NativeApplication : public events::EventDispatcher {
public:
    static constexpr const char* EXITING = "exiting";

    static NativeApplication& get();

    void exit(int code = 0);
    // What exit() does after "exiting" in place of ending the loop (tests); none restores it.
    void setExitHandler(std::function<void(int code)> handler) { _exitHandler = std::move(handler); }

    // Fires an InvokeEvent with the arguments on the next turn of the loop.
    void invoke(std::vector<std::string> arguments);

    // Keeps the screen awake (no screen saver, no sleep) while on; the window follows it.
    [[nodiscard]] bool keepAwake() const { return _keepAwake; }
    void setKeepAwake(bool on) {
        if (on == _keepAwake) return;
        _keepAwake = on;
        if (_keepAwakeObserver) _keepAwakeObserver(on);
    }
    // Told of every change of keepAwake (the window); none stops telling.
    void setKeepAwakeObserver(std::function<void(bool)> observer) { _keepAwakeObserver = std::move(observer); }

private:
    NativeApplication() = default;

    bool _keepAwake = false;
    std::function<void(int)> _exitHandler;
    std::function<void(bool)> _keepAwakeObserver;
};

}  // namespace platform::runtime

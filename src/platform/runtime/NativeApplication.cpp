#include "platform/runtime/NativeApplication.h"

#include "platform/runtime/InvokeEvent.h"
#include "platform/runtime/Runtime.h"

namespace platform::runtime {

NativeApplication& NativeApplication::get() {
    static NativeApplication app;
    return app;
}

void NativeApplication::exit(int code) {
    events::Event e(EXITING);
    dispatchEvent(e);
    if (_exitHandler) {
        // A copy: the handler may replace itself.
        auto handler = _exitHandler;
        handler(code);
        return;
    }
    Runtime::get().quit(code);
}

void NativeApplication::invoke(std::vector<std::string> arguments) {
    Runtime::get().post(*this, [this, arguments = std::move(arguments)] {
        InvokeEvent e(arguments);
        dispatchEvent(e);
    });
}

}  // namespace platform::runtime

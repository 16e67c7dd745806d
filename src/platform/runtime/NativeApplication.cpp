#include "platform/runtime/NativeApplication.h"

#include "platform/runtime/Runtime.h"

namespace platform::runtime {

NativeApplication& NativeApplication::get() {
    static NativeApplication app;
    return app;
}

void NativeApplication::exit(int code) {
    events::Event e(EXITING);
    dispatchEvent(e);
    Runtime::get().quit(code);
}

}  // namespace platform::runtime

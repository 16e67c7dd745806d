#include "platform/rtmp/NextTurn.h"

#include "platform/runtime/Runtime.h"

namespace platform::rtmp {

void NextTurn::schedule(const events::Trackable& owner, bool fromTimer, std::function<void(bool fromTimer)> fn) {
    cancel();
    auto& rt = runtime::Runtime::get();
    if (fromTimer)
        rt.post(owner, [this, generation = _generation, fn = std::move(fn)] {
            if (generation == _generation) fn(false);
        });
    else
        _timeout = rt.setTimeout(0, [fn = std::move(fn)] { fn(true); });
}

void NextTurn::cancel() {
    _timeout.cancel();
    ++_generation;
}

}  // namespace platform::rtmp

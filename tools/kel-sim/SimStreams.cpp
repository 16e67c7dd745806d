#include "kel-sim/SimStreams.h"

#include "platform/runtime/Runtime.h"

namespace kelsim {

using platform::Value;

namespace {
std::string slot(std::uint32_t user, bool video) { return (video ? "nsv_" : "nsa_") + std::to_string(user); }
}  // namespace

void SimStreams::publishStream(std::uint32_t user, const std::vector<Value>& args) {
    const bool publishing = args.size() > 1 && args[1].truthy();
    for (const bool video : {false, true}) {
        const std::size_t i = video ? 3 : 2;
        if (i >= args.size() || !args[i].isObject()) continue;
        if (!publishing) {
            withdraw(user, video);
            continue;
        }
        const std::string source = args[i].getString("source");
        const bool intercom = args[i]["intercomMode"].truthy();
        _pending[slot(user, video)] = platform::runtime::Runtime::get().setTimeout(
            _slotDelayMs, [this, user, video, source, intercom] {
                _pending.erase(slot(user, video));
                announce(user, video, source, intercom);
            });
    }
}

void SimStreams::announce(std::uint32_t user, bool video, const std::string& source, bool intercom) {
    _server.sharedObject(kName, true)
        .set(slot(user, video), Value::object({{"source", Value(source)},
                                               {"userID", Value(user)},
                                               {"intercomMode", Value(intercom)},
                                               {"width", Value(0)},
                                               {"height", Value(0)}}));
}

void SimStreams::withdraw(std::uint32_t user, bool video) {
    _pending.erase(slot(user, video));
    auto* so = _server.findSharedObject(kName);
    if (so && so->slots().has(slot(user, video))) so->remove(slot(user, video));
}

void SimStreams::withdrawAll(std::uint32_t user) {
    withdraw(user, false);
    withdraw(user, true);
}

}  // namespace kelsim

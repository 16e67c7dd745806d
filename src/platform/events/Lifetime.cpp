#include "platform/events/Lifetime.h"

#include "platform/runtime/Log.h"

#include <exception>

namespace platform::events {

Lifetime::OnRelease::~OnRelease() {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        runtime::log(runtime::LogLevel::Error, "Lifetime", std::string("release callback failed: ") + e.what());
    } catch (...) {
        runtime::log(runtime::LogLevel::Error, "Lifetime", "release callback failed: unknown exception");
    }
}

void Lifetime::onRelease(std::function<void()> fn) {
    if (fn) _items.emplace_back(std::make_unique<OnRelease>(std::move(fn)));
}

void Lifetime::release() {
    // What a release adds (a callback subscribing again, say) is released in the same call.
    while (!_items.empty()) {
        std::vector<Slot> items;
        items.swap(_items);
        while (!items.empty()) items.pop_back();
    }
}

}  // namespace platform::events

#include "platform/events/EventDispatcher.h"

#include "platform/runtime/Log.h"

#include <algorithm>
#include <exception>

namespace platform::events {

namespace {
void defaultHook(const std::string& type, const std::string& what) {
    runtime::log(runtime::LogLevel::Error, "EventDispatcher", "listener of \"" + type + "\" failed: " + what);
}

EventDispatcher::ErrorHook& errorHook() {
    static EventDispatcher::ErrorHook hook = defaultHook;
    return hook;
}
}  // namespace

void EventDispatcher::setErrorHook(ErrorHook hook) { errorHook() = hook ? std::move(hook) : defaultHook; }

EventDispatcher::List& EventDispatcher::writable(ListPtr& list) {
    if (!list)
        list = std::make_shared<List>();
    else if (list.use_count() > 1)
        list = std::make_shared<List>(*list);
    return *list;
}

void EventDispatcher::addEventListener(std::string_view type, Listener listener, Capture capture, int priority,
                                       bool useWeakReference) {
    if (!listener) return;
    const bool cap = capture == Capture::Yes;
    auto it = _listeners.find(std::string(type));
    if (it != _listeners.end() && it->second) {
        for (const auto& e : *it->second)
            if (!e->removed && e->capture == cap && e->listener.sameAs(listener)) return;
    }
    ListPtr& slot = it != _listeners.end() ? it->second : _listeners[std::string(type)];
    List& list = writable(slot);
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), cap, priority, useWeakReference});
    // Higher priority first; equal priorities keep the order of registration.
    auto pos = std::upper_bound(list.begin(), list.end(), priority,
                                [](int p, const std::shared_ptr<Entry>& e) { return p > e->priority; });
    list.insert(pos, std::move(entry));
    listenerAdded(type);
}

void EventDispatcher::removeEventListener(std::string_view type, const Listener& listener, Capture capture) {
    auto it = _listeners.find(std::string(type));
    if (it == _listeners.end() || !it->second) return;
    const bool cap = capture == Capture::Yes;
    List& list = writable(it->second);
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->capture == cap && (*e)->listener.sameAs(listener)) {
            (*e)->removed = true;
            list.erase(e);
            break;
        }
    }
    if (list.empty()) _listeners.erase(it);
}

void EventDispatcher::removeListenersOf(const void* owner) {
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        bool any = false;
        for (const auto& e : *it->second)
            if (e->listener.owner() == owner) any = true;
        if (any) {
            List& list = writable(it->second);
            std::erase_if(list, [owner](const std::shared_ptr<Entry>& e) {
                if (e->listener.owner() != owner) return false;
                e->removed = true;
                return true;
            });
        }
        if (it->second->empty())
            it = _listeners.erase(it);
        else
            ++it;
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [type, list] : _listeners)
        for (const auto& e : *list) e->removed = true;
    _listeners.clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return listenerCount(type) > 0;
}

std::size_t EventDispatcher::listenerCount(std::string_view type) const {
    auto it = _listeners.find(std::string(type));
    if (it == _listeners.end() || !it->second) return 0;
    std::size_t n = 0;
    for (const auto& e : *it->second)
        if (e->listener.alive()) ++n;
    return n;
}

bool EventDispatcher::notifyListeners(Event& event, Capture phase) {
    auto it = _listeners.find(event.type());
    if (it == _listeners.end() || !it->second) return true;
    ListPtr snapshot = it->second;  // keeps the list alive whatever the listeners do
    std::weak_ptr<void> self = lifetime();
    const bool cap = phase == Capture::Yes;
    event.setCurrentTarget(this);
    for (const auto& entry : *snapshot) {
        if (entry->removed || entry->capture != cap || !entry->listener.alive()) continue;
        try {
            entry->listener(event);
        } catch (const std::exception& ex) {
            errorHook()(event.type(), ex.what());
        } catch (...) {
            errorHook()(event.type(), "unknown exception");
        }
        if (self.expired()) return false;
        if (event.immediatePropagationStopped()) break;
    }
    return true;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.resetPropagation();
    event.setTarget(this);
    event.setEventPhase(EventPhase::AtTarget);
    notifyListeners(event, Capture::No);
    return !event.isDefaultPrevented();
}

}  // namespace platform::events

#include "platform/events/EventDispatcher.h"

#include "platform/events/Weak.h"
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

// Undoes one registration made by subscribe(), unless the dispatcher or the entry went first.
class EventDispatcher::EntryLink final : public Subscription::Link {
public:
    EntryLink(EventDispatcher* d, std::string type, const std::shared_ptr<Entry>& entry)
        : _dispatcher(d), _type(std::move(type)), _entry(entry) {}
    void release() override {
        EventDispatcher* d = _dispatcher.get();
        auto entry = _entry.lock();
        if (d && entry && !entry->removed) d->removeEntry(_type, entry.get());
    }

private:
    Weak<EventDispatcher> _dispatcher;
    std::string _type;
    std::weak_ptr<Entry> _entry;
};

std::shared_ptr<EventDispatcher::Entry> EventDispatcher::add(std::string_view type, Listener listener,
                                                             Capture capture, int priority, bool useWeakReference) {
    if (!listener) return nullptr;
    const bool cap = capture == Capture::Yes;
    std::string key(type);
    auto it = _listeners.find(key);
    // A listener without an owner is never a repeat: it needs no pass over the list.
    if (it != _listeners.end() && it->second && listener.owner()) {
        // One pass finds a repeat and the entries of dead owners (a new owner may sit at a dead
        // one's address: it must not be taken for a repeat).
        bool dead = false;
        for (const auto& e : *it->second) {
            if (!e->listener.alive()) dead = true;
            else if (!e->removed && e->capture == cap && e->listener.sameAs(listener)) return nullptr;
        }
        if (dead) {
            eraseDead(key);
            it = _listeners.find(key);
        }
    }
    ListPtr& slot = it != _listeners.end() ? it->second : _listeners[key];
    List& list = writable(slot);
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), cap, priority, useWeakReference});
    // Higher priority first; equal priorities keep the order of registration.
    auto pos = std::upper_bound(list.begin(), list.end(), priority,
                                [](int p, const std::shared_ptr<Entry>& e) { return p > e->priority; });
    list.insert(pos, entry);
    listenerAdded(type);
    return entry;
}

void EventDispatcher::addEventListener(std::string_view type, Listener listener, Capture capture, int priority,
                                       bool useWeakReference) {
    (void)add(type, std::move(listener), capture, priority, useWeakReference);
}

Subscription EventDispatcher::subscribeListener(std::string_view type, Listener listener, Capture capture,
                                                int priority) {
    auto entry = add(type, std::move(listener), capture, priority, false);
    if (!entry) return {};
    return Subscription(std::make_unique<EntryLink>(this, std::string(type), entry));
}

void EventDispatcher::removeEntry(const std::string& type, const Entry* entry) {
    auto it = _listeners.find(type);
    if (it == _listeners.end() || !it->second) return;
    List& list = writable(it->second);
    // Subscriptions are mostly released last first: look from the end.
    auto found = std::find_if(list.rbegin(), list.rend(), [entry](const auto& e) { return e.get() == entry; });
    if (found == list.rend()) return;
    (*found)->removed = true;
    list.erase(std::next(found).base());
    if (list.empty()) _listeners.erase(it);
}

void EventDispatcher::eraseDead(const std::string& type) {
    auto it = _listeners.find(type);
    if (it == _listeners.end() || !it->second) return;
    const auto dead = [](const std::shared_ptr<Entry>& e) { return !e->listener.alive(); };
    if (std::none_of(it->second->begin(), it->second->end(), dead)) return;
    List& list = writable(it->second);
    std::erase_if(list, [&](const std::shared_ptr<Entry>& e) {
        if (!dead(e)) return false;
        e->removed = true;
        return true;
    });
    if (list.empty()) _listeners.erase(it);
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
    if (!owner) return;  // listeners without an owner are removed one by one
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
    if (_listeners.empty()) return 0;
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
    Weak<EventDispatcher> self(this);
    const bool cap = phase == Capture::Yes;
    bool metDead = false;
    event.setCurrentTarget(this);
    for (const auto& entry : *snapshot) {
        if (entry->removed || entry->capture != cap) continue;
        if (!entry->listener.alive()) {
            metDead = true;
            continue;
        }
        try {
            entry->listener(event);
        } catch (const std::exception& ex) {
            errorHook()(event.type(), ex.what());
        } catch (...) {
            errorHook()(event.type(), "unknown exception");
        }
        if (!self) return false;
        if (event.immediatePropagationStopped()) break;
    }
    if (metDead) eraseDead(event.type());
    return true;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.resetPropagation();
    event.setTarget(this);
    event.setEventPhase(EventPhase::AtTarget);
    notifyListeners(event, Capture::No);
    return !event.isDefaultPrevented();
}

bool EventDispatcher::fire(Event& event) {
    Weak<EventDispatcher> self(this);
    dispatchEvent(event);
    return static_cast<bool>(self);
}

}  // namespace platform::events

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/events/Event.h"
#include "platform/events/Listener.h"
#include "platform/events/Subscription.h"
#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"

namespace platform::events {

enum class Capture { No, Yes };

// Listeners by event type, with a capture flag, a priority (higher first, then in order of
// registration) and a weak flag. Dispatch is synchronous and survives listeners that add or
// remove listeners, or destroy the dispatcher itself, while it runs: it walks a snapshot of the
// list, skips entries removed meanwhile, and stops as soon as the dispatcher is gone. Listeners
// whose owner died are dropped when a listener is added and when a dispatch meets them.
class EventDispatcher : public Trackable {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // A registration owned by the returned subscription. `handler` is a Listener or a callable
    // taking an Event, a subclass of Event (called for that subclass only) or nothing. Subscribing a
    // Listener that is already registered for the type and phase gives an empty subscription.
    template <class F>
    Subscription subscribe(std::string_view type, F&& handler, Capture capture = Capture::No, int priority = 0) {
        if constexpr (std::is_same_v<std::decay_t<F>, Listener>)
            return subscribeListener(type, std::forward<F>(handler), capture, priority);
        else
            return subscribeListener(type, Listener::anonymous(Listener::adapt(std::forward<F>(handler))), capture,
                                     priority);
    }

    // Adding the same type, listener and capture flag again keeps the first registration.
    void addEventListener(std::string_view type, Listener listener, Capture capture = Capture::No,
                          int priority = 0, bool useWeakReference = false);
    // Removing a listener that is not registered does nothing.
    void removeEventListener(std::string_view type, const Listener& listener, Capture capture = Capture::No);
    // Every registration whose owner is `owner`, on every type.
    void removeListenersOf(const void* owner);
    void removeAllEventListeners();

    [[nodiscard]] bool hasEventListener(std::string_view type) const;
    [[nodiscard]] std::size_t listenerCount(std::string_view type) const;

    // Sends the event to this object's listeners; true unless a listener prevented the default.
    virtual bool dispatchEvent(Event& event);
    // Sends the event; true when this dispatcher is still alive afterwards, so that a caller can
    // stop touching itself at once: `if (!fire(e)) return;`.
    [[nodiscard]] bool fire(Event& event);

    // What happens to an exception that escapes a listener: logged through this hook, by default
    // on standard error. The dispatch goes on with the next listener.
    using ErrorHook = std::function<void(const std::string& type, const std::string& what)>;
    static void setErrorHook(ErrorHook hook);

protected:
    // Calls the listeners of one phase at this node (the display list walks its path with it).
    // Returns false when this dispatcher was destroyed by a listener.
    bool notifyListeners(Event& event, Capture phase);
    // Told after a listener was registered (the display list enrols nodes for frame events).
    virtual void listenerAdded(std::string_view /*type*/) {}

private:
    class EntryLink;
    struct Entry {
        Listener listener;
        bool capture;
        int priority;
        bool weak;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    // Copy on write: a dispatch in progress keeps its snapshot alive.
    using ListPtr = std::shared_ptr<List>;

    List& writable(ListPtr& list);
    // The new entry, or null when the listener is already registered for the type and phase.
    std::shared_ptr<Entry> add(std::string_view type, Listener listener, Capture capture, int priority,
                               bool useWeakReference);
    Subscription subscribeListener(std::string_view type, Listener listener, Capture capture, int priority);
    void removeEntry(const std::string& type, const Entry* entry);
    // Drops the entries whose owner died from the list of `type`.
    void eraseDead(const std::string& type);

    std::unordered_map<std::string, ListPtr> _listeners;
};

}  // namespace platform::events

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/events/Listener.h"
#include "platform/events/Subscription.h"

namespace base::events {

using platform::events::Capture;

// The global listener registry. Every registration is passed on to the dispatcher and recorded
// in books per dispatcher and per event type, so that all listeners of a dispatcher can be
// dropped in one call: a class that fires events ends its unload() with
// removeAllListeners(this).
//
// The books do not own the dispatchers: a dispatcher that dies takes its record with it (it is
// never reached again). Registrations are weak by default. Errors inside the registering calls
// are raised again in a debug build and logged on the channel "Events" otherwise.
class Events {
public:
    using Dispatcher = platform::events::EventDispatcher;
    using Listener = platform::events::Listener;
    // A flat list of event types, each with its handler.
    using ListenerPairs = std::vector<std::pair<std::string, Listener>>;

    struct Entry {
        Listener listener;
        bool capture = false;  // kept so that the matching registration leaves the dispatcher
    };
    // One event type of a dispatcher: its listeners in order of registration, repeats included.
    struct TypeList {
        Dispatcher* dispatcher = nullptr;
        std::string type;
        std::vector<Entry> listeners;
    };
    struct Record {
        Dispatcher* dispatcher = nullptr;
        platform::events::Weak<Dispatcher> life;
        std::uint64_t order = 0;
        // The number of event types that hold at least one listener (types, not listeners).
        std::uint32_t numListeners = 0;
        std::vector<TypeList> types;
    };
    using ObjectMap = std::unordered_map<const Dispatcher*, Record>;

    // Enables the warning of an unfiltered removeAllListeners().
    static inline bool SHOW_WARNING = true;

    // A registration on the dispatcher, recorded in the books until the returned subscription goes.
    // `handler` is a Listener or a callable, as for EventDispatcher::subscribe.
    template <class F>
    static platform::events::Subscription subscribe(Dispatcher* dispatcher, std::string_view type, F&& handler,
                                                    Capture useCapture = Capture::No, int priority = 0) {
        if constexpr (std::is_same_v<std::decay_t<F>, Listener>)
            return subscribeListener(dispatcher, type, std::forward<F>(handler), useCapture, priority);
        else
            return subscribeListener(dispatcher, type, Listener::anonymous(Listener::adapt(std::forward<F>(handler))),
                                     useCapture, priority);
    }

    static void addListener(Dispatcher* dispatcher, std::string_view type, Listener listener,
                            Capture useCapture = Capture::No, int priority = 0, bool useWeakReference = true,
                            bool actuallyAddListener = true);
    static void addListeners(Dispatcher* dispatcher, const ListenerPairs& listeners, Capture useCapture = Capture::No,
                             int priority = 0, bool useWeakReference = true, bool actuallyAddListener = true);
    // True when the books hold the type for the dispatcher and, when a listener is given, that
    // listener under it.
    [[nodiscard]] static bool hasListener(const Dispatcher* dispatcher, std::string_view type,
                                          const Listener* listener = nullptr);
    static void removeListener(Dispatcher* dispatcher, std::string_view type, const Listener& listener,
                               Capture useCapture = Capture::No, bool actuallyRemoveListener = true);
    static void removeListeners(Dispatcher* dispatcher, const ListenerPairs& listeners,
                                Capture useCapture = Capture::No, bool actuallyRemoveListener = true);
    // Every recorded listener that passes the filters (an absent filter passes everything).
    static void removeAllListeners(Dispatcher* objectFilter = nullptr,
                                   std::optional<std::string_view> typeFilter = std::nullopt,
                                   const Listener* functionFilter = nullptr);
    // Drops the books of types on which the dispatcher has no listener any more.
    static void cleanUpObject(Dispatcher* dispatcher);
    static void cleanUp();

    [[nodiscard]] static std::string objectTrace(Dispatcher* dispatcher);
    [[nodiscard]] static std::string deepTrace();
    // The books (records of dead dispatchers are dropped first).
    [[nodiscard]] static const ObjectMap& getMap();

    // Whether errors are raised again instead of logged; set to the build kind at start.
    static void setRaiseErrors(bool raise);
    [[nodiscard]] static bool raiseErrors();

private:
    class BookLink;
    static platform::events::Subscription subscribeListener(Dispatcher* dispatcher, std::string_view type,
                                                            Listener listener, Capture useCapture, int priority);
    // Writes one registration into the books.
    static void book(Dispatcher* dispatcher, std::string_view type, Listener listener, bool capture);
    static Record* record(const Dispatcher* dispatcher);
    static bool recordedAndGone(const Dispatcher* dispatcher);
    // The matching entries of the type (every entry without a listener); with `lastOnly`, the
    // last match alone.
    static void removeEntries(const Dispatcher* dispatcher, std::string_view type, const Listener* listener,
                              bool capture, bool lastOnly = false);
    static std::vector<const Dispatcher*> recorded();
    static void fail(std::string_view operation);
};

}  // namespace base::events

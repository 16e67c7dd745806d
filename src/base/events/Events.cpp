/*
 * Keeps books of listener registrations beside the dispatchers' own lists, so that they can be
 * queried, traced and removed in bulk. The books are static and keyed by dispatcher address; each
 * record holds types in turn holding listeners, and a life token that tells whether the dispatcher
 * still exists. Lookups go through record() or recorded(), which drop dead records and remember
 * their addresses. Adding registers with the dispatcher before booking, and errors in the add and
 * remove calls end in fail(), which throws or logs.
 */
#include "base/events/Events.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>
#include <unordered_set>

#include "base/console/Console.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/events/Weak.h"

namespace base::events {

namespace {
Events::ObjectMap& books() {
    static Events::ObjectMap map;
    return map;
}
// Addresses of recorded dispatchers that died: calls naming them again are not passed on to
// them. A new registration at the same address clears the mark.
std::unordered_set<const Events::Dispatcher*>& gone() {
    static std::unordered_set<const Events::Dispatcher*> set;
    return set;
}
std::uint64_t nextOrder() {
    static std::uint64_t order = 0;
    // Numbers start at 1 and are given when a record is made, so recorded() can list dispatchers
    // in that order whatever the map's own order. A record dropped and made again gets a new
    // number.
    return ++order;
}
const log::ConsoleChannelORU& channel() {
    static const log::ConsoleChannelORU c("Events");
    return c;
}
bool& raiseFlag() {
    // Errors are thrown in a debug build and logged otherwise, until setRaiseErrors() changes it.
    static bool raise = console::Console::kDebugBuild;
    return raise;
}

std::string textOf(const Events::Dispatcher* d) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*d).name(), nullptr, nullptr, &status);
    std::string out = "[object " + std::string(status == 0 && name ? name : typeid(*d).name()) + "]";
    // The demangled name is allocated with malloc and belongs to the caller. It is null on
    // failure, which free() accepts.
    std::free(name);
    return out;
}

// The pointer returned leads into the record's vector, so adding or erasing a type makes it
// invalid.
Events::TypeList* findType(Events::Record& r, std::string_view type) {
    for (auto& t : r.types)
        if (t.type == type) return &t;
    return nullptr;
}

constexpr const char* kUnfilteredWarning =
    "Events warning! A call to removeAllListeners had all null parameters (meaning all listeners are being removed). "
    "You might want to check your filters. (Turn off this warning by setting Events.SHOW_WARNING to false.)";
}  // namespace

void Events::setRaiseErrors(bool raise) { raiseFlag() = raise; }
bool Events::raiseErrors() { return raiseFlag(); }

void Events::fail(std::string_view operation) {
    // Must be called from inside a catch block, since it takes the exception being handled.
    std::exception_ptr error = std::current_exception();
    if (raiseFlag()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            // The message is kept but the type is not: callers see std::runtime_error even for an
            // invalid_argument. Nested calls, as from addListeners(), may wrap it again with the
            // same message.
            throw std::runtime_error(e.what());
        } catch (...) {
            throw std::runtime_error("unknown error");
        }
    }
    // When only logging, this returns normally, and the caller goes on after its catch block.
    channel().catchError(operation, error);
}

// Looks up by address without touching the dispatcher, so a dead pointer may be passed. The result
// must not be used after the record is erased, which happens when its last type goes.
Events::Record* Events::record(const Dispatcher* dispatcher) {
    auto it = books().find(dispatcher);
    if (it == books().end()) return nullptr;
    if (!it->second.life) {
        gone().insert(dispatcher);
        books().erase(it);
        return nullptr;
    }
    return &it->second;
}

bool Events::recordedAndGone(const Dispatcher* dispatcher) {
    (void)record(dispatcher);
    // The lookup above has to come first: it is what moves a newly dead dispatcher from the books
    // to this set.
    return gone().count(dispatcher) > 0;
}

// Returns a snapshot of addresses, so callers can remove records while walking it. They look each
// one up again, because it may have gone in the meantime.
std::vector<const Events::Dispatcher*> Events::recorded() {
    std::vector<std::pair<std::uint64_t, const Dispatcher*>> order;
    for (auto it = books().begin(); it != books().end();) {
        if (!it->second.life) {
            gone().insert(it->first);
            // Erasing yields the next position, so the iterator is advanced only for records that
            // stay.
            it = books().erase(it);
            continue;
        }
        order.emplace_back(it->second.order, it->first);
        ++it;
    }
    // The order numbers are unique, so the addresses never decide the sort.
    std::sort(order.begin(), order.end());
    std::vector<const Dispatcher*> out;
    out.reserve(order.size());
    for (const auto& [o, d] : order) out.push_back(d);
    return out;
}

void Events::removeEntries(const Dispatcher* dispatcher, std::string_view type, const Listener* listener,
                           bool capture, bool lastOnly) {
    Record* r = record(dispatcher);
    if (!r) return;
    TypeList* list = findType(*r, type);
    if (!list) return;
    // Dropped listeners die after the books are consistent again: their captures may run code.
    std::vector<Entry> dropped;
    auto& entries = list->listeners;
    const auto matches = [&](const Entry& e) {
        // With no listener given, every entry of the type matches, whatever its capture flag.
        return !listener || (e.capture == capture && e.listener.sameAs(*listener));
    };
    if (lastOnly) {
        auto found = std::find_if(entries.rbegin(), entries.rend(), matches);
        if (found == entries.rend()) return;
        dropped.push_back(std::move(*found));
        // Turns the reverse iterator into a forward one to the same element: in A, B, A, the last
        // A is found and index 2 is erased.
        entries.erase(std::next(found).base());
    }
    for (auto it = entries.begin(); !lastOnly && it != entries.end();) {
        if (matches(*it)) {
            dropped.push_back(std::move(*it));
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    if (entries.empty()) {
        // The distance from the start of the vector gives the index of the type. After the erase,
        // list and entries no longer refer to it.
        r->types.erase(r->types.begin() + (list - r->types.data()));
        // The count is of types, not of single listeners. At zero the whole record goes, and r
        // with it.
        if (--r->numListeners == 0) books().erase(dispatcher);
    }
}

void Events::book(Dispatcher* dispatcher, std::string_view type, Listener listener, bool capture) {
    Record* r = record(dispatcher);
    if (!r) {
        r = &books()[dispatcher];
        r->dispatcher = dispatcher;
        // Ties the record to the dispatcher's lifetime; record() and recorded() test it to notice
        // a death.
        r->life = dispatcher;
        r->order = nextOrder();
    }
    TypeList* list = findType(*r, type);
    if (!list) {
        r->types.push_back(TypeList{dispatcher, std::string(type), {}});
        // Raised once for a new type only: two listeners of one type and one of another give 2.
        ++r->numListeners;
        list = &r->types.back();
    }
    // Listeners whose owner died left the dispatcher when one with an owner came: they leave the
    // books too.
    if (listener.owner()) std::erase_if(list->listeners, [](const Entry& e) { return !e.listener.alive(); });
    // Equal registrations are not merged, so booking a listener twice makes two entries. A
    // subscription's release takes out one of them, removeListener() all.
    list->listeners.push_back(Entry{std::move(listener), capture});
}

void Events::addListener(Dispatcher* dispatcher, std::string_view type, Listener listener, Capture useCapture,
                         int priority, bool useWeakReference, bool actuallyAddListener) {
    try {
        if (!dispatcher) throw std::invalid_argument("no dispatcher for the type \"" + std::string(type) + "\"");
        if (!listener) throw std::invalid_argument("no listener for the type \"" + std::string(type) + "\"");
        // A dispatcher that died at this address is forgotten: this one is new.
        if (recordedAndGone(dispatcher)) gone().erase(dispatcher);
        // Runs before the booking, so if the dispatcher throws, nothing is booked. Without
        // actuallyAddListener only the books change.
        if (actuallyAddListener) dispatcher->addEventListener(type, listener, useCapture, priority, useWeakReference);
        book(dispatcher, type, std::move(listener), useCapture == Capture::Yes);
    } catch (...) {
        fail("addListener");
    }
}

// Takes a subscription's registration out of the books, then out of the dispatcher.
class Events::BookLink final : public platform::events::Subscription::Link {
public:
    BookLink(Dispatcher* d, std::string type, Listener listener, bool capture, platform::events::Subscription inner)
        : _dispatcher(d), _type(std::move(type)), _listener(std::move(listener)), _capture(capture),
          _inner(std::move(inner)) {}
    void release() override {
        // Removes just the latest equal entry, so another subscription of the same listener stays
        // booked. If the dispatcher is gone the books are left alone, and record() drops its
        // entries at the next lookup.
        if (Dispatcher* d = _dispatcher.get()) removeEntries(d, _type, &_listener, _capture, true);
        _inner.reset();
    }

private:
    platform::events::Weak<Dispatcher> _dispatcher;
    std::string _type;
    Listener _listener;
    bool _capture;
    platform::events::Subscription _inner;
};

platform::events::Subscription Events::subscribeListener(Dispatcher* dispatcher, std::string_view type,
                                                         Listener listener, Capture useCapture, int priority) {
    try {
        if (!dispatcher) throw std::invalid_argument("no dispatcher for the type \"" + std::string(type) + "\"");
        if (!listener) throw std::invalid_argument("no listener for the type \"" + std::string(type) + "\"");
        if (recordedAndGone(dispatcher)) gone().erase(dispatcher);
        auto inner = dispatcher->subscribe(type, listener, useCapture, priority);
        // An empty subscription from the dispatcher means nothing is booked, and the caller gets
        // an empty one too.
        if (!inner) return {};
        // The listener goes both into the books and into the link, because release() finds the
        // entry by comparing the two.
        book(dispatcher, type, listener, useCapture == Capture::Yes);
        return platform::events::Subscription(std::make_unique<BookLink>(
            dispatcher, std::string(type), std::move(listener), useCapture == Capture::Yes, std::move(inner)));
    } catch (...) {
        fail("subscribe");
    }
    // Reached only when fail() logged the error and did not throw.
    return {};
}

void Events::addListeners(Dispatcher* dispatcher, const ListenerPairs& listeners, Capture useCapture, int priority,
                          bool useWeakReference, bool actuallyAddListener) {
    try {
        // When errors are logged, a failing pair is skipped and the rest are still added. When
        // they are raised, the first failure ends the loop and the pairs before it stay added.
        for (const auto& [type, listener] : listeners)
            addListener(dispatcher, type, listener, useCapture, priority, useWeakReference, actuallyAddListener);
    } catch (...) {
        fail("addListeners");
    }
}

bool Events::hasListener(const Dispatcher* dispatcher, std::string_view type, const Listener* listener) {
    Record* r = record(dispatcher);
    if (!r) return false;
    TypeList* list = findType(*r, type);
    if (!list) return false;
    // A type leaves the books with its last listener, so its presence is answer enough. Only the
    // books are asked, not the dispatcher, and the capture flag is not compared.
    if (!listener) return true;
    return std::any_of(list->listeners.begin(), list->listeners.end(),
                       [&](const Entry& e) { return e.listener.sameAs(*listener); });
}

void Events::removeListener(Dispatcher* dispatcher, std::string_view type, const Listener& listener,
                            Capture useCapture, bool actuallyRemoveListener) {
    try {
        // A recorded dispatcher that died is never reached again.
        if (!dispatcher || recordedAndGone(dispatcher)) return;
        // Without actuallyRemoveListener the dispatcher keeps the listener and only the books
        // forget it.
        if (actuallyRemoveListener) dispatcher->removeEventListener(type, listener, useCapture);
        removeEntries(dispatcher, type, &listener, useCapture == Capture::Yes);
    } catch (...) {
        fail("removeListener");
    }
}

void Events::removeListeners(Dispatcher* dispatcher, const ListenerPairs& listeners, Capture useCapture,
                             bool actuallyRemoveListener) {
    try {
        for (const auto& [type, listener] : listeners)
            removeListener(dispatcher, type, listener, useCapture, actuallyRemoveListener);
    } catch (...) {
        fail("removeListeners");
    }
}

void Events::removeAllListeners(Dispatcher* objectFilter, std::optional<std::string_view> typeFilter,
                                const Listener* functionFilter) {
    try {
        // The warning is for a call without any filter; one filter is enough to silence it.
        const bool unfiltered = !objectFilter && !typeFilter && !functionFilter;
        if (SHOW_WARNING && unfiltered) channel().warn(kUnfilteredWarning);
        std::vector<const Dispatcher*> visit;
        if (objectFilter)
            visit.push_back(objectFilter);
        else
            visit = recorded();
        for (const Dispatcher* key : visit) {
            Record* r = record(key);
            if (!r) continue;
            Dispatcher* dispatcher = r->dispatcher;
            // The names are copied because removals below erase types from the record, and may
            // erase the record itself.
            std::vector<std::string> types;
            for (const auto& t : r->types)
                if ((!typeFilter || t.type == *typeFilter) && !t.listeners.empty()) types.push_back(t.type);
            for (const auto& type : types) {
                // The distinct matching registrations, from the last one added to the first.
                std::vector<Entry> targets;
                // Looked up again for each type, since the removals for the type before may have
                // ended the record.
                Record* now = record(key);
                TypeList* list = now ? findType(*now, type) : nullptr;
                if (!list) continue;
                for (auto it = list->listeners.rbegin(); it != list->listeners.rend(); ++it) {
                    if (functionFilter && !it->listener.sameAs(*functionFilter)) continue;
                    const bool seen = std::any_of(targets.begin(), targets.end(), [&](const Entry& t) {
                        return t.capture == it->capture && t.listener.sameAs(it->listener);
                    });
                    // A copy, because removeListener() erases the booked entry while still
                    // comparing against this one. Since that call removes all equal entries, A, B,
                    // A needs only the targets A and B.
                    if (!seen) targets.push_back(*it);
                }
                for (const auto& t : targets)
                    removeListener(dispatcher, type, t.listener, t.capture ? Capture::Yes : Capture::No);
            }
        }
        // With only an object given, or nothing at all, types that the dispatcher no longer
        // listens for are dropped as well. A type or function filter skips this step.
        if (objectFilter && !typeFilter && !functionFilter)
            cleanUpObject(objectFilter);
        else if (unfiltered)
            cleanUp();
    } catch (...) {
        fail("removeAllListeners");
    }
}

// Brings the books in line with the dispatcher for listeners removed behind their back. It
// compares by type only: while the dispatcher has one listener of a type, all booked entries of
// that type stay.
void Events::cleanUpObject(Dispatcher* dispatcher) {
    Record* r = record(dispatcher);
    if (!r) return;
    // Collected first, because removing a type during the walk would shift the vector, and the
    // last removal destroys the record.
    std::vector<std::string> stale;
    for (const auto& t : r->types)
        if (!dispatcher->hasEventListener(t.type)) stale.push_back(t.type);
    for (const auto& type : stale) removeEntries(dispatcher, type, nullptr, false);
}

void Events::cleanUp() {
    for (const Dispatcher* key : recorded()) {
        Record* r = record(key);
        if (r) cleanUpObject(r->dispatcher);
    }
}

std::string Events::objectTrace(Dispatcher* dispatcher) {
    if (!dispatcher || recordedAndGone(dispatcher)) return "[object] has no listeners in EventManager (or gc got it)\n";
    // Cleaning may drop types or the whole record, so the record is fetched only afterwards.
    cleanUpObject(dispatcher);
    Record* r = record(dispatcher);
    if (!r) return textOf(dispatcher) + " has no listeners in EventManager (or gc got it)\n";
    // The first number counts types: two listeners of "a" and one of "b" read as 2 listeners,
    // followed by 2 of a and 1 of b.
    std::string out = textOf(dispatcher) + " has " + std::to_string(r->numListeners) + " listeners \n\t";
    for (const auto& t : r->types) out += std::to_string(t.listeners.size()) + " listeners of " + t.type + ", ";
    // Cuts the comma and space left after the last type.
    if (!r->types.empty()) out.resize(out.size() - 2);
    return out;
}

std::string Events::deepTrace() {
    std::string out;
    std::uint64_t total = 0;
    for (const Dispatcher* key : recorded()) {
        Record* r = record(key);
        if (!r) continue;
        Dispatcher* d = r->dispatcher;
        out += objectTrace(d) + "\n";
        // Read after objectTrace(), whose clean-up can lower the count or end the record. The
        // total therefore adds up types per dispatcher.
        if (Record* after = record(key)) total += after->numListeners;
    }
    out += "\nTotal Listeners: " + std::to_string(total);
    return out;
}

// Drops dead dispatchers before handing out the map. The reference is to the live books, so later
// additions and removals show through it.
const Events::ObjectMap& Events::getMap() {
    (void)recorded();
    return books();
}

}  // namespace base::events

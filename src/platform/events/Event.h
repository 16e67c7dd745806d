#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::events {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };
enum class Bubbles { No, Yes };
enum class Cancelable { No, Yes };

// A happening, typed by a string such as "timer" or "Activities.Updated". Subclasses carry the
// payload. A cancelable event is a veto: a listener calls preventDefault() to refuse.
class Event {
public:
    explicit Event(std::string type, Bubbles bubbles = Bubbles::No, Cancelable cancelable = Cancelable::No)
        : _type(std::move(type)), _bubbles(bubbles == Bubbles::Yes), _cancelable(cancelable == Cancelable::Yes) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    [[nodiscard]] const std::string& type() const { return _type; }
    [[nodiscard]] bool bubbles() const { return _bubbles; }
    [[nodiscard]] bool cancelable() const { return _cancelable; }

    void preventDefault() {
        if (_cancelable) _defaultPrevented = true;
    }
    [[nodiscard]] bool isDefaultPrevented() const { return _defaultPrevented; }

    void stopPropagation() { _stopped = true; }
    void stopImmediatePropagation() { _stopped = _stoppedImmediate = true; }
    [[nodiscard]] bool propagationStopped() const { return _stopped; }
    [[nodiscard]] bool immediatePropagationStopped() const { return _stoppedImmediate; }

    [[nodiscard]] EventDispatcher* target() const { return _target; }
    [[nodiscard]] EventDispatcher* currentTarget() const { return _currentTarget; }
    [[nodiscard]] EventPhase eventPhase() const { return _phase; }

    // Set by the dispatcher (and by the display list as it walks the propagation path).
    void setTarget(EventDispatcher* t) { _target = t; }
    void setCurrentTarget(EventDispatcher* t) { _currentTarget = t; }
    void setEventPhase(EventPhase p) { _phase = p; }
    // A re-dispatched event starts afresh.
    void resetPropagation() { _stopped = _stoppedImmediate = false; }

private:
    std::string _type;
    bool _bubbles;
    bool _cancelable;
    bool _defaultPrevented = false;
    bool _stopped = false;
    bool _stoppedImmediate = false;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
    EventPhase _phase = EventPhase::None;
};

}  // namespace platform::events

#pragma once

#include <cstdint>
#include <optional>

#include "platform/events/EventDispatcher.h"

namespace core::sync::activity {

// Whether the activity is being recorded, since when and from which offset. Every update fires
// "RecordStatus.Updated", also when nothing changed.
class ActivityRecordStatus : public platform::events::EventDispatcher {
public:
    // startDate: milliseconds since the Unix epoch.
    explicit ActivityRecordStatus(bool active = false, std::optional<std::int64_t> startDate = std::nullopt,
                                  std::uint32_t startOffset = 0);

    [[nodiscard]] bool active() const { return _active; }
    [[nodiscard]] std::optional<std::int64_t> startDate() const { return _startDate; }
    [[nodiscard]] std::uint32_t startOffset() const { return _startOffset; }

    void update(bool active, std::optional<std::int64_t> startDate = std::nullopt, std::uint32_t startOffset = 0);

private:
    bool _active = false;
    std::optional<std::int64_t> _startDate;
    std::uint32_t _startOffset = 0;
};

}  // namespace core::sync::activity

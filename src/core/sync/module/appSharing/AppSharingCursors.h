#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Point.h"

namespace core::sync::module::appSharing {

class AppSharingCursor;

// The cursor shapes of the live session by id, in order of creation, so that the sharer's later
// messages need only the id. The first image of an id stays: a later text for it is not decoded.
// The cache keeps kCapacity cursors; a new one then pushes out the one used least recently.
class AppSharingCursors {
public:
    static constexpr std::size_t kCapacity = 64;

    AppSharingCursors();
    ~AppSharingCursors();
    AppSharingCursors(const AppSharingCursors&) = delete;
    AppSharingCursors& operator=(const AppSharingCursors&) = delete;

    // The cursor with that id, or none; counts as a use.
    [[nodiscard]] AppSharingCursor* get(const std::string& id);
    // The cursor held for the id, else the one decoded from the text and appended. None when the
    // text cannot be decoded (the reason in `error`), or once unloaded.
    [[nodiscard]] AppSharingCursor* create(const std::string& id, std::optional<platform::display::Point> hotSpot,
                                           std::string_view data, std::string* error = nullptr);
    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(_cursors.size()); }
    // The cursor at a position of the creation order.
    [[nodiscard]] AppSharingCursor* at(std::size_t index) const;

    // Unloads every cursor, the last first; nothing is held or made afterwards.
    void unload();

private:
    struct Entry {
        std::unique_ptr<AppSharingCursor> cursor;
        std::uint64_t lastUse;
    };
    [[nodiscard]] Entry* find(const std::string& id);

    std::vector<Entry> _cursors;
    std::uint64_t _uses = 0;
    bool _unloaded = false;
};

}  // namespace core::sync::module::appSharing

#pragma once

#include <cstdint>
#include <string>

#include "core/api/APIActivityRecordFile.h"
#include "platform/events/EventDispatcher.h"

namespace core::activities {

// One downloadable file of a recording. Its type is kept as the back end sends it: a number
// outside the three file types (ERecordFileType) is stored unchanged.
class ActivityRecordFile : public platform::events::EventDispatcher {
public:
    explicit ActivityRecordFile(const api::APIActivityRecordFile& apiData);

    // Merges a record of the same id; fires "ActivityRecordFile.Updated" and returns true when a
    // field changed.
    bool updateData(const api::APIActivityRecordFile& apiData);
    void unload() {}

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] std::uint32_t duration() const { return _duration; }  // seconds
    [[nodiscard]] double size() const { return _size; }                  // megabytes
    [[nodiscard]] const std::string& resolution() const { return _resolution; }

private:
    std::string _id;
    std::uint32_t _type = 1;
    std::uint32_t _duration = 0;
    double _size = 0;
    std::string _resolution;
};

}  // namespace core::activities

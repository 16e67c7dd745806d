#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/activities/ActivityRecordFile.h"
#include "core/activities/IdList.h"
#include "core/api/APIActivityRecord.h"
#include "platform/events/EventDispatcher.h"

namespace core::activities {

// One recording of a listed activity, with its downloadable files, which it owns.
class ActivityRecord : public platform::events::EventDispatcher {
public:
    explicit ActivityRecord(const api::APIActivityRecord& apiData);
    ~ActivityRecord() override;

    // Merges a record of the same id: fields, then the files by id (new ones appended, known ones
    // merged, those no longer listed unloaded and taken out without counting as a change). Fires
    // "ActivityRecord.Updated" and returns true when the recording changed.
    bool updateData(const api::APIActivityRecord& apiData);
    // Unloads and drops the files and clears the date.
    void unload();

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const std::string& title() const { return _title; }
    [[nodiscard]] std::optional<double> date() const { return _date; }
    [[nodiscard]] std::uint32_t duration() const { return _duration; }  // seconds
    [[nodiscard]] const std::vector<std::unique_ptr<ActivityRecordFile>>& files() const { return _files.items(); }
    [[nodiscard]] int getFileIndex(std::string_view id) const { return _files.indexOf(id); }
    [[nodiscard]] ActivityRecordFile* getFile(std::string_view id) const { return _files.get(id); }

private:
    std::string _id;
    std::string _title;
    std::optional<std::optional<std::string>> _titleText;  // the escaped text of `_title`
    std::optional<double> _date;
    std::uint32_t _duration = 0;
    IdList<ActivityRecordFile> _files;
};

}  // namespace core::activities

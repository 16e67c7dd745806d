#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date/DateHelper.h"
#include "core/activities/ActivityRecord.h"
#include "core/activities/ERecordFileType.h"
#include "core/activities/events/ActivityRecordEvent.h"
#include "core/activities/events/ActivityRecordFileEvent.h"

using base::date::DateHelper;
using core::activities::ActivityRecord;
using core::activities::ActivityRecordFile;
using core::activities::ERecordFileType;
using core::activities::events::ActivityRecordEvent;
using core::activities::events::ActivityRecordFileEvent;
using core::api::APIActivityRecord;
using core::api::APIActivityRecordFile;
using platform::events::Event;
using platform::events::Listener;

namespace {

APIActivityRecordFile file(const char* id, std::uint32_t type, double size) {
    APIActivityRecordFile f;
    f.ID = id;
    f.Type = type;
    f.Size = size;
    f.Duration = 3600;
    f.Resolution = "1280x720";
    return f;
}

APIActivityRecord record(std::vector<APIActivityRecordFile> files) {
    APIActivityRecord r;
    r.ID = "r1";
    r.Title = "S%C3%A9ance+1";
    r.Date = "2024-03-01 10:00:00";
    r.Duration = 3600;
    r.Files = std::move(files);
    return r;
}

std::vector<std::string> ids(const ActivityRecord& r) {
    std::vector<std::string> out;
    for (const auto& f : r.files()) out.push_back(f->id());
    return out;
}

// Counts the record's events and those of one of its files.
struct Count {
    int record = 0, file = 0;
    void on(ActivityRecord& r) {
        r.addEventListener(ActivityRecordEvent::UPDATE, Listener::of(this, nullptr, [this](Event&) { ++record; }));
    }
    void on(ActivityRecordFile& f) {
        f.addEventListener(ActivityRecordFileEvent::UPDATE, Listener::of(this, &file, [this](Event&) { ++file; }));
    }
};

TEST(ActivityRecord, isBuiltWithDecodedTitleDateAndFilesInAnswerOrder) {
    ActivityRecord r(record({file("f2", 2, 48.25), file("f1", 1, 312.5)}));
    EXPECT_EQ(r.title(), "Séance 1");
    EXPECT_EQ(r.date(), DateHelper::extractDate("2024-03-01 10:00:00"));
    EXPECT_EQ(r.duration(), 3600u);
    EXPECT_EQ(ids(r), (std::vector<std::string>{"f2", "f1"}));
    EXPECT_EQ(r.getFileIndex("f1"), 1);
    EXPECT_EQ(r.getFileIndex("f9"), -1);
    EXPECT_EQ(r.getFile("f2")->size(), 48.25);
    EXPECT_EQ(r.getFile("f9"), nullptr);
}

TEST(ActivityRecord, aNewFileIsAppendedAndCountsAsAChange) {
    ActivityRecord r(record({file("f1", 1, 10)}));
    Count count;
    count.on(r);
    EXPECT_TRUE(r.updateData(record({file("f1", 1, 10), file("f3", 3, 2)})));
    EXPECT_EQ(ids(r), (std::vector<std::string>{"f1", "f3"}));
    EXPECT_EQ(count.record, 1);
}

TEST(ActivityRecord, aDroppedFileIsTakenOutWithoutAnyEvent) {
    ActivityRecord r(record({file("f1", 1, 10), file("f2", 2, 5), file("f3", 3, 2)}));
    Count count;
    count.on(r);
    EXPECT_FALSE(r.updateData(record({file("f1", 1, 10), file("f3", 3, 2)})));
    EXPECT_EQ(ids(r), (std::vector<std::string>{"f1", "f3"}));
    EXPECT_EQ(r.getFileIndex("f3"), 1);  // lookups follow the shorter list
    EXPECT_EQ(count.record, 0);
}

TEST(ActivityRecord, aChangedFileFiresItsOwnEventThenTheRecordsOne) {
    ActivityRecord r(record({file("f1", 1, 10)}));
    Count count;
    count.on(r);
    count.on(*r.getFile("f1"));
    EXPECT_FALSE(r.updateData(record({file("f1", 1, 10)})));
    EXPECT_TRUE(r.updateData(record({file("f1", 1, 10.5)})));
    EXPECT_EQ(count.file, 1);
    EXPECT_EQ(count.record, 1);
}

TEST(ActivityRecord, aFileTypeOutsideTheKnownOnesIsKept) {
    ActivityRecord r(record({file("f4", 4, 1)}));
    const std::uint32_t type = r.getFile("f4")->type();
    EXPECT_EQ(type, 4u);
    EXPECT_NE(type, ERecordFileType::FULL_VIDEO);
    EXPECT_NE(type, ERecordFileType::MOBILE_VIDEO);
    EXPECT_NE(type, ERecordFileType::AUDIO);
}

TEST(ActivityRecord, unloadDropsTheFilesAndTheDate) {
    ActivityRecord r(record({file("f1", 1, 10), file("f2", 2, 5)}));
    r.unload();
    EXPECT_TRUE(r.files().empty());
    EXPECT_EQ(r.getFile("f1"), nullptr);
    EXPECT_FALSE(r.date().has_value());
}

}  // namespace

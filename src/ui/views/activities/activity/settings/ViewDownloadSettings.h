#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ui/views/ViewSettings.h"
#include "core/api/APIActivityRecordFileDownload.h"

namespace ui::views::activities::activity {

// A file of a recording as the download window shows it, copied from the model's record so that
// a refresh that drops the recording leaves the open window intact.
struct DownloadFile {
    std::string id;
    std::uint32_t type = 1;  // ERecordFileType
    std::uint32_t duration = 0;  // seconds
    double size = 0;  // megabytes
    std::string resolution;
};

// The recording that the download window offers and its files. `call` posts the download
// request and hands its answer over; without one the back-end facade's call does.
class ViewDownloadSettings : public base::ui::views::ViewSettings {
public:
    using Answer = core::api::APIActivityRecordFileDownload;
    using Call = std::function<void(Answer request, std::function<void(Answer&)> answer)>;

    ViewDownloadSettings(std::string recordId, std::vector<DownloadFile> files, Call call = {})
        : recordId(std::move(recordId)), files(std::move(files)), call(std::move(call)) {}

    std::string recordId;
    std::vector<DownloadFile> files;
    Call call;

    void unload() override {
        recordId.clear();
        files.clear();
    }
};

}  // namespace ui::views::activities::activity

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kel-sim/Seed.h"

namespace kelsim {

// The files behind the download addresses that GetUrlRecordDownload hands out:
// "/recordings/RECORD/FILE", both ids percent-encoded. Each is a small stand-in file of the
// recording's kind, served whole to a browser that saves it.
class RecordingFiles {
public:
    static constexpr const char* kPrefix = "/recordings/";

    struct Served {
        std::string body;
        std::string contentType;
        std::string fileName;
    };

    // The address of a file of a recording.
    [[nodiscard]] static std::string address(const std::string& web, const Seed::Record& record, const Seed::File& file);
    // The file a path names, when the seed holds it and it may be downloaded.
    [[nodiscard]] static std::optional<Served> find(const Seed& seed, std::string_view path);
};

}  // namespace kelsim

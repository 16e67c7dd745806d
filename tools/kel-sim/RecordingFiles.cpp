/*
 * Builds download addresses for a seed's recordings and answers such a path with a short text body
 * under an audio or video type. The two directions share no table: find() encodes the seed's ids
 * again and compares them with the parts of the path, so it must encode exactly as address() does.
 */
#include "kel-sim/RecordingFiles.h"

#include "kel-sim/SimText.h"

namespace kelsim {

std::string RecordingFiles::address(const std::string& web, const Seed::Record& record, const Seed::File& file) {
    return web + kPrefix + SimText::percentEncode(record.id) + "/" + SimText::percentEncode(file.id);
}

std::optional<RecordingFiles::Served> RecordingFiles::find(const Seed& seed, std::string_view path) {
    if (path.rfind(kPrefix, 0) != 0) return std::nullopt;
    const std::string_view rest = path.substr(std::string_view(kPrefix).size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view recordPart = rest.substr(0, slash), filePart = rest.substr(slash + 1);
    for (const Seed::Activity& a : seed.activities)
        for (const Seed::Record& r : a.records) {
            if (SimText::percentEncode(r.id) != recordPart) continue;
            for (const Seed::File& f : r.files) {
                // A file that may not be downloaded is passed over like an unknown one, and the
                // search goes on through later records.
                if (SimText::percentEncode(f.id) != filePart || !f.downloadable) continue;
                Served s;
                const bool audio = f.type == 3;
                s.contentType = audio ? "audio/mpeg" : "video/mp4";
                s.fileName = r.id + "-" + f.id + (audio ? ".mp3" : ".mp4");
                s.body = "kel-sim recording " + r.id + " file " + f.id + " (" + f.resolution + ")\n";
                return s;
            }
        }
    return std::nullopt;
}

}  // namespace kelsim

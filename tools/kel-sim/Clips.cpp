/*
 * Looks up one clip by name and reads it whole into memory as raw bytes. read() has plainName()
 * vet the name before it is joined to the folder, and a refusal or failure comes back as nullopt,
 * so a caller can't tell a bad name from a missing file.
 */
#include "kel-sim/Clips.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelsim::clips {

bool plainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    // isalnum is undefined for negative values, so bytes above 127 have to arrive as unsigned
    // char.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

std::optional<std::string> read(const std::string& folder, const std::string& name) {
    if (folder.empty() || !plainName(name)) return std::nullopt;
    std::error_code error;
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes;
}

}  // namespace kelsim::clips

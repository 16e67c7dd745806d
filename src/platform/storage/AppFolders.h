#pragma once

#include <string>

namespace platform::storage {

// The application's folders under the desktop's conventions: data in $XDG_DATA_HOME/kel-mobile
// (~/.local/share/kel-mobile by default), disposable files in $XDG_CACHE_HOME/kel-mobile
// (~/.cache/kel-mobile), the files of the running session in $XDG_RUNTIME_DIR/kel-mobile (without
// one, /tmp/kel-mobile-UID). Relative values of the variables are ignored, as the convention says.
class AppFolders {
public:
    static constexpr const char* kAppName = "kel-mobile";

    [[nodiscard]] static std::string dataDir();
    [[nodiscard]] static std::string cacheDir();
    [[nodiscard]] static std::string runtimeDir();

    // Creates the folder and its missing parents. The last one must be a real folder owned by
    // the user, never a link; it is given mode 0700. False (with the reason) otherwise.
    [[nodiscard]] static bool ensurePrivateDir(const std::string& path, std::string* error = nullptr);
    // Whether the folder exists as a real folder owned by the user (not a link); nothing is made.
    [[nodiscard]] static bool isOwnFolder(const std::string& path, std::string* error = nullptr);
};

}  // namespace platform::storage

#pragma once

#include <optional>
#include <string>

namespace base::html {

// The steps of a conversion between bracket mark-up and display HTML.
struct HTMLToolsConvertOptions {
    bool findTags = true;
    bool findSpecialChars = true;
    bool findLinks = false;
    bool findEmails = false;
    bool fixFlashLimitations = true;
    std::optional<std::string> linkCSSClass;
    std::optional<std::string> emailCSSClass;
};

}  // namespace base::html

#pragma once

#include <string_view>

#include "core/sync/module/documents/Document.h"

namespace core::sync::module::documents {

// A slide show, with the animation step within its current slide.
class PresentationDocument : public Document {
public:
    PresentationDocument(std::string id, const std::string& extension, std::string title, std::string file,
                         std::uint32_t width, std::uint32_t height, std::uint32_t page = 1,
                         std::uint32_t pagesTotal = 1, std::string thumb = "", std::uint32_t thumbWidth = 0,
                         std::uint32_t thumbHeight = 0);

    [[nodiscard]] static bool hasExtension(std::string_view extension);

    [[nodiscard]] std::uint32_t step() const { return _step; }
    // Fires "stateChanged" when the step differs.
    void setStep(std::uint32_t step);

    void setPropertiesFrom(const DocumentPage& other) override;

private:
    std::uint32_t _step = 0;
};

}  // namespace core::sync::module::documents

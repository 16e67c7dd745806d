/*
 * Adds an animation step to a paged document. The step moves alone through setStep, which fires
 * the state event, or along with the other properties through setPropertiesFrom.
 */
#include "core/sync/module/documents/PresentationDocument.h"

#include "core/sync/module/documents/EDocumentType.h"

namespace core::sync::module::documents {

PresentationDocument::PresentationDocument(std::string id, const std::string& extension, std::string title,
                                           std::string file, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t page, std::uint32_t pagesTotal, std::string thumb,
                                           std::uint32_t thumbWidth, std::uint32_t thumbHeight)
    : Document(std::move(id), EDocumentType::PRESENTATION, extension, std::move(title), std::move(file), width,
               height, page, pagesTotal, std::move(thumb), thumbWidth, thumbHeight) {}

bool PresentationDocument::hasExtension(std::string_view extension) {
    return listed(extension, {"ppt", "ppti", "ppt_page"}, false);
}

void PresentationDocument::setStep(std::uint32_t step) {
    if (step == _step) return;
    // Stored before the event, so that a listener calling step() reads the new value.
    _step = step;
    (void)fireStateChanged();
}

void PresentationDocument::setPropertiesFrom(const DocumentPage& other) {
    // The step is copied before the base runs, so base code already sees the incoming step. A
    // source of another document type makes the cast null and leaves the step alone.
    if (const auto* presentation = dynamic_cast<const PresentationDocument*>(&other)) _step = presentation->_step;
    Document::setPropertiesFrom(other);
}

}  // namespace core::sync::module::documents

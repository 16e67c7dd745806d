#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/xml/TextsXML.h"
#include "base/xml/XMLLoader.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "platform/events/EventDispatcher.h"
#include "support/SourceFiles.h"

namespace kel::test {

// The reader of the activity object, as far as the documents model sees it.
class DocumentsProducer : public platform::events::EventDispatcher {
public:
    void activate(std::unique_ptr<core::sync::module::documents::Document> d) {
        core::sync::module::documents::DocumentsDataEvent e(
            core::sync::module::documents::DocumentsDataEvent::DOCUMENT_ACTIVATED, std::move(d));
        (void)fire(e);
    }
};

// The placeholder the activity object reports while nothing is shared.
inline std::unique_ptr<core::sync::module::documents::Document> splashDocument() {
    return core::sync::module::documents::Document::get("-1", "swf", "", "documents/splash.swf", 744, 558);
}

// The English language file of the sources.
inline base::xml::TextsXML& englishTexts() {
    static base::xml::TextsXML texts(
        nullptr, base::xml::XMLLoader::parse(readFile(
                     (std::filesystem::path(sourceDir()) / base::xml::TextsXML::languageFilePath("en-CA")).string())));
    return texts;
}

}  // namespace kel::test

/*
 * Creates the record kind that fits a file extension and moves a record between its pages.
 * setPage() checks the number, finds or creates the page's entry in the table, copies that entry's
 * file into the record's own field and then fires the state change. growPages() and addPage()
 * prepare the count and the table without firing, so a caller that learns of a larger count must
 * raise it before moving to a page beyond the old one.
 */
#include "core/sync/module/documents/Document.h"

#include <cctype>
#include <stdexcept>

#include "base/events/Events.h"
#include "core/sync/module/documents/DocumentEvent.h"
#include "core/sync/module/documents/EDocumentType.h"
#include "core/sync/module/documents/ImageDocument.h"
#include "core/sync/module/documents/MultimediaDocument.h"
#include "core/sync/module/documents/PresentationDocument.h"
#include "core/sync/module/documents/StaticDocument.h"

namespace core::sync::module::documents {

Document::Document(std::string id, std::uint32_t type, std::string extension, std::string title, std::string file,
                   std::uint32_t width, std::uint32_t height, std::uint32_t page, std::uint32_t pagesTotal,
                   std::string thumb, std::uint32_t thumbWidth, std::uint32_t thumbHeight)
    : DocumentPage(std::move(file), width, height, std::move(thumb), thumbWidth, thumbHeight),
      _id(std::move(id)),
      _title(std::move(title)),
      _type(EDocumentType::fromValue(type)),
      _extension(lowerCase(extension)),
      _page(page),
      _pagesTotal(pagesTotal) {}

Document::~Document() = default;

std::unique_ptr<Document> Document::get(const std::string& id, const std::string& extension, const std::string& title,
                                        const std::string& file, std::uint32_t width, std::uint32_t height,
                                        std::uint32_t page, std::uint32_t pagesTotal, const std::string& thumb,
                                        std::uint32_t thumbWidth, std::uint32_t thumbHeight, std::uint32_t duration) {
    // The order decides when more than one kind lists an extension: the first match wins. Image
    // and multimedia records are created without page or pagesTotal, and only multimedia gets the
    // duration.
    if (PresentationDocument::hasExtension(extension))
        return std::make_unique<PresentationDocument>(id, extension, title, file, width, height, page, pagesTotal,
                                                      thumb, thumbWidth, thumbHeight);
    if (StaticDocument::hasExtension(extension))
        return std::make_unique<StaticDocument>(id, extension, title, file, width, height, page, pagesTotal, thumb,
                                                thumbWidth, thumbHeight);
    if (ImageDocument::hasExtension(extension))
        return std::make_unique<ImageDocument>(id, extension, title, file, width, height, thumb, thumbWidth,
                                               thumbHeight);
    if (MultimediaDocument::hasExtension(extension))
        return std::make_unique<MultimediaDocument>(id, extension, title, file, width, height, thumb, thumbWidth,
                                                    thumbHeight, duration);
    return std::make_unique<Document>(id, EDocumentType::STATIC, extension, title, file, width, height, page,
                                      pagesTotal, thumb, thumbWidth, thumbHeight);
}

std::string Document::lowerCase(std::string_view text, bool firstThree) {
    // With firstThree, "PPTX" becomes "ppt"; a text of three characters or fewer is kept whole.
    if (firstThree && text.size() > 3) text = text.substr(0, 3);
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Document::listed(std::string_view extension, std::initializer_list<std::string_view> list, bool firstThree) {
    // Only the argument is lower-cased, so list entries must be in lower case, and at most three
    // characters long with firstThree, or they never match.
    const std::string wanted = lowerCase(extension, firstThree);
    for (std::string_view entry : list)
        if (wanted == entry) return true;
    return false;
}

const DocumentPage* Document::pageEntry(std::uint32_t page) const {
    const auto it = _pages.find(page);
    return it == _pages.end() ? nullptr : it->second.get();
}

void Document::setPage(std::uint32_t page, const std::string& file, std::uint32_t width, std::uint32_t height,
                       const std::string& thumb, std::uint32_t thumbWidth, std::uint32_t thumbHeight) {
    // A call for the current page ignores even a new file or size. The page a record starts on
    // therefore gets no entry until the record leaves it and returns, or addPage() stores one.
    if (page == _page) return;
    if (page == 0) {
        _log.warn("setPage: page 0 refused for document ", _id, ", pages count from 1");
        return;
    }
    // Both refusals come before the table is touched, so a bad number leaves no entry behind. With
    // a count of 3, page 4 throws; with a count of 0 it passes.
    if (_pagesTotal != 0 && page > _pagesTotal)
        throw std::out_of_range("page " + std::to_string(page) + " is outside 1 to " + std::to_string(_pagesTotal) +
                                " of document " + _id);
    std::unique_ptr<DocumentPage>& entry = _pages[page];
    if (!entry)
        entry = std::make_unique<DocumentPage>(file, width, height, thumb, thumbWidth, thumbHeight);
    else if (!file.empty())
        entry->_file = file;  // the presenter's file wins over the one seen first
    _page = page;
    if (width > 0) _width = width;
    if (height > 0) _height = height;
    // Read from the entry, not from the parameter: returning to a page with an empty file restores
    // the one remembered from earlier.
    _file = entry->file();
    (void)fireStateChanged();
}

void Document::addPage(std::uint32_t pageNum, const std::string& file, std::uint32_t width, std::uint32_t height,
                       const std::string& thumb, std::uint32_t thumbWidth, std::uint32_t thumbHeight) {
    std::unique_ptr<DocumentPage>& entry = _pages[pageNum];
    if (!entry) entry = std::make_unique<DocumentPage>(file, width, height, thumb, thumbWidth, thumbHeight);
}

void Document::growPages(std::uint32_t pagesTotal) {
    // An unknown count of 0 becomes a known one here: after growPages(5), page 6 throws in
    // setPage().
    if (pagesTotal > _pagesTotal) _pagesTotal = pagesTotal;
}

void Document::setPropertiesFrom(const DocumentPage& other) {
    // A plain page carries no number or title, so only its page fields are copied.
    if (const auto* document = dynamic_cast<const Document*>(&other)) {
        _page = document->_page;
        _title = document->_title;
    }
    DocumentPage::setPropertiesFrom(other);
}

bool Document::fireStateChanged() {
    // setPage() calls this last, since a listener may destroy the record.
    DocumentEvent e(DocumentEvent::STATE_CHANGED, *this);
    return fire(e);
}

void Document::unload() {
    for (auto& [number, entry] : _pages) entry->unload();
    _pages.clear();
    DocumentPage::unload();
}

}  // namespace core::sync::module::documents

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/documents/DocumentPage.h"

namespace core::sync::module::documents {

// What fills the content area: a document the presenter shows or a whiteboard, on its current
// page. Its own page fields describe that page. Pages are numbered from 1; a page gets its entry
// in the page table the first time the record moves to it.
//
// A page count of 0 stands for an unknown count: every page from 1 is then accepted. The table
// is a map, so that a count sent by a peer never decides what is allocated.
class Document : public DocumentPage {
public:
    Document(std::string id, std::uint32_t type, std::string extension, std::string title, std::string file,
             std::uint32_t width, std::uint32_t height, std::uint32_t page = 1, std::uint32_t pagesTotal = 1,
             std::string thumb = "", std::uint32_t thumbWidth = 0, std::uint32_t thumbHeight = 0);
    ~Document() override;

    // A record of the kind that lists the extension (presentation, static, image, multimedia, in
    // that order), or a plain static record when none does.
    [[nodiscard]] static std::unique_ptr<Document> get(const std::string& id, const std::string& extension,
                                                       const std::string& title, const std::string& file,
                                                       std::uint32_t width, std::uint32_t height,
                                                       std::uint32_t page = 1, std::uint32_t pagesTotal = 1,
                                                       const std::string& thumb = "", std::uint32_t thumbWidth = 0,
                                                       std::uint32_t thumbHeight = 0, std::uint32_t duration = 0);

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const std::string& title() const { return _title; }
    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] const std::string& extension() const { return _extension; }
    [[nodiscard]] std::uint32_t page() const { return _page; }
    [[nodiscard]] std::uint32_t pagesTotal() const { return _pagesTotal; }
    // The entry of a page, or none before the record first moved to it.
    [[nodiscard]] const DocumentPage* pageEntry(std::uint32_t page) const;

    // Moves to another page and fires "stateChanged"; nothing for the current page. The page
    // takes a non-empty file (also on a page seen before), else the file its entry remembers; a
    // width or height above 0 replaces the record's. Page 0 is refused with a warning; a page
    // beyond a known count throws std::out_of_range. Either way nothing changes.
    void setPage(std::uint32_t page, const std::string& file = "", std::uint32_t width = 0, std::uint32_t height = 0,
                 const std::string& thumb = "", std::uint32_t thumbWidth = 0, std::uint32_t thumbHeight = 0);
    // Stores an entry for a page that has none; an existing entry stays as it is.
    void addPage(std::uint32_t pageNum, const std::string& file = "", std::uint32_t width = 0,
                 std::uint32_t height = 0, const std::string& thumb = "", std::uint32_t thumbWidth = 0,
                 std::uint32_t thumbHeight = 0);
    // Raises the page count to a larger one; a smaller one changes nothing.
    void growPages(std::uint32_t pagesTotal);

    // Copies the page number and the title of another record, then its page fields; the id, kind,
    // extension, page count and table stay, and nothing fires.
    void setPropertiesFrom(const DocumentPage& other) override;
    // Unloads every page entry, empties the table and drops the record's listeners.
    void unload() override;

protected:
    // Sends "stateChanged"; false when a listener destroyed the record.
    bool fireStateChanged();

    static bool listed(std::string_view extension, std::initializer_list<std::string_view> list, bool firstThree);
    static std::string lowerCase(std::string_view text, bool firstThree = false);

private:
    std::string _id;
    std::string _title;
    std::uint32_t _type;
    std::string _extension;
    std::uint32_t _page;
    std::uint32_t _pagesTotal;
    std::map<std::uint32_t, std::unique_ptr<DocumentPage>> _pages;
    base::log::ConsoleChannelORU _log{"Document"};
};

}  // namespace core::sync::module::documents

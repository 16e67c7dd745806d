#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelsim {

// The documents the simulated presenter can show, and the pictures of their pages: each page a
// picture of the document's size and colour with its number drawn large in the middle, so that a
// test can tell which page it got. A document is served as PNG or JPEG pages; welcome images
// are PNG. The media documents are the clips "clip.mp4" and "tone.mp3", which have no page
// pictures. Thread-safe: nothing is shared.
class DocumentPages {
public:
    enum class Form { Png, Jpeg };
    struct Document {
        std::string id, title, extension;
        std::string file;  // relative to the application address
        unsigned pages = 1;
        unsigned width = 800, height = 600;
        unsigned color = 0xFFFFFF;  // 0xRRGGBB
        Form form = Form::Png;
        // Seconds, for a media document (a clip of the media folder, played as a recorded stream).
        unsigned duration = 0;

        [[nodiscard]] bool media() const { return duration > 0; }
    };
    struct Picture {
        std::string contentType;
        std::string bytes;
    };

    [[nodiscard]] static const std::vector<Document>& catalogue();
    [[nodiscard]] static const Document* byFile(const std::string& file);

    // Page `page` (from 1) of the document; none outside its pages, nor for a media document.
    [[nodiscard]] static std::optional<Picture> page(const Document& document, unsigned page);
    // The welcome image of an activity: a picture of its own with the number 0.
    [[nodiscard]] static Picture welcome();

    // Where the number's digits lie in a page picture, so that a test can probe them: the top-left
    // corner of the first digit, the size of one cell of the digits' grid (5 by 7 cells a digit,
    // one empty column between digits) and the colour of the cells that are set.
    struct Layout {
        unsigned left, top, cell;
        unsigned ink;
    };
    [[nodiscard]] static Layout layout(unsigned width, unsigned height, unsigned number);
    // Whether cell (column, row) of a digit is set.
    [[nodiscard]] static bool digitCell(unsigned digit, unsigned column, unsigned row);
    // Whether a decoded page picture of that size shows the number on its background, read cell
    // by cell from the middle of each (within the losses of JPEG); `pixel` gives 0xRRGGBB.
    [[nodiscard]] static bool shows(unsigned width, unsigned height, unsigned number, unsigned background,
                                    const std::function<unsigned(unsigned x, unsigned y)>& pixel);
};

}  // namespace kelsim

/*
 * Draws the page pictures in memory with gdk-pixbuf and can check a decoded picture for its
 * number. page() and welcome() go through encode(), which fills the background, paints a frame and
 * then the digits, and compresses the result. layout() and digitCell() hold the geometry for both
 * encode() and shows(), so a change to either moves the drawing and the check together.
 */
#include "kel-sim/DocumentPages.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace kelsim {

namespace {

constexpr unsigned kColumns = 5, kRows = 7;
constexpr unsigned kInk = 0x1A1A1A;

// Rows of each digit, the leftmost column in the highest of five bits.
constexpr std::array<std::array<std::uint8_t, kRows>, 10> kDigits{{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
}};

std::string digitsOf(unsigned number) { return std::to_string(number); }

std::string encode(unsigned width, unsigned height, unsigned color, unsigned number, DocumentPages::Form form) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, int(width), int(height));
    if (!pixbuf) return {};
    // gdk_pixbuf_fill takes RGBA, so 0xDCEBFA becomes 0xDCEBFAFF.
    gdk_pixbuf_fill(pixbuf, color << 8 | 0xFF);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    auto paint = [&](unsigned x0, unsigned y0, unsigned w, unsigned h, unsigned rgb) {
        for (unsigned y = y0; y < std::min(y0 + h, height); ++y)
            for (unsigned x = x0; x < std::min(x0 + w, width); ++x) {
                // Rows can be padded, so a row starts at y times the stride and not at y * width *
                // 3.
                guchar* p = pixels + std::ptrdiff_t(y) * stride + x * 3;
                p[0] = guchar(rgb >> 16), p[1] = guchar(rgb >> 8), p[2] = guchar(rgb);
            }
    };
    // A frame, so that the page's edges show against any background.
    const unsigned edge = std::max(1u, std::min(width, height) / 100);
    paint(0, 0, width, edge, kInk);
    paint(0, height - edge, width, edge, kInk);
    paint(0, 0, edge, height, kInk);
    paint(width - edge, 0, edge, height, kInk);
    const DocumentPages::Layout at = DocumentPages::layout(width, height, number);
    const std::string digits = digitsOf(number);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Each digit takes five columns and an empty one: with 28-pixel cells the second digit
        // starts 6 * 28 = 168 pixels after the first.
        const unsigned left = at.left + unsigned(i) * (kColumns + 1) * at.cell;
        for (unsigned row = 0; row < kRows; ++row)
            for (unsigned column = 0; column < kColumns; ++column)
                if (DocumentPages::digitCell(unsigned(digits[i] - '0'), column, row))
                    paint(left + column * at.cell, at.top + row * at.cell, at.cell, at.cell, at.ink);
    }
    gchar* data = nullptr;
    gsize size = 0;
    // The option list ends with a null pointer. On failure data stays null, which g_free accepts,
    // and the caller gets empty bytes.
    const bool ok = form == DocumentPages::Form::Png
                        ? gdk_pixbuf_save_to_buffer(pixbuf, &data, &size, "png", nullptr, nullptr)
                        : gdk_pixbuf_save_to_buffer(pixbuf, &data, &size, "jpeg", nullptr, "quality", "90", nullptr);
    std::string out = ok ? std::string(data, size) : std::string();
    g_free(data);
    g_object_unref(pixbuf);
    return out;
}

}  // namespace

const std::vector<DocumentPages::Document>& DocumentPages::catalogue() {
    // Built on the first call and kept until the program ends, so the pointers byFile() returns
    // stay valid.
    static const std::vector<Document> documents = {
        {"201", "Présentation de rentrée", "ppt", "docs/201/rentree.ppt", 12, 800, 600, 0xDCEBFA, Form::Png},
        {"202", "Rapport annuel", "pdf", "docs/202/rapport.pdf", 5, 620, 877, 0xFAF3DC, Form::Jpeg},
        {"203", "Plan du campus", "jpg", "docs/203/plan.jpg", 1, 1024, 768, 0xE3F5E1, Form::Jpeg},
        // The clips' own sizes and lengths; a sound has no picture.
        {"204", "Mire et tonalité", "mp4", "clip.mp4", 1, 160, 120, 0xFFFFFF, Form::Png, 3},
        {"205", "Tonalité", "mp3", "tone.mp3", 1, 0, 0, 0xFFFFFF, Form::Png, 3},
    };
    return documents;
}

const DocumentPages::Document* DocumentPages::byFile(const std::string& file) {
    for (const Document& d : catalogue())
        if (d.file == file) return &d;
    return nullptr;
}

std::optional<DocumentPages::Picture> DocumentPages::page(const Document& document, unsigned page) {
    // A media document has one page in the catalogue, so the range test alone would let it
    // through.
    if (page < 1 || page > document.pages || document.media()) return std::nullopt;
    const bool png = document.form == Form::Png;
    return Picture{png ? "image/png" : "image/jpeg",
                   encode(document.width, document.height, document.color, page, document.form)};
}

DocumentPages::Picture DocumentPages::welcome() { return {"image/png", encode(900, 500, 0xF2E6FF, 0, Form::Png)}; }

// For page 12 of an 800 by 600 document, two digits span 2 * 6 - 1 = 11 cells, as no gap follows
// the last. The cell is min(600 / 3 / 7, 800 / 2 / 11) = min(28, 36) = 28, left is (800 - 308) / 2
// = 246 and top is (600 - 196) / 2 = 202.
DocumentPages::Layout DocumentPages::layout(unsigned width, unsigned height, unsigned number) {
    const unsigned count = unsigned(digitsOf(number).size());
    const unsigned across = count * (kColumns + 1) - 1;
    // The digits fill a third of the height, and at most half the width.
    const unsigned cell = std::max(1u, std::min(height / 3 / kRows, width / 2 / across));
    return {(width - across * cell) / 2, (height - kRows * cell) / 2, cell, kInk};
}

bool DocumentPages::digitCell(unsigned digit, unsigned column, unsigned row) {
    // Arguments out of range count as not set, and they are tested first so that the table is not
    // read past its end. Column 0 is shifted down by 4 bits, column 4 by none.
    return digit < 10 && column < kColumns && row < kRows && (kDigits[digit][row] >> (kColumns - 1 - column) & 1);
}

bool DocumentPages::shows(unsigned width, unsigned height, unsigned number, unsigned background,
                          const std::function<unsigned(unsigned x, unsigned y)>& pixel) {
    // Compares red, green and blue separately, each allowed to differ by up to 24: 0x1A matches
    // 0x32 but not 0x33.
    auto near = [](unsigned a, unsigned b) {
        for (int shift : {16, 8, 0})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24) return false;
        return true;
    };
    const Layout at = layout(width, height, number);
    const std::string digits = digitsOf(number);
    for (std::size_t i = 0; i < digits.size(); ++i)
        for (unsigned row = 0; row < kRows; ++row)
            for (unsigned column = 0; column < kColumns; ++column) {
                // Probes the centre of the cell, away from the edges that JPEG blurs; a 28-pixel
                // cell is read 14 pixels in. Unset cells are checked too, since extra ink would
                // otherwise go unnoticed.
                const unsigned x = at.left + (unsigned(i) * (kColumns + 1) + column) * at.cell + at.cell / 2;
                const unsigned y = at.top + row * at.cell + at.cell / 2;
                const bool set = digitCell(unsigned(digits[i] - '0'), column, row);
                if (!near(pixel(x, y), set ? at.ink : background)) return false;
            }
    return true;
}

}  // namespace kelsim

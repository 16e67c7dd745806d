#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextEngine.h"
#include "platform/display/TextFormat.h"
#include "platform/display/TextParagraph.h"

namespace platform::display {

enum class TextFieldAutoSize { None, Left, Center, Right };

struct LineMetrics {
    double x = 0;  // left of the line's text in the field
    double width = 0;
    double height = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

// A box of laid-out text: plain text or the HTML subset (see HtmlText), laid out by Pango with a
// gutter of 2 pixels on every side. Unlike other nodes, writing width and height sizes the box
// itself (in the field's own space). With automatic sizing the box follows the text: its width
// too when lines do not wrap, keeping its left edge, centre or right edge.
//
// The layout is computed when the text or the box changes, so that sizes read at once.
class TextField : public DisplayObject {
public:
    static constexpr double kGutter = 2;

    TextField();

    [[nodiscard]] std::string text() const;
    void setText(std::string_view text);
    [[nodiscard]] std::string htmlText() const;
    void setHtmlText(std::string_view html);

    // The format of text set from now on.
    [[nodiscard]] const TextFormat& defaultTextFormat() const { return _defaultFormat; }
    void setDefaultTextFormat(const TextFormat& format);
    // Applies the fields that `format` sets to the whole text.
    void setTextFormat(const TextFormat& format);
    // The fields shared by the whole text.
    [[nodiscard]] TextFormat getTextFormat() const;

    [[nodiscard]] bool multiline() const { return _multiline; }
    void setMultiline(bool on);
    [[nodiscard]] bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool on);
    [[nodiscard]] TextFieldAutoSize autoSize() const { return _autoSize; }
    void setAutoSize(TextFieldAutoSize mode);
    [[nodiscard]] bool background() const { return _background; }
    void setBackground(bool on);
    [[nodiscard]] std::uint32_t backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::uint32_t rgb);
    [[nodiscard]] bool border() const { return _border; }
    void setBorder(bool on);
    [[nodiscard]] std::uint32_t borderColor() const { return _borderColor; }
    void setBorderColor(std::uint32_t rgb);
    // Kept for the input layer; the display does not select text.
    [[nodiscard]] bool selectable() const { return _selectable; }
    void setSelectable(bool on) { _selectable = on; }

    void setWidth(double w) override;
    void setHeight(double h) override;

    // The laid-out text, without the gutter.
    [[nodiscard]] double textWidth() const { return _textWidth; }
    [[nodiscard]] double textHeight() const { return _textHeight; }
    [[nodiscard]] int numLines() const { return int(_lines.size()); }
    // Throws std::out_of_range for a line that does not exist.
    [[nodiscard]] LineMetrics getLineMetrics(int line) const;

    [[nodiscard]] std::optional<Rectangle> selfBounds(bool withStrokes) const override;
    void renderSelf(const RenderContext& context, double alpha) const override;

private:
    struct Line {
        std::size_t paragraph;
        int index;  // within the paragraph's layout
        LineMetrics metrics;
        double top;  // from the top of the text
    };

    void setParagraphs(std::vector<TextParagraph> paragraphs);
    // Lays the text out again and, with automatic sizing, fits the box to it.
    void relayout();

    std::vector<TextParagraph> _paragraphs;
    std::vector<TextEngine::LayoutPtr> _layouts;
    std::vector<Line> _lines;
    double _textWidth = 0, _textHeight = 0;
    double _boxWidth = 100, _boxHeight = 100;
    TextFormat _defaultFormat;
    bool _multiline = false, _wordWrap = false;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::None;
    bool _background = false, _border = false, _selectable = true;
    std::uint32_t _backgroundColor = 0xFFFFFF, _borderColor = 0x000000;
};

}  // namespace platform::display

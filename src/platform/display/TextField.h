#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextEngine.h"
#include "platform/display/TextFormat.h"
#include "platform/display/TextParagraph.h"

namespace platform::display {

enum class TextFieldAutoSize { None, Left, Center, Right };
// Dynamic fields show text; input fields take the focus on a press and are edited by the user.
enum class TextFieldType { Dynamic, Input };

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
// Setters only mark the layout stale; what needs it (text sizes, lines, the caret, hit tests, bounds
// and drawing) lays the text out once, when it is read. A field whose automatic sizing keeps its
// centre or right edge lays out at once, since its position follows the text.
//
// An input field keeps a caret and a selection (character indices, code points), shows them
// while it has the focus, scrolls to keep the caret in view, masks its text in password mode,
// shows an input method's composition at the caret before it is committed, and a prompt while
// it is empty. The keys and texts of the user reach it through the input layer, which applies
// the restriction and the maximum length; writing `text` from code applies neither.
class TextField : public DisplayObject {
public:
    static constexpr double kGutter = 2;
    // Sent (bubbling) after every change of the text made by the user, never by code.
    static constexpr std::string_view CHANGE = "change";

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

    [[nodiscard]] TextFieldType type() const { return _type; }
    void setType(TextFieldType type);
    [[nodiscard]] bool displayAsPassword() const { return _password; }
    void setDisplayAsPassword(bool on);
    // The most characters laid out (a line break counts one): text beyond is dropped with a
    // warning, so that no text can make the layout grow without bound.
    static constexpr std::size_t kDefaultLayoutLimit = 50'000;
    [[nodiscard]] std::size_t layoutLimit() const { return _layoutLimit; }
    void setLayoutLimit(std::size_t chars) { _layoutLimit = chars; }
    // The most characters the user may enter; 0 for no limit.
    [[nodiscard]] int maxChars() const { return _maxChars; }
    void setMaxChars(int n) { _maxChars = n < 0 ? 0 : n; }
    // The characters the user may enter (see input::Restriction); none allows every character.
    [[nodiscard]] const std::optional<std::string>& restrict() const { return _restrict; }
    void setRestrict(std::optional<std::string> pattern) { _restrict = std::move(pattern); }
    // Shown in `promptColor` while the field holds no text.
    [[nodiscard]] const std::string& prompt() const { return _prompt; }
    void setPrompt(std::string text);
    [[nodiscard]] std::uint32_t promptColor() const { return _promptColor; }
    void setPromptColor(std::uint32_t rgb);
    // The field asks for the on-screen keyboard when it takes the focus, where there is one.
    [[nodiscard]] bool needsSoftKeyboard() const { return _needsSoftKeyboard; }
    void setNeedsSoftKeyboard(bool on) { _needsSoftKeyboard = on; }

    // Characters in the text (line breaks count one).
    [[nodiscard]] int length() const { return _length; }
    // Where typing goes: the moving end of the selection.
    [[nodiscard]] int caretIndex() const { return _caret; }
    [[nodiscard]] int selectionBeginIndex() const { return std::min(_anchor, _caret); }
    [[nodiscard]] int selectionEndIndex() const { return std::max(_anchor, _caret); }
    // Selects from `anchor` to `caret` (either way round), kept within the text.
    void setSelection(int anchor, int caret);
    // Puts text in place of the selection; the caret follows it.
    void replaceSelectedText(std::string_view text);
    // Puts text in place of the characters begin..end; the caret follows it.
    void replaceText(int begin, int end, std::string_view text);
    // The input method's text being composed, shown at the caret; not part of the text until it
    // is committed. `cursor` is a character index within it.
    [[nodiscard]] const std::string& composition() const { return _composition; }
    void setComposition(std::string text, int cursor = -1);
    // The caret position nearest a point of the field's space.
    [[nodiscard]] int caretIndexAtPoint(double x, double y) const;
    // The caret's box in the field's space (composition and scrolling included).
    [[nodiscard]] Rectangle caretBounds() const;
    // The index of the first character of a line, and the line of a character.
    [[nodiscard]] int getLineOffset(int line) const;
    [[nodiscard]] int getLineIndexOfChar(int index) const;
    // How far the text is scrolled to keep the caret in view, in pixels.
    [[nodiscard]] double scrollX() const {
        ensureLayout();
        return _scrollX;
    }
    [[nodiscard]] double scrollY() const {
        ensureLayout();
        return _scrollY;
    }

    [[nodiscard]] bool interactive() const override { return true; }
    [[nodiscard]] bool hitTestSelf(Point local) const override;

    // The laid-out text, without the gutter.
    [[nodiscard]] double textWidth() const {
        ensureLayout();
        return _textWidth;
    }
    [[nodiscard]] double textHeight() const {
        ensureLayout();
        return _textHeight;
    }
    [[nodiscard]] int numLines() const {
        ensureLayout();
        return int(_lines.size());
    }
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
    // Plain text, within the layout limit.
    void setPlain(std::string_view text);
    // Marks the layout stale and asks for a redraw.
    void relayout();
    // Lays the text out when it is stale.
    void ensureLayout() const;
    // Lays the text out again and, with automatic sizing, fits the box to it.
    void layOut();
    // Automatic sizing that moves the field's position with the text.
    [[nodiscard]] bool movesWithText() const;
    // What is laid out: the text, masked in password mode, with the composition at the caret.
    [[nodiscard]] std::vector<TextParagraph> shownParagraphs() const;
    // A character index of the shown text as (paragraph, byte index in its layout).
    [[nodiscard]] std::pair<std::size_t, int> shownPosition(int index) const;
    // The shown index of a text index, and back.
    [[nodiscard]] int toShown(int index) const;
    [[nodiscard]] int fromShown(int index) const;
    [[nodiscard]] int firstLineOf(std::size_t paragraph) const;
    [[nodiscard]] bool focused() const;
    void scrollToCaret();
    void renderSelection(const RenderContext& context) const;

    std::vector<TextParagraph> _paragraphs;
    std::vector<TextParagraph> _shown;
    std::vector<TextEngine::LayoutPtr> _layouts;
    std::vector<Line> _lines;
    double _textWidth = 0, _textHeight = 0;
    double _boxWidth = 100, _boxHeight = 100;
    TextFormat _defaultFormat;
    bool _multiline = false, _wordWrap = false;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::None;
    bool _background = false, _border = false, _selectable = true;
    std::uint32_t _backgroundColor = 0xFFFFFF, _borderColor = 0x000000;

    TextFieldType _type = TextFieldType::Dynamic;
    bool _password = false;
    int _maxChars = 0;
    std::size_t _layoutLimit = kDefaultLayoutLimit;
    std::optional<std::string> _restrict;
    std::string _prompt;
    std::uint32_t _promptColor = 0x999999;
    TextEngine::LayoutPtr _promptLayout;
    bool _needsSoftKeyboard = false;
    int _length = 0;
    int _anchor = 0, _caret = 0;
    std::string _composition;
    int _compositionCursor = 0;
    double _scrollX = 0, _scrollY = 0;
    bool _layoutStale = true;
};

}  // namespace platform::display

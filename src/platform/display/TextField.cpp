#include "platform/display/TextField.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/display/HtmlText.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Log.h"

namespace platform::display {

namespace {
void setRgb(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// The look of editing.
struct EditStyle {
    std::uint32_t selection = 0xA8C8F0;
    double caretWidth = 1;
    const char* mask = "\u2022";  // one bullet a character in password mode
};
const EditStyle kEdit;

std::string paragraphText(const TextParagraph& p) {
    std::string out;
    for (const TextRun& r : p.runs) out += r.text;
    return out;
}

int charCount(std::string_view s) { return int(g_utf8_strlen(s.data(), gssize(s.size()))); }

// Byte offset of a character index within UTF-8 text (the end when past it).
std::size_t byteOffset(std::string_view s, int index) {
    if (index <= 0) return 0;
    const char* p = s.data();
    const char* end = s.data() + s.size();
    for (int i = 0; i < index && p < end; ++i) p = g_utf8_next_char(p);
    return std::size_t(std::min(p, end) - s.data());
}

void warnCut(std::size_t bytes, std::size_t limit) {
    runtime::log(runtime::LogLevel::Warn, "TextField",
                 "a text of " + std::to_string(bytes) + " bytes is cut to its first " + std::to_string(limit) +
                     " characters");
}

std::string masked(std::string_view s) {
    std::string out;
    for (const char* p = s.data(); p < s.data() + s.size(); p = g_utf8_next_char(p)) out += *p == '\n' ? "\n" : kEdit.mask;
    return out;
}

double alignFactor(const TextFormat& f) {
    switch (f.align.value_or(TextAlign::Left)) {
        case TextAlign::Center: return 0.5;
        case TextAlign::Right: return 1;
        case TextAlign::Left: break;
    }
    return 0;
}
}  // namespace

TextField::TextField() : _defaultFormat(TextFormat::defaults()) { setParagraphs(HtmlText::plain("", _defaultFormat)); }

std::string TextField::text() const { return HtmlText::toPlain(_paragraphs); }

void TextField::setText(std::string_view text) {
    _composition.clear();
    setPlain(text);
}

void TextField::setPlain(std::string_view text) {
    bool cut = false;
    setParagraphs(HtmlText::plain(text, _defaultFormat, _layoutLimit, &cut));
    if (cut) warnCut(text.size(), _layoutLimit);
}

std::string TextField::htmlText() const { return HtmlText::toHtml(_paragraphs); }

void TextField::setHtmlText(std::string_view html) {
    _composition.clear();
    bool cut = false;
    setParagraphs(HtmlText::parse(html, _defaultFormat, _multiline, _layoutLimit, &cut));
    if (cut) warnCut(html.size(), _layoutLimit);
}

void TextField::setDefaultTextFormat(const TextFormat& format) { _defaultFormat = _defaultFormat.merged(format); }

void TextField::setTextFormat(const TextFormat& format) {
    auto paragraphs = _paragraphs;
    for (TextParagraph& p : paragraphs) {
        p.format = p.format.merged(format);
        for (TextRun& r : p.runs) r.format = r.format.merged(format);
    }
    setParagraphs(std::move(paragraphs));
}

TextFormat TextField::getTextFormat() const {
    std::optional<TextFormat> shared;
    for (const TextParagraph& p : _paragraphs) {
        if (p.runs.empty()) shared = shared ? shared->common(p.format) : p.format;
        for (const TextRun& r : p.runs) shared = shared ? shared->common(r.format) : r.format;
    }
    return shared.value_or(_defaultFormat);
}

void TextField::setParagraphs(std::vector<TextParagraph> paragraphs) {
    _paragraphs = std::move(paragraphs);
    _length = charCount(text());
    _anchor = std::clamp(_anchor, 0, _length);
    _caret = std::clamp(_caret, 0, _length);
    relayout();
}

void TextField::setType(TextFieldType type) {
    if (type == _type) return;
    _type = type;
    _scrollX = _scrollY = 0;
    relayout();
}

void TextField::setDisplayAsPassword(bool on) {
    if (on == _password) return;
    _password = on;
    relayout();
}

void TextField::setPrompt(std::string text) {
    if (text == _prompt) return;
    _prompt = std::move(text);
    relayout();
}

void TextField::setPromptColor(std::uint32_t rgb) {
    if ((rgb & 0xFFFFFF) == _promptColor) return;
    _promptColor = rgb & 0xFFFFFF;
    relayout();
}

void TextField::setSelection(int anchor, int caret) {
    anchor = std::clamp(anchor, 0, _length);
    caret = std::clamp(caret, 0, _length);
    if (anchor == _anchor && caret == _caret) return;
    _anchor = anchor;
    _caret = caret;
    scrollToCaret();
    contentChanged();
}

void TextField::replaceSelectedText(std::string_view text) { replaceText(selectionBeginIndex(), selectionEndIndex(), text); }

void TextField::replaceText(int begin, int end, std::string_view text) {
    begin = std::clamp(begin, 0, _length);
    end = std::clamp(end, 0, _length);
    if (begin > end) std::swap(begin, end);
    std::string insert(text);
    if (!g_utf8_validate(insert.data(), gssize(insert.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(insert.data(), gssize(insert.size()));
        insert = valid;
        g_free(valid);
    }
    std::string plain = this->text();
    const std::size_t b = byteOffset(plain, begin), e = byteOffset(plain, end);
    plain.replace(b, e - b, insert);
    _anchor = _caret = begin + charCount(insert);
    setPlain(plain);
}

void TextField::setComposition(std::string text, int cursor) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    const int n = charCount(text);
    cursor = cursor < 0 ? n : std::min(cursor, n);
    if (text == _composition && cursor == _compositionCursor) return;
    _composition = std::move(text);
    _compositionCursor = cursor;
    relayout();
}

std::vector<TextParagraph> TextField::shownParagraphs() const {
    if (!_password && _composition.empty()) return _paragraphs;
    const TextFormat base = TextFormat::defaults().merged(_defaultFormat);
    TextFormat underlined = base;
    underlined.underline = true;
    std::vector<TextParagraph> out(1);
    out[0].format = base;
    auto feed = [&](std::string_view s, const TextFormat& f) {
        std::size_t start = 0;
        for (std::size_t nl; (nl = s.find('\n', start)) != std::string_view::npos; start = nl + 1) {
            out.back().append(s.substr(start, nl - start), f);
            out.emplace_back().format = base;
        }
        out.back().append(s.substr(start), f);
    };
    std::string plain = text();
    const std::size_t at = byteOffset(plain, _caret);
    const std::string before = plain.substr(0, at), after = plain.substr(at);
    feed(_password ? masked(before) : before, base);
    feed(_password ? masked(_composition) : _composition, underlined);
    feed(_password ? masked(after) : after, base);
    return out;
}

int TextField::toShown(int index) const {
    return !_composition.empty() && index > _caret ? index + charCount(_composition) : index;
}

int TextField::fromShown(int index) const {
    if (_composition.empty() || index <= _caret) return index;
    const int n = charCount(_composition);
    return index < _caret + n ? _caret : index - n;
}

std::pair<std::size_t, int> TextField::shownPosition(int index) const {
    for (std::size_t p = 0; p < _shown.size(); ++p) {
        const std::string t = paragraphText(_shown[p]);
        const int n = charCount(t);
        if (index <= n || p + 1 == _shown.size()) return {p, int(byteOffset(t, index))};
        index -= n + 1;
    }
    return {0, 0};
}

int TextField::firstLineOf(std::size_t paragraph) const {
    for (std::size_t i = 0; i < _lines.size(); ++i)
        if (_lines[i].paragraph == paragraph) return int(i);
    return 0;
}

bool TextField::focused() const {
    const Stage* s = stage();
    return s && s->focus() == this;
}

Rectangle TextField::caretBounds() const {
    ensureLayout();
    if (_lines.empty() || _layouts.empty()) return {kGutter, kGutter, kEdit.caretWidth, 0};
    const int shown = _composition.empty() ? _caret : _caret + _compositionCursor;
    const auto [p, byte] = shownPosition(shown);
    int line = 0, x = 0;
    pango_layout_index_to_line_x(_layouts[p].get(), byte, 0, &line, &x);
    const int li = std::clamp(firstLineOf(p) + line, 0, numLines() - 1);
    const LineMetrics m = getLineMetrics(li);
    return {m.x + double(x) / PANGO_SCALE - _scrollX, kGutter + _lines[std::size_t(li)].top - _scrollY,
            kEdit.caretWidth, m.height};
}

int TextField::caretIndexAtPoint(double x, double y) const {
    ensureLayout();
    if (_lines.empty()) return 0;
    const double ty = y + _scrollY - kGutter;
    std::size_t i = 0;
    while (i + 1 < _lines.size() && _lines[i].top + _lines[i].metrics.height <= ty) ++i;
    const Line& line = _lines[i];
    const LineMetrics m = getLineMetrics(int(i));
    PangoLayout* layout = _layouts[line.paragraph].get();
    PangoLayoutLine* pl = pango_layout_get_line_readonly(layout, line.index);
    if (!pl) return 0;
    int byte = 0, trailing = 0;
    pango_layout_line_x_to_index(pl, int(std::lround((x + _scrollX - m.x) * PANGO_SCALE)), &byte, &trailing);
    const char* t = pango_layout_get_text(layout);
    int chars = int(g_utf8_pointer_to_offset(t, t + byte)) + trailing;
    for (std::size_t q = 0; q < line.paragraph; ++q) chars += charCount(paragraphText(_shown[q])) + 1;
    return std::clamp(fromShown(chars), 0, _length);
}

int TextField::getLineOffset(int line) const {
    ensureLayout();
    if (line < 0 || line >= numLines()) throw std::out_of_range("getLineOffset: no line " + std::to_string(line));
    const Line& l = _lines[std::size_t(line)];
    PangoLayout* layout = _layouts[l.paragraph].get();
    PangoLayoutLine* pl = pango_layout_get_line_readonly(layout, l.index);
    const char* t = pango_layout_get_text(layout);
    int chars = pl ? int(g_utf8_pointer_to_offset(t, t + pl->start_index)) : 0;
    for (std::size_t q = 0; q < l.paragraph; ++q) chars += charCount(paragraphText(_shown[q])) + 1;
    return fromShown(chars);
}

int TextField::getLineIndexOfChar(int index) const {
    ensureLayout();
    if (index < 0 || index > _length || _layouts.empty()) return -1;
    const auto [p, byte] = shownPosition(toShown(index));
    int line = 0, x = 0;
    pango_layout_index_to_line_x(_layouts[p].get(), byte, 0, &line, &x);
    return std::clamp(firstLineOf(p) + line, 0, numLines() - 1);
}

// Input fields scroll so that the caret stays inside the box.
void TextField::scrollToCaret() {
    if (_type != TextFieldType::Input) return;
    Rectangle c = caretBounds();
    c.x += _scrollX;
    c.y += _scrollY;
    const double w = std::max(1.0, _boxWidth - 2 * kGutter), h = std::max(1.0, _boxHeight - 2 * kGutter);
    if (c.x - kGutter < _scrollX) _scrollX = c.x - kGutter;
    if (c.right() - kGutter > _scrollX + w) _scrollX = c.right() - kGutter - w;
    if (c.y - kGutter < _scrollY) _scrollY = c.y - kGutter;
    if (c.bottom() - kGutter > _scrollY + h) _scrollY = c.bottom() - kGutter - h;
    _scrollX = std::clamp(_scrollX, 0.0, std::max(0.0, _textWidth + kEdit.caretWidth - w));
    _scrollY = std::clamp(_scrollY, 0.0, std::max(0.0, _textHeight - h));
}

bool TextField::hitTestSelf(Point local) const {
    ensureLayout();
    return Rectangle{0, 0, _boxWidth, _boxHeight}.contains(local.x, local.y);
}

void TextField::setMultiline(bool on) {
    if (on == _multiline) return;
    _multiline = on;
    contentChanged();
}

void TextField::setWordWrap(bool on) {
    if (on == _wordWrap) return;
    _wordWrap = on;
    relayout();
}

void TextField::setAutoSize(TextFieldAutoSize mode) {
    if (mode == _autoSize) return;
    _autoSize = mode;
    relayout();
}

void TextField::setBackground(bool on) {
    if (on == _background) return;
    _background = on;
    contentChanged();
}

void TextField::setBackgroundColor(std::uint32_t rgb) {
    if ((rgb & 0xFFFFFF) == _backgroundColor) return;
    _backgroundColor = rgb & 0xFFFFFF;
    contentChanged();
}

void TextField::setBorder(bool on) {
    if (on == _border) return;
    _border = on;
    contentChanged();
}

void TextField::setBorderColor(std::uint32_t rgb) {
    if ((rgb & 0xFFFFFF) == _borderColor) return;
    _borderColor = rgb & 0xFFFFFF;
    contentChanged();
}

void TextField::setWidth(double w) {
    if (!std::isfinite(w)) return;
    w = std::max(0.0, w);
    if (w == _boxWidth) return;
    _boxWidth = w;
    relayout();
}

void TextField::setHeight(double h) {
    if (!std::isfinite(h)) return;
    h = std::max(0.0, h);
    if (h == _boxHeight) return;
    _boxHeight = h;
    contentChanged();
}

bool TextField::movesWithText() const {
    return !_wordWrap && (_autoSize == TextFieldAutoSize::Center || _autoSize == TextFieldAutoSize::Right);
}

void TextField::relayout() {
    _layoutStale = true;
    if (movesWithText()) layOut();
    contentChanged();
}

void TextField::ensureLayout() const {
    // The layout is a cache of the state: filling it changes nothing a caller can see but speed.
    if (_layoutStale) const_cast<TextField*>(this)->layOut();
}

void TextField::layOut() {
    _layoutStale = false;
    _shown = shownParagraphs();
    _layouts.clear();
    _lines.clear();
    const std::optional<double> wrap =
        _wordWrap ? std::optional<double>(std::max(1.0, _boxWidth - 2 * kGutter)) : std::nullopt;
    double top = 0, widest = 0;
    for (std::size_t p = 0; p < _shown.size(); ++p) {
        TextEngine::LayoutPtr layout = TextEngine::layout(_shown[p], wrap);
        const double leading = _shown[p].format.leading.value_or(0);
        PangoLayoutIter* it = pango_layout_get_iter(layout.get());
        int index = 0;
        double paragraphBottom = top;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            const double baseline = double(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
            Line line;
            line.paragraph = p;
            line.index = index++;
            line.metrics.x = double(logical.x) / PANGO_SCALE;
            line.metrics.width = double(logical.width) / PANGO_SCALE;
            line.metrics.height = double(logical.height) / PANGO_SCALE;
            line.metrics.ascent = baseline - double(logical.y) / PANGO_SCALE;
            line.metrics.descent = line.metrics.height - line.metrics.ascent;
            line.metrics.leading = leading;
            line.top = top + double(logical.y) / PANGO_SCALE;
            paragraphBottom = line.top + line.metrics.height;
            widest = std::max(widest, line.metrics.x + line.metrics.width);
            _lines.push_back(line);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        top = paragraphBottom + leading;
        _layouts.push_back(std::move(layout));
    }
    _textWidth = widest;
    _textHeight = _lines.empty() ? 0 : _lines.back().top + _lines.back().metrics.height;

    if (_autoSize != TextFieldAutoSize::None) {
        if (!_wordWrap) {
            const double w = _textWidth + 2 * kGutter;
            if (_autoSize == TextFieldAutoSize::Center) setX(x() + (_boxWidth - w) / 2);
            if (_autoSize == TextFieldAutoSize::Right) setX(x() + (_boxWidth - w));
            _boxWidth = w;
        }
        _boxHeight = _textHeight + 2 * kGutter;
    }
    _promptLayout.reset();
    if (!_prompt.empty()) {
        TextParagraph p;
        p.format = TextFormat::defaults().merged(_defaultFormat);
        TextFormat f = p.format;
        f.color = _promptColor;
        p.append(_prompt, f);
        _promptLayout = TextEngine::layout(p, wrap);
    }
    scrollToCaret();
}

LineMetrics TextField::getLineMetrics(int line) const {
    ensureLayout();
    if (line < 0 || line >= numLines()) throw std::out_of_range("getLineMetrics: no line " + std::to_string(line));
    LineMetrics m = _lines[std::size_t(line)].metrics;
    // Where the renderer puts it, alignment included.
    const double avail = _boxWidth - 2 * kGutter;
    m.x = kGutter + m.x + alignFactor(_shown[_lines[std::size_t(line)].paragraph].format) *
                              std::max(0.0, avail - m.x - m.width);
    return m;
}

std::optional<Rectangle> TextField::selfBounds(bool) const {
    ensureLayout();
    return Rectangle{0, 0, _boxWidth, _boxHeight};
}

// The field is drawn in a group of its own whenever it is translucent, so `alpha` is 1 here.
void TextField::renderSelf(const RenderContext& context, double) const {
    ensureLayout();
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, _boxWidth, _boxHeight);
    cairo_clip(cr);
    if (_background) {
        setRgb(cr, _backgroundColor, 1);
        cairo_paint(cr);
    }
    const bool editing = _type == TextFieldType::Input && focused();
    if (_length == 0 && _composition.empty() && _promptLayout) {
        cairo_move_to(cr, kGutter, kGutter);
        pango_cairo_show_layout(cr, _promptLayout.get());
    }
    cairo_save(cr);
    cairo_translate(cr, -_scrollX, -_scrollY);
    if (editing) renderSelection(context);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const LineMetrics m = getLineMetrics(int(i));
        const Line& line = _lines[i];
        PangoLayoutLine* pl = pango_layout_get_line_readonly(_layouts[line.paragraph].get(), line.index);
        if (!pl) continue;
        cairo_move_to(cr, m.x, kGutter + line.top + m.ascent);
        pango_cairo_show_layout_line(cr, pl);
    }
    cairo_restore(cr);
    if (editing && selectionBeginIndex() == selectionEndIndex()) {
        const Rectangle c = caretBounds();
        setRgb(cr, TextFormat::defaults().merged(_defaultFormat).color.value_or(0), 1);
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_fill(cr);
    }
    if (_border) {
        setRgb(cr, _borderColor, 1);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, _boxWidth - 1), std::max(0.0, _boxHeight - 1));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The selected characters' cells, under the text, in the unscrolled space.
void TextField::renderSelection(const RenderContext& context) const {
    const int begin = selectionBeginIndex(), end = selectionEndIndex();
    if (begin == end) return;
    const auto [pb, bb] = shownPosition(toShown(begin));
    const auto [pe, be] = shownPosition(toShown(end));
    cairo_t* cr = context.cr;
    setRgb(cr, kEdit.selection, 1);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const Line& line = _lines[i];
        if (line.paragraph < pb || line.paragraph > pe) continue;
        PangoLayout* layout = _layouts[line.paragraph].get();
        PangoLayoutLine* pl = pango_layout_get_line_readonly(layout, line.index);
        if (!pl) continue;
        const int from = line.paragraph == pb ? bb : 0;
        const int to = line.paragraph == pe ? be : int(std::strlen(pango_layout_get_text(layout)));
        if (from >= pl->start_index + pl->length || to <= pl->start_index) {
            // Only an empty line inside the selection shows a sliver.
            if (!(pl->length == 0 && line.paragraph > pb && line.paragraph < pe)) continue;
        }
        int* ranges = nullptr;
        int n = 0;
        pango_layout_line_get_x_ranges(pl, std::max(from, pl->start_index), std::min(to, pl->start_index + pl->length),
                                       &ranges, &n);
        const LineMetrics m = getLineMetrics(int(i));
        for (int r = 0; r < n; ++r) {
            const double x0 = m.x + double(ranges[2 * r]) / PANGO_SCALE - line.metrics.x;
            const double x1 = m.x + double(ranges[2 * r + 1]) / PANGO_SCALE - line.metrics.x;
            cairo_rectangle(cr, x0, kGutter + line.top, std::max(x1 - x0, 2.0), m.height);
        }
        g_free(ranges);
    }
    cairo_fill(cr);
}

}  // namespace platform::display

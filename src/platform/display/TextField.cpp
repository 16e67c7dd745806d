#include "platform/display/TextField.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/display/HtmlText.h"
#include "platform/display/Renderer.h"

namespace platform::display {

namespace {
void setRgb(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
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

void TextField::setText(std::string_view text) { setParagraphs(HtmlText::plain(text, _defaultFormat)); }

std::string TextField::htmlText() const { return HtmlText::toHtml(_paragraphs); }

void TextField::setHtmlText(std::string_view html) {
    setParagraphs(HtmlText::parse(html, _defaultFormat, _multiline));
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
    relayout();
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

void TextField::relayout() {
    _layouts.clear();
    _lines.clear();
    const std::optional<double> wrap =
        _wordWrap ? std::optional<double>(std::max(1.0, _boxWidth - 2 * kGutter)) : std::nullopt;
    double top = 0, widest = 0;
    for (std::size_t p = 0; p < _paragraphs.size(); ++p) {
        TextEngine::LayoutPtr layout = TextEngine::layout(_paragraphs[p], wrap);
        const double leading = _paragraphs[p].format.leading.value_or(0);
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
    contentChanged();
}

LineMetrics TextField::getLineMetrics(int line) const {
    if (line < 0 || line >= numLines()) throw std::out_of_range("getLineMetrics: no line " + std::to_string(line));
    LineMetrics m = _lines[std::size_t(line)].metrics;
    // Where the renderer puts it, alignment included.
    const double avail = _boxWidth - 2 * kGutter;
    m.x = kGutter + m.x + alignFactor(_paragraphs[_lines[std::size_t(line)].paragraph].format) *
                              std::max(0.0, avail - m.x - m.width);
    return m;
}

std::optional<Rectangle> TextField::selfBounds(bool) const { return Rectangle{0, 0, _boxWidth, _boxHeight}; }

// The field is drawn in a group of its own whenever it is translucent, so `alpha` is 1 here.
void TextField::renderSelf(const RenderContext& context, double) const {
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, _boxWidth, _boxHeight);
    cairo_clip(cr);
    if (_background) {
        setRgb(cr, _backgroundColor, 1);
        cairo_paint(cr);
    }
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const LineMetrics m = getLineMetrics(int(i));
        const Line& line = _lines[i];
        PangoLayoutLine* pl = pango_layout_get_line_readonly(_layouts[line.paragraph].get(), line.index);
        if (!pl) continue;
        cairo_move_to(cr, m.x, kGutter + line.top + m.ascent);
        pango_cairo_show_layout_line(cr, pl);
    }
    if (_border) {
        setRgb(cr, _borderColor, 1);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, _boxWidth - 1), std::max(0.0, _boxHeight - 1));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace platform::display

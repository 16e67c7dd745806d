#include "platform/display/TextEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Fonts.h"

namespace platform::display {

PangoContext* TextEngine::context() {
    static PangoContext* ctx = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(c, 72);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, o);
        cairo_font_options_destroy(o);
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return ctx;
}

namespace {

// One attribute kind over the runs: a new attribute starts only where the value changes, so a
// paragraph of many runs carries one attribute per change and Pango's work stays linear in the
// runs (an attribute of every kind on every run made its layout quadratic).
template <class V>
class Stretch {
public:
    explicit Stretch(PangoAttribute* (*make)(const V&)) : _make(make) {}
    void at(const V& v, guint start, std::vector<PangoAttribute*>& out) {
        if (_open && v == _value) return;
        close(start, out);
        _value = v;
        _start = start;
        _open = true;
    }
    void close(guint end, std::vector<PangoAttribute*>& out) {
        if (!_open || end <= _start) return;
        PangoAttribute* a = _make(_value);
        a->start_index = _start;
        a->end_index = end;
        out.push_back(a);
        _open = false;
    }

private:
    PangoAttribute* (*_make)(const V&);
    V _value{};
    guint _start = 0;
    bool _open = false;
};

// The text of the paragraph and the attributes of its runs, as mark-up would give them.
PangoAttrList* attributes(const TextParagraph& paragraph, std::string& text) {
    Stretch<std::string> family([](const std::string& v) { return pango_attr_family_new(v.c_str()); });
    Stretch<long> size([](const long& v) { return pango_attr_size_new(int(v)); });
    Stretch<std::uint32_t> color([](const std::uint32_t& v) {
        const auto c = [v](int shift) { return guint16(((v >> shift) & 0xFF) * 257); };
        return pango_attr_foreground_new(c(16), c(8), c(0));
    });
    Stretch<bool> bold([](const bool& v) { return pango_attr_weight_new(v ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL); });
    Stretch<bool> italic([](const bool& v) { return pango_attr_style_new(v ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL); });
    Stretch<bool> underline(
        [](const bool& v) { return pango_attr_underline_new(v ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE); });
    Stretch<long> spacing([](const long& v) { return pango_attr_letter_spacing_new(int(v)); });
    std::vector<PangoAttribute*> out;
    for (const TextRun& r : paragraph.runs) {
        const TextFormat& f = r.format;
        const auto start = guint(text.size());
        family.at(Fonts::firstAvailable(*f.font), start, out);
        size.at(std::lround(*f.size * PANGO_SCALE), start, out);
        color.at(*f.color & 0xFFFFFF, start, out);
        bold.at(*f.bold, start, out);
        italic.at(*f.italic, start, out);
        underline.at(*f.underline, start, out);
        spacing.at(std::lround(*f.letterSpacing * PANGO_SCALE), start, out);
        gchar* valid = g_utf8_make_valid(r.text.data(), gssize(r.text.size()));
        text += valid;
        g_free(valid);
    }
    const auto end = guint(text.size());
    family.close(end, out);
    size.close(end, out);
    color.close(end, out);
    bold.close(end, out);
    italic.close(end, out);
    underline.close(end, out);
    spacing.close(end, out);
    // Inserted in order of their start, each insertion is an append.
    std::stable_sort(out.begin(), out.end(),
                     [](const PangoAttribute* a, const PangoAttribute* b) { return a->start_index < b->start_index; });
    PangoAttrList* list = pango_attr_list_new();
    for (PangoAttribute* a : out) pango_attr_list_insert(list, a);
    return list;
}

}  // namespace

TextEngine::LayoutPtr TextEngine::layout(const TextParagraph& paragraph, std::optional<double> wrapWidth) {
    LayoutPtr l(pango_layout_new(context()));
    const TextFormat& f = paragraph.format;
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, Fonts::firstAvailable(f.font.value_or("")).c_str());
    pango_font_description_set_size(desc, int(std::lround(f.size.value_or(12) * PANGO_SCALE)));
    pango_font_description_set_weight(desc, f.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, f.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(l.get(), desc);
    pango_font_description_free(desc);
    std::string text;
    PangoAttrList* attrs = attributes(paragraph, text);
    pango_layout_set_text(l.get(), text.c_str(), int(text.size()));
    pango_layout_set_attributes(l.get(), attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_indent(l.get(), int(std::lround(f.indent.value_or(0) * PANGO_SCALE)));
    pango_layout_set_spacing(l.get(), int(std::lround(f.leading.value_or(0) * PANGO_SCALE)));
    if (wrapWidth) {
        pango_layout_set_width(l.get(), int(std::lround(std::max(1.0, *wrapWidth) * PANGO_SCALE)));
        pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
    }
    return l;
}

}  // namespace platform::display

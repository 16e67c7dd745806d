#include "platform/display/TextEngine.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "platform/display/Fonts.h"
#include "platform/display/HtmlText.h"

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
    const std::string markup = HtmlText::toPangoMarkup(paragraph);
    pango_layout_set_markup(l.get(), markup.c_str(), int(markup.size()));
    pango_layout_set_indent(l.get(), int(std::lround(f.indent.value_or(0) * PANGO_SCALE)));
    pango_layout_set_spacing(l.get(), int(std::lround(f.leading.value_or(0) * PANGO_SCALE)));
    if (wrapWidth) {
        pango_layout_set_width(l.get(), int(std::lround(std::max(1.0, *wrapWidth) * PANGO_SCALE)));
        pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
    }
    return l;
}

}  // namespace platform::display

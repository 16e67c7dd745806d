#pragma once

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace kel::test {

// Texts drawn faint on purpose, by the name of the text's node or of one of its parents, with why.
inline const std::map<std::string, std::string>& faintTexts() {
    static const std::map<std::string, std::string> list = {
        {"ViewHome.quit", "the home's quit cross is drawn at opacity 0.4, out of the way of the two entry buttons"},
    };
    return list;
}

// What covers the texts under it on purpose, by node name (or class, for a node without a name),
// with why: the texts it covers are not to be read.
inline const std::map<std::string, std::string>& dimmingVeils() {
    static const std::map<std::string, std::string> list = {
        {"ViewLock", "a screen locked under a window is veiled so that only the window reads"},
        {"WindowMobilePop", "a pop-over lies over the controls beside the one it points at, until it closes"},
        {"console", "the debug console is drawn over the screen it reports on"},
    };
    return list;
}

namespace contrast_detail {

// WCAG 2.1 relative luminance of a 0xRRGGBB colour, and the contrast ratio of two colours.
inline double luminance(std::uint32_t rgb) {
    auto lin = [](std::uint32_t v) {
        const double c = double(v & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin(rgb >> 8) + 0.0722 * lin(rgb);
}

inline double ratio(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Text {
    platform::display::TextField* field;
    std::uint32_t color;
    bool large;
    std::string faint;  // the listed name it falls under
    std::size_t order;  // in drawing order
};

struct Veil {
    platform::display::DisplayObject* node;
    std::size_t order;
    std::vector<bool> covers;  // the frame's pixels it changes
};

// The listed name a text falls under, or "inactive" for a control switched off (it takes no
// pointer and is drawn translucent), which WCAG exempts.
inline std::string listedName(const platform::display::DisplayObject& node) {
    for (const platform::display::DisplayObject* n = &node; n; n = n->parent()) {
        if (!n->name().empty() && faintTexts().count(n->name())) return n->name();
        if (!n->mouseEnabled() && n->alpha() < 1) return "inactive";
    }
    return {};
}

// A node as a failure names it: its name, else its class.
inline std::string label(const platform::display::DisplayObject& n) {
    if (!n.name().empty()) return n.name();
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(n).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(n).name();
    std::free(name);
    if (auto colons = out.rfind("::"); colons != std::string::npos) out = out.substr(colons + 2);
    return out;
}

inline void collect(platform::display::DisplayObject& node, std::vector<Text>& out, std::vector<Veil>& veils,
                    std::size_t& order) {
    if (!node.visible() || node.alpha() <= 0 || node.maskOwner()) return;
    ++order;
    if (dimmingVeils().count(label(node))) veils.push_back({&node, order, {}});
    if (auto* field = dynamic_cast<platform::display::TextField*>(&node)) {
        const bool prompt = field->text().empty();
        const std::string shown = prompt ? field->prompt() : field->text();
        if (shown.find_first_not_of(" \t\r\n") == std::string::npos) return;
        const auto format = field->defaultTextFormat().merged(field->getTextFormat());
        const std::uint32_t color = prompt ? field->promptColor() : format.color.value_or(0);
        const auto m = field->concatenatedMatrix();
        const double px = format.size.value_or(12) * std::hypot(m.c, m.d);
        const bool large = px >= 24 || (format.bold.value_or(false) && px >= 18.66);
        out.push_back({field, color & 0xFFFFFF, large, listedName(*field), order});
    }
    if (const auto* children = node.childList())
        for (const auto& child : *children) collect(*child, out, veils, order);
}

// The frame as the stage draws it now (through its caches, as a user sees it).
inline std::unique_ptr<platform::display::BitmapData> draw(platform::display::Stage& stage) {
    stage.render();
    return stage.frame().clone();
}

inline int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// The most common colour of a box, its background when it paints one.
inline std::uint32_t commonColor(const platform::display::BitmapData& frame, int x0, int y0, int x1, int y1) {
    std::map<std::uint32_t, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++counts[frame.getPixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// A text's box in frame pixels, clipped to the frame.
struct Box {
    int x0, y0, x1, y1;
    [[nodiscard]] bool empty() const { return x0 >= x1 || y0 >= y1; }
    [[nodiscard]] bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

inline Box frameBox(platform::display::Stage& stage, const platform::display::DisplayObject& node, int w, int h) {
    const double s = stage.contentsScaleFactor();
    const auto b = node.getBounds(stage);
    return {std::max(0, int(std::floor(b.x * s))), std::max(0, int(std::floor(b.y * s))),
            std::min(w, int(std::ceil((b.x + b.width) * s))), std::min(h, int(std::ceil((b.y + b.height) * s)))};
}

// Texts in rounds whose boxes do not overlap: each round is hidden and inked alone, so that the
// pixels a text changes are its own.
inline std::vector<std::vector<std::size_t>> rounds(const std::vector<Box>& boxes) {
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto fits = [&](const std::vector<std::size_t>& round) {
            return std::none_of(round.begin(), round.end(), [&](std::size_t j) { return boxes[i].overlaps(boxes[j]); });
        };
        auto round = std::find_if(out.begin(), out.end(), fits);
        if (round == out.end()) out.emplace_back(1, i);
        else round->push_back(i);
    }
    return out;
}

inline std::string failure(const Text& t, platform::display::Stage& stage, double r, double needed) {
    std::string path;
    int depth = 0;
    for (const platform::display::DisplayObject* n = t.field; n && !n->isStage() && depth < 5; n = n->parent(), ++depth)
        path = label(*n) + (path.empty() ? "" : " > " + path);
    std::string text = t.field->text().empty() ? t.field->prompt() : t.field->text();
    if (text.size() > 40) text = text.substr(0, 40) + "…";
    const auto box = t.field->getBounds(stage);
    std::ostringstream out;
    out << "\n  text \"" << text << "\" (" << path << ") at (" << box.x << ", " << box.y
        << "): " << std::round(r * 100) / 100 << ":1, needs " << needed << ":1";
    return out.str();
}

}  // namespace contrast_detail

// Every visible text of the stage against what is drawn behind it (WCAG 2.1): at least 4.5:1,
// 3:1 for large text (24 px, or 18.66 px bold), texts of faintTexts() and what a veil of
// dimmingVeils() drawn after a text covers of it aside. The text's colour as drawn is its box filled with that colour (its
// opacity, tint and whatever lies over it applied); what is behind is the frame without the text
// (for a field that paints its own background, the box's most common colour). Both are compared
// on the pixels the glyphs change (none for a text wholly covered), and the text's ratio is the
// lowest decile of theirs, so that a stray pixel of art does not decide it. `frameName` names the
// frame in a failure.
inline ::testing::AssertionResult textsReadable(platform::display::Stage& stage, const std::string& frameName) {
    using namespace contrast_detail;
    stage.render();
    std::vector<Text> texts;
    std::vector<Veil> veils;
    std::size_t order = 0;
    collect(stage, texts, veils, order);
    if (texts.empty()) return ::testing::AssertionSuccess();
    const auto drawn = draw(stage);
    const int w = drawn->width(), h = drawn->height();
    std::vector<Box> boxes;
    for (const Text& t : texts) boxes.push_back(frameBox(stage, *t.field, w, h));
    // What each veil covers: the pixels it changes at all. A text drawn before a veil is not
    // measured there, nor at all when the veil covers the middle of what shows of it.
    for (Veil& v : veils) {
        v.node->setVisible(false);
        const auto bare = draw(stage);
        v.node->setVisible(true);
        v.covers.resize(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v.covers[std::size_t(y) * std::size_t(w) + std::size_t(x)] = drawn->getPixel(x, y) != bare->getPixel(x, y);
    }
    // Listed texts, texts out of the frame and veiled texts are left out.
    std::vector<std::size_t> measured;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Box& b = boxes[i];
        if (!texts[i].faint.empty() || b.empty()) continue;
        const std::size_t middle = std::size_t((b.y0 + b.y1) / 2) * std::size_t(w) + std::size_t((b.x0 + b.x1) / 2);
        if (std::none_of(veils.begin(), veils.end(),
                         [&](const Veil& v) { return v.order > texts[i].order && v.covers[middle]; }))
            measured.push_back(i);
    }
    std::vector<Box> measuredBoxes;
    for (std::size_t i : measured) measuredBoxes.push_back(boxes[i]);

    std::ostringstream failures;
    for (const auto& round : rounds(measuredBoxes)) {
        for (std::size_t k : round)
            if (!texts[measured[k]].field->background()) texts[measured[k]].field->setVisible(false);
        const auto behind = draw(stage);
        struct Kept {
            bool background;
            std::uint32_t color;
        };
        std::vector<Kept> kept;
        for (std::size_t k : round) {
            auto* field = texts[measured[k]].field;
            kept.push_back({field->background(), field->backgroundColor()});
            field->setVisible(true);
            field->setBackground(true);
            field->setBackgroundColor(texts[measured[k]].color);
        }
        const auto inked = draw(stage);
        for (std::size_t n = 0; n < round.size(); ++n) {
            auto* field = texts[measured[round[n]]].field;
            field->setBackgroundColor(kept[n].color);
            field->setBackground(kept[n].background);
        }

        for (std::size_t n = 0; n < round.size(); ++n) {
            const Text& t = texts[measured[round[n]]];
            const Box& b = measuredBoxes[round[n]];
            const bool own = kept[n].background;
            const std::uint32_t ownBehind = own ? commonColor(*drawn, b.x0, b.y0, b.x1, b.y1) : 0;
            std::vector<double> ratios;
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x) {
                    const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
                    if (std::any_of(veils.begin(), veils.end(),
                                    [&](const Veil& v) { return v.order > t.order && v.covers[at]; }))
                        continue;
                    const std::uint32_t back = own ? ownBehind : behind->getPixel(x, y);
                    if (distance(drawn->getPixel(x, y), back) < 3) continue;
                    ratios.push_back(ratio(inked->getPixel(x, y), back));
                }
            if (ratios.empty()) continue;  // nothing of it shows (covered, veiled, or in its background's colour)
            std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 10), ratios.end());
            const double r = ratios[ratios.size() / 10];
            const double needed = t.large ? 3.0 : 4.5;
            if (r < needed) failures << failure(t, stage, r, needed);
        }
    }
    stage.render();
    const std::string list = failures.str();
    if (list.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "texts that do not read in the frame " << frameName << ":" << list;
}

}  // namespace kel::test

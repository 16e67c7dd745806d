#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/StampAnnotation.h"
#include "core/sync/module/board/StampArtwork.h"
#include "core/sync/module/board/SymbolAnnotation.h"
#include "core/sync/module/board/SymbolArtwork.h"
#include "platform/display/Stage.h"

namespace kel::test {

namespace board = core::sync::module::board;

// The three frames of the test badge: one, two and three pips on a shape that takes the tint.
inline std::unique_ptr<board::Symbol> makeBadge() {
    std::vector<board::Artwork::Parts> frames;
    for (const char* n : {"1", "2", "3"})
        frames.push_back({{"color", std::string("SymbolBadge") + n + ".color.svg"},
                          {"art", std::string("SymbolBadge") + n + ".svg"}});
    return std::make_unique<board::SymbolArtwork>(std::move(frames));
}

inline std::shared_ptr<const board::SymbolType> badgeType(std::int32_t regX = 0, std::int32_t regY = 24) {
    return std::make_shared<board::SymbolType>("badge", makeBadge, true, regX, regY,
                                               std::vector<std::string>{"one", "two", "three"});
}

// A page of the given colour with one holder on it, and the session's stamp types and the test
// badge registered.
class Page : public ::testing::Test {
protected:
    explicit Page(int width = 160, int height = 120, std::uint32_t color = 0xFFFFFF) : stage(width, height, color) {
        board::StampArtwork::registerStampTypes();
        board::SymbolAnnotation::addSymbolType(badgeType());
        holder = &stage.addChild(std::make_unique<board::AnnotationHolder>());
    }
    ~Page() override {
        board::StampAnnotation::removeAllStampTypes();
        board::SymbolAnnotation::removeAllSymbolTypes();
    }

    // Drawn and placed as a container would.
    void drawn(const board::Annotation& a) {
        ASSERT_TRUE(a.drawInto(*holder));
        a.applyAppearence(*holder);
    }

    platform::display::Stage stage;
    board::AnnotationHolder* holder;
};

}  // namespace kel::test

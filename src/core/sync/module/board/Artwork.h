#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

namespace core::sync::module::board {

// Board artwork made of SVG files of the package (assets/board/), in named parts: each part is
// one file shown by a child of that name, placed by the file's own origin, so that the artwork
// sits on the board by that point. The part that takes a tint is named "color".
class Artwork {
public:
    static constexpr std::string_view TINT_PART = "color";
    // The tint that gives back the artwork's own colours.
    static constexpr std::int32_t COLOR_NATURAL = -1;

    struct Part {
        std::string name;
        std::string file;  // under assets/board/
    };
    using Parts = std::vector<Part>;

    Artwork() = delete;

    // The file's path in the package.
    [[nodiscard]] static std::string path(std::string_view file);
    // One child per part, the first at the bottom.
    static void addParts(platform::display::Sprite& artwork, const Parts& parts);
    // Each part's child shows the part's file.
    static void showParts(platform::display::Sprite& artwork, const Parts& parts);
    // The target's red, green and blue become the colour's, its transparency stays; COLOR_NATURAL
    // gives the target its own colours back.
    static void tint(platform::display::DisplayObject& target, std::int32_t color);
};

}  // namespace core::sync::module::board

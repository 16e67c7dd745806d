#pragma once

#include <memory>
#include <string>

#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "platform/input/MouseEvent.h"

namespace kel::test {

// A row drawn as a rectangle of its size that fires "itemPressed" at a press and "itemSelected"
// at a click, and counts what its list asks of it.
class TestRow : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    TestRow(std::string id, double width, double height) : ScrollListItemBaseRenderer(std::move(id)) {
        graphics().beginFill(0x336699);
        graphics().drawRect(0, 0, width, height);
        graphics().endFill();
        using base::ui::mobile::lists::ScrollListItemEvent;
        _lifetime += subscribe(platform::input::MouseEvent::MOUSE_DOWN, [this] {
            ScrollListItemEvent e(ScrollListItemEvent::ITEM_PRESS, this);
            (void)fire(e);
        });
        _lifetime += subscribe(platform::input::MouseEvent::CLICK, [this] {
            ScrollListItemEvent e(ScrollListItemEvent::ITEM_SELECTED, this);
            (void)fire(e);
        });
    }
    void unselectItem() override {
        ++unselected;
        ScrollListItemBaseRenderer::unselectItem();
    }
    void unload() override {
        ++unloads;
        ScrollListItemBaseRenderer::unload();
    }

    int unselected = 0;
    int unloads = 0;
};

// Skins drawn in one colour at a size of their own, which setSize then stretches.
template <std::uint32_t Color, int W = 10, int H = 10>
class SizedSkin : public base::ui::UISprite {
public:
    SizedSkin() {
        graphics().beginFill(Color);
        graphics().drawRect(0, 0, W, H);
        graphics().endFill();
    }
};
using RowSkin = SizedSkin<0x2B3A4A>;
using RowSelectedSkin = SizedSkin<0x3D7EC6>;
using BoxSkin = SizedSkin<0x44505F>;
using BoxOpenSkin = SizedSkin<0x2D4F73>;
// An arrow twice as high as wide.
using ArrowSkin = SizedSkin<0xFFCC00, 15, 30>;
using ArrowOpenSkin = SizedSkin<0xFF9900, 15, 30>;
using WindowSkin = SizedSkin<0x101418>;

}  // namespace kel::test

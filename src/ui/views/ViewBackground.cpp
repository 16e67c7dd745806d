/*
 * Keeps one artwork sprite at the bottom of its children and, for the content look, an overlay
 * above it, and fits both to the stage. A change of look swaps the sprites and then lays them out;
 * once on the stage, a resize lays them out again. The registration made in the constructor is
 * withdrawn on unload.
 */
#include "ui/views/ViewBackground.h"

#include <algorithm>
#include <memory>

#include "IShell.h"
#include "base/doc/Doc.h"
#include "base/stageVideo/StageVideoManager.h"
#include "platform/display/Stage.h"
#include "ui/views/BackgroundArtwork.h"

namespace ui::views {

using base::geom::Size;

ViewBackground::ViewBackground() {
    if (auto* shell = IShell::current()) {
        shell->stageVideoManager().registerBackground(*this);
        _registered = true;
    }
    changeTo(HOME);
    _lifetime += subscribe(ADDED_TO_STAGE, [this] { follow(); });
}

ViewBackground::~ViewBackground() = default;

void ViewBackground::follow() {
    if (auto* s = stage()) {
        _lifetime += s->subscribe(platform::display::Stage::RESIZE, [this] { layout(); });
        layout();
    }
}

void ViewBackground::changeTo(std::string_view type, bool displayOverlay) {
    if (_type && *_type == type && displayOverlay == _overlayRequested) return;
    if (!_type || *_type != type) {
        drop(_artwork);
        std::unique_ptr<base::ui::UISprite> art;
        if (type == LIST)
            art = std::make_unique<BackgroundList>();
        else if (type == HOME)
            art = std::make_unique<BackgroundHome>();
        else
            art = std::make_unique<BackgroundDetails>();
        // Index 0 puts the new artwork under an overlay that is still there from the former look.
        _artwork = &addChildAt(std::move(art), 0);
    }
    _type = std::string(type);
    if (displayOverlay != _overlayRequested) {
        drop(_overlay);
        _overlayRequested = displayOverlay;
    }
    // The request is kept even when the look can't show it: "Home" with true builds nothing, and
    // "Content" with true afterwards builds the overlay.
    const bool wantOverlay = _overlayRequested && *_type == CONTENT;
    if (wantOverlay && !_overlay) _overlay = &addChild(std::make_unique<BackgroundDetailsOverlay>());
    if (!wantOverlay) drop(_overlay);
    layout();
}

void ViewBackground::drop(base::ui::UISprite*& sprite) {
    if (!sprite) return;
    base::ui::UISprite* gone = sprite;
    // Cleared before the unload, so that code run by it no longer finds the sprite.
    sprite = nullptr;
    gone->unload();
    (void)removeChild(*gone);
}

Size ViewBackground::naturalSize(const base::ui::UISprite& sprite) {
    // The measured width includes the scale: 800 at scale 2 gives 400. Without this division,
    // repeated layouts would compound the scale. A zero scale gives 0.
    const double sx = sprite.scaleX(), sy = sprite.scaleY();
    return Size(sx != 0 ? sprite.width() / sx : 0, sy != 0 ? sprite.height() / sy : 0);
}

Size ViewBackground::coverSize(const Size& natural, const Size& stage) {
    Size s = natural.copy(true);
    s.fillIn(stage);
    return s;
}

platform::display::Point ViewBackground::centred(const Size& size, const Size& stage) {
    // Negative when the sprite is larger: 1200 on a stage of 1000 gives -100.
    return {(stage.width() - size.width()) / 2, (stage.height() - size.height()) / 2};
}

Size ViewBackground::stageSize() const {
    if (auto* doc = base::doc::Doc::top()) return doc->stageSize();
    if (auto* s = stage()) return Size(s->stageWidth(), s->stageHeight());
    return Size();
}

void ViewBackground::layout() {
    // Drawn from the vectors while it moves, from the cache afterwards.
    setCacheAsBitmap(false);
    const Size stage = stageSize();
    if (_artwork) {
        const Size cover = coverSize(naturalSize(*_artwork), stage);
        _artwork->setScale(cover.scale);
        const auto at = centred(cover, stage);
        _artwork->setX(at.x);
        _artwork->setY(at.y);
    }
    if (_overlay) {
        const auto at = centred(naturalSize(*_overlay), stage);
        _overlay->setX(at.x);
        _overlay->setY(at.y);
    }
    setCacheAsBitmap(true);
}

void ViewBackground::unload() {
    if (_registered)
        if (auto* shell = IShell::current()) shell->stageVideoManager().unregisterBackground(*this);
    // Cleared so that a second unload doesn't unregister again.
    _registered = false;
    UISprite::unload();
}

}  // namespace ui::views

#pragma once

#include <memory>
#include <string>

#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/PictureFetchQueue.h"
#include "base/ui/UISprite.h"
#include "platform/display/Loader.h"

namespace base::ui {

// A picture fetched from an address (a user's photo) shown in a box of fixed size: a progress
// icon while it comes (over the default picture, or alone), the default picture when there is
// no address or the picture cannot be had, and a frame one pixel larger than what it frames.
// Whatever it shows is fitted by one rule: the side with the smaller slack in pixels takes the
// box's size, the other keeps the proportions (so it may overflow the box by less than the
// difference of the box's sides). "complete" tells that the final picture, or the default one
// after a failure, is in place.
//
// Fetches wait their turn in the PictureFetchQueue. A new load, an empty address or unload()
// drops the fetch under way, whose answer is then never shown.
class PictureLoader : public UISprite {
public:
    static constexpr const char* COMPLETE = "complete";

    PictureLoader(std::string url, const geom::Size& dimension, GraphicClass defaultImageClass = {},
                  GraphicClass progressIconClass = {}, GraphicClass strokeClass = {},
                  bool showDefaultImageWhileLoading = true);
    ~PictureLoader() override;

    // The classes and the flag replace the previous ones.
    void load(std::string url, GraphicClass defaultImageClass = {}, GraphicClass progressIconClass = {},
              GraphicClass strokeClass = {}, bool showDefaultImageWhileLoading = true);

    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] const geom::Size& dimension() const { return _dimension; }

    // What is shown, or none: the loaded picture (the loader node), the default picture, the
    // progress icon and the frame.
    [[nodiscard]] platform::display::Loader* picture() const { return shownOrNull(_loader.get()); }
    [[nodiscard]] UISprite* defaultImage() const { return shownOrNull(_defaultImage.get()); }
    [[nodiscard]] UISprite* progressIcon() const { return shownOrNull(_progressIcon.get()); }
    [[nodiscard]] UISprite* stroke() const { return shownOrNull(_stroke.get()); }

    void unload() override;

    // Fits an item into the box by the pixel-slack rule, from its unscaled size.
    static void fit(platform::display::DisplayObject& item, const geom::Size& box);

private:
    // Children are kept while off the display, so that each instance is reused.
    template <class T>
    struct Part {
        T* node = nullptr;
        std::unique_ptr<T> spare;
        [[nodiscard]] T* get() const { return node; }
        explicit operator bool() const { return node != nullptr; }
    };
    template <class T>
    void show(Part<T>& part);
    template <class T>
    void hide(Part<T>& part);
    template <class T>
    void drop(Part<T>& part);
    template <class T>
    T* shownOrNull(T* node) const {
        return node && node->parent() == this ? node : nullptr;
    }

    void showProgressIcon();
    void hideProgressIcon() { hide(_progressIcon); }
    void showDefaultImage();
    void hideDefaultImage() { hide(_defaultImage); }
    void showStroke();
    void hideStroke() { hide(_stroke); }
    void startLoad();
    void stopLoad();
    void _completeHandler();
    void _loadingErrorHandler();

    std::string _url;
    geom::Size _dimension;
    GraphicClass _defaultImageClass;
    GraphicClass _progressIconClass;
    GraphicClass _strokeClass;
    bool _showDefaultImageWhileLoading = true;
    Part<UISprite> _defaultImage;
    Part<UISprite> _progressIcon;
    Part<UISprite> _stroke;
    Part<platform::display::Loader> _loader;
    PictureFetchQueue::Slot _slot;
    log::ConsoleChannelORU c{"PictureLoader"};
};

}  // namespace base::ui

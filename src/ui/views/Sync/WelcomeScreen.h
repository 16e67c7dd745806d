#pragma once

#include <memory>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISpriteRect.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/http/HttpRequest.h"
#include "ui/views/UIModule.h"

namespace base::local {
class ILocalCache;
}
namespace base::xml {
class TextsXML;
}
namespace core::sync::module::documents {
class DocumentLoader;
}

namespace ui::views::Sync {

// Sizes in plain pixels, text sizes in design points.
struct WelcomeScreenStyle {
    std::uint32_t bandColor = 0xFFFFFF;
    double bandAlpha = 0.8;
    // Of the screen's height, or of the picture's shown height when that is shorter.
    double bandRatio = 0.3333;
    double titleSize = 20;  // design points
    std::uint32_t titleColor = 0x175E8F;
    double promptSize = 15;  // design points
    std::uint32_t promptColor = 0x000000;
    // Of the screen's width.
    double textWidthRatio = 0.8;
    double textLeft = 25;
    double textBottom = 25;
    double titleGap = 6;
    // The picture's scale follows the screen's height between these.
    double scaledAbove = 744;
    double lowHeight = 558, highHeight = 855;
    double lowScale = 0.66, highScale = 1;
    double referenceWidth = 1000;
};

// What fills the document area while nothing is shared and the activity has a welcome image:
// the picture, and over its lower part a translucent band with a title and a prompt. Band and
// texts show at once; the picture joins them when its download (through the run's file cache)
// has been decoded, and never when it fails.
//
// A picture 744 pixels wide or less keeps its natural size; a wider one is scaled
// with the screen's height between 558 and 855 pixels (0.66 to 1), and on screens narrower
// than 1000 pixels at that scale it is shifted right of centre by half the missing width.
class WelcomeScreen : public UIModule {
public:
    static constexpr WelcomeScreenStyle kStyle{};

    // `sessionServer` is where the session headers may go (see DocumentLoader); without texts the
    // title and the prompt stay empty.
    WelcomeScreen(const base::geom::Size& size, platform::http::HttpRequest imageRequest,
                  base::local::ILocalCache* fileCache, const std::string& sessionServer, base::xml::TextsXML* texts);
    ~WelcomeScreen() override;

    [[nodiscard]] const std::string& imageURL() const { return _imageURL; }

    using UIModule::setSize;
    void setSize(double width, double height) override;
    void unload() override;

    // The picture's scale for an image of that natural width on a screen of that height.
    [[nodiscard]] static double imageScale(double naturalWidth, double screenHeight);

    // The decoded picture, none until it arrived.
    [[nodiscard]] platform::display::DisplayObject* image() const { return _image; }
    [[nodiscard]] base::ui::UISpriteRect* band() const { return _band; }
    [[nodiscard]] platform::display::TextField* title() const { return _title; }
    [[nodiscard]] platform::display::TextField* prompt() const { return _prompt; }

private:
    void _completeHandler();
    void _loadingErrorHandler();
    void _redraw();

    std::string _imageURL;
    std::unique_ptr<core::sync::module::documents::DocumentLoader> _loaderOwned;
    core::sync::module::documents::DocumentLoader* _loader = nullptr;
    platform::display::DisplayObject* _image = nullptr;
    platform::display::Shape* _clip = nullptr;
    base::ui::UISpriteRect* _band = nullptr;
    platform::display::TextField* _title = nullptr;
    platform::display::TextField* _prompt = nullptr;
    base::log::ConsoleChannelORU _log{"WelcomeScreen"};
};

}  // namespace ui::views::Sync

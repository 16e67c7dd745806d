#include "gallery/Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "base/app/App.h"
#include "base/ui/Button.h"
#include "base/utils/URLHelper.h"
#include "base/ui/ButtonIcon.h"
#include "base/ui/ButtonToggleGroup.h"
#include "base/ui/Notification.h"
#include "base/ui/NotificationPicture.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "base/ui/mediaPlayer/MediaPlayerIcons.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/ButtonMobileBack.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/views/View.h"
#include "base/ui/views/ViewsChangerSlide.h"
#include "gallery/GalleryArtwork.h"
#include "gallery/Posed.h"
#include "gallery/ActivitiesPage.h"
#include "gallery/ListsPage.h"
#include "gallery/WidgetsPage.h"
#include "platform/host/Host.h"
#include "base/xml/TextsXML.h"
#include "ui/windows/WindowTexts.h"
#include "gallery/WindowsPage.h"
#include "kel-sim/KelSim.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/tween/Tweener.h"

namespace kel::gallery {

using base::ui::Button;
using base::ui::EButtonState;
using base::ui::GraphicClass;
using base::ui::Styles;
using base::ui::mobile::TextFormatMobile;
using base::ui::views::View;
using base::ui::views::ViewClass;
using base::ui::views::Views;
using base::ui::views::ViewSettingsPtr;
using platform::display::Sprite;
using platform::display::Stage;
using platform::display::TextField;

namespace {

double scale() { return base::app::App::nativeScale(); }

TextField& caption(Sprite& parent, const std::string& text, double x, double y, std::uint32_t color = 0x44505F) {
    auto& t = parent.addChild(std::make_unique<TextField>());
    t.setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_TITLES, 11, color, true));
    t.setAutoSize(platform::display::TextFieldAutoSize::Left);
    t.setText(text);
    t.move(x, y);
    return t;
}

Styles lookStyles(bool mobile) {
    Styles s{{"selectedUpSkin", GraphicClass::of<SelectedSkin>()},
             {"emphasizedUpSkin", GraphicClass::of<EmphasizedSkin>()}};
    if (mobile) {
        s.emplace_back("textFormat", platform::display::TextFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 13, 0x1B2430)));
        platform::display::TextFormat bold = TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 13, 0x1B2430, true);
        s.emplace_back("emphasizedTextFormat", bold);
    }
    return s;
}

// One row per kind of button, one column per look: up, over, down, selected, emphasized, disabled.
class ButtonsPage : public View {
public:
    ButtonsPage(Views& manager, const std::string& id, ViewSettingsPtr settings) : View(manager, id, std::move(settings)) {
        const double s = scale(), margin = 12 * s, w = width() - 2 * margin;
        const double cell = w / 6, bw = std::min(cell - 8 * s, 120 * s), bh = 30 * s;
        const char* looks[] = {"up", "over", "down", "selected", "strong", "disabled"};
        double y = margin;
        auto row = [&](const std::string& title, auto make) {
            caption(*this, title, margin, y);
            y += 16 * s;
            for (int i = 0; i < 6; ++i) {
                Button& b = make(i);
                b.setSize(bw, bh);
                b.move(margin + i * cell, y);
            }
            y += bh + 10 * s;
        };
        auto posed = [&](auto& b, int i) -> Button& {
            if (i == 1) b.pose(EButtonState::OVER);
            if (i == 2) b.pose(EButtonState::DOWN);
            if (i == 3) b.setSelected(true);
            if (i == 4) b.setEmphasized(true);
            if (i == 5) b.setEnabled(false);
            return b;
        };
        row("Button", [&](int i) -> Button& {
            auto& b = addChild(std::make_unique<Posed<Button>>(looks[i], lookStyles(false), true, i == 3));
            return posed(b, i);
        });
        row("ButtonMobile", [&](int i) -> Button& {
            auto& b = addChild(std::make_unique<Posed<base::ui::mobile::ButtonMobile>>(looks[i], lookStyles(true), true, i == 3));
            return posed(b, i);
        });
        row("ButtonMobile with an icon", [&](int i) -> Button& {
            Styles st = lookStyles(true);
            st.emplace_back("icon", GraphicClass::of<StarIcon>());
            auto& b = addChild(std::make_unique<Posed<base::ui::mobile::ButtonMobile>>(looks[i], std::move(st), true, i == 3));
            return posed(b, i);
        });
        row("ButtonIcon", [&](int i) -> Button& {
            auto& b = addChild(std::make_unique<Posed<base::ui::ButtonIcon>>(i == 3));
            Styles st = lookStyles(false);
            st.emplace_back("icon", GraphicClass::of<StarIcon>());
            if (i == 4) st.emplace_back("decoration", GraphicClass::of<BadgeDecoration>());
            if (i == 4) st.emplace_back("decorationPosition", std::string("right"));
            b.setStyles(st);
            return posed(b, i);
        });
        caption(*this, "ButtonMobileBack", margin, y);
        y += 16 * s;
        auto& back = addChild(std::make_unique<base::ui::mobile::ButtonMobileBack>(
            false, "Back", GraphicClass::of<BackSkin>(), GraphicClass::of<BackOverSkin>()));
        back.move(margin, y);
        auto& forward = addChild(std::make_unique<base::ui::mobile::ButtonMobileBack>(
            true, "Next", GraphicClass(), GraphicClass(), GraphicClass::of<ForwardSkin>(), GraphicClass::of<ForwardOverSkin>()));
        forward.move(margin + cell, y);
        auto& group = _group;
        for (int i = 0; i < 3; ++i) {
            const char* names[] = {"Day", "Week", "Month"};
            auto& tab = addChild(std::make_unique<base::ui::mobile::ButtonMobile>(names[i], lookStyles(true), true, true, i == 1));
            tab.setToggleGroup(&group);
            tab.setSize(bw * 0.8, bh);
            tab.move(margin + (2 + i * 0.8) * cell, y);
        }
    }

private:
    base::ui::ButtonToggleGroup _group;
};

void showToast(const std::string& html, bool withIcon, bool priority = true, std::optional<std::string> id = {}) {
    base::ui::Notification::show(html, withIcon ? GraphicClass::of<WarningIcon>() : GraphicClass(), nullptr, {},
                                 priority, std::move(id));
}

// The toast as the main object sets it up, showing a message with an icon, and buttons that
// show a long message and zoom levels without priority. The toast lives on the stage, above the
// screen area.
class ToastPage : public View {
public:
    ToastPage(Views& manager, const std::string& id, ViewSettingsPtr settings) : View(manager, id, std::move(settings)) {
        Stage& stage = *manager.stage();
        const double s = scale();
        stage.setColor(0xDDE3EA);
        caption(*this, "Notification", 12 * s, 12 * s);
        const char* labels[] = {"Icon", "Long", "Zoom"};
        for (int i = 0; i < 3; ++i) {
            auto& b = addChild(std::make_unique<base::ui::mobile::ButtonMobile>(labels[i], lookStyles(true)));
            b.setSize(100 * s, 30 * s);
            b.move(12 * s + i * 110 * s, 32 * s);
            _lifetime += b.subscribe(base::ui::ButtonEvent::CLICK, [i, this] {
                if (i == 0) showToast("<b>Recording</b> started", true);
                if (i == 1)
                    showToast("A message longer than the toast may be wide goes on over several lines instead of "
                              "being cut at the right edge of the toast, as this one does.",
                              false);
                if (i == 2) showToast(std::to_string(100 + 25 * (++_zoom % 8)) + "%", false, false, "docZoom");
            });
        }
        base::ui::Notification::init(stage);
        placeToast(stage);
        showToast("<b>Recording</b> started", true);
        // The page opens on the toast as it shows once faded in.
        platform::tween::Tweener::get().finishAll();
    }

private:
    int _zoom = 0;
};

// A grid under a touch surface: drags pan it, pinches and double taps zoom it, and the zoom
// shows in the toast ("150%", or "auto" while fitted).
class TouchPage : public View {
public:
    TouchPage(Views& manager, const std::string& id, ViewSettingsPtr settings) : View(manager, id, std::move(settings)) {
        Stage& stage = *manager.stage();
        stage.setColor(0xDDE3EA);
        _area.set(stage.stageWidth(), stage.stageHeight());
        _content = &addChild(std::make_unique<GridContent>(480, 320));
        _surface = &addChild(std::make_unique<base::ui::TouchSurface>(_area));
        base::ui::Notification::init(stage);
        placeToast(stage);
        for (auto type : {base::ui::TouchSurfaceEvent::DRAG, base::ui::TouchSurfaceEvent::ZOOM,
                          base::ui::TouchSurfaceEvent::QUICK_ZOOM})
            _lifetime += _surface->subscribe(type, [this, type] {
                apply();
                if (type != base::ui::TouchSurfaceEvent::DRAG) showZoom();
            });
        apply();
    }

private:
    void apply() {
        const auto& o = _surface->offset();
        const double fit = 0.9 * std::min(_area.width() / 480, _area.height() / 320);
        const double k = o.scaleFixed ? o.scale() : fit * o.scale();
        _content->setScale(k);
        _content->move((_area.width() - 480 * k) / 2 + o.x, (_area.height() - 320 * k) / 2 + o.y);
    }
    void showZoom() {
        const auto& o = _surface->offset();
        showToast(o.scaleFixed ? std::to_string(int(std::lround(o.scale() * 100))) + "%" : "auto", false, false,
                  "docZoom");
    }

    base::geom::Size _area;
    GridContent* _content = nullptr;
    base::ui::TouchSurface* _surface = nullptr;
};

// The simulated back end of the pages that fetch pictures and clips, started once.
kelsim::KelSim& simulator() {
    static std::unique_ptr<kelsim::KelSim> sim = [] {
        auto s = std::make_unique<kelsim::KelSim>();
        std::string error;
        if (!s->start(&error)) std::fprintf(stderr, "kel-gallery: kel-sim: %s\n", error.c_str());
        return s;
    }();
    return *sim;
}

std::string photo(const std::string& id) {
    return simulator().url() + "/application/downloadfile.aspx?filePathEncPhoto=" + base::utils::URLHelper::escapeText(id);
}

// The clips of kel-sim fetched by address: a video with its bar near the bottom (a double tap
// on the picture maximises it) and a sound with its bar alone.
class MediaPage : public View {
public:
    MediaPage(Views& manager, const std::string& id, ViewSettingsPtr settings) : View(manager, id, std::move(settings)) {
        Stage& stage = *manager.stage();
        const double s = scale(), margin = 12 * s;
        stage.setColor(0x2B323B);
        caption(*this, "MediaPlayer: video", margin, margin, 0xFFFFFF);
        const double w = stage.stageWidth() - 2 * margin, h = (stage.stageHeight() - 5 * margin) * 0.7;
        auto& video = addChild(std::make_unique<base::ui::mediaPlayer::MediaPlayer>(base::geom::Size(w, h), nullptr,
                                                                                  viewerStyles(), true));
        video.move(margin, margin + 18 * s);
        video.playMedia(base::ui::mediaPlayer::MediaPlayerElement(simulator().clipUrl("clip.mp4"),
                                                                  base::ui::mediaPlayer::EMediaPlayerElementType::VIDEO,
                                                                  3, base::geom::Size(160 * 2 * s, 120 * 2 * s)),
                        true);
        const double y = video.y() + h + margin;
        caption(*this, "MediaPlayer: sound", margin, y, 0xFFFFFF);
        auto& sound = addChild(std::make_unique<base::ui::mediaPlayer::MediaPlayer>(
            base::geom::Size(w, stage.stageHeight() - y - 18 * s - margin), nullptr, viewerStyles(), true));
        sound.move(margin, y + 18 * s);
        sound.playMedia(base::ui::mediaPlayer::MediaPlayerElement(simulator().clipUrl("tone.mp3"),
                                                                  base::ui::mediaPlayer::EMediaPlayerElementType::AUDIO, 3),
                        true);
    }
};

// Photos of the seed in framed boxes, a missing one on the default picture, a portrait box, and
// one in the toast.
class PicturesPage : public View {
public:
    PicturesPage(Views& manager, const std::string& id, ViewSettingsPtr settings)
        : View(manager, id, std::move(settings)) {
        Stage& stage = *manager.stage();
        using base::ui::PictureLoader;
        const double s = scale(), margin = 12 * s, box = 46 * s;
        stage.setColor(0xDDE3EA);
        const GraphicClass def = GraphicClass::of<base::ui::IconParticipant>();
        const GraphicClass progress = GraphicClass::of<base::ui::ActivityIndicator>();
        const GraphicClass stroke = GraphicClass::of<base::ui::Stroke>();
        const struct {
            const char* title;
            std::string url;
            base::geom::Size size;
            GraphicClass frame;
        } rows[] = {
            {"Photo", photo("photos/alice 1+a.png"), base::geom::Size(box, box), stroke},
            {"Photo, no frame", photo("photos/bob.png"), base::geom::Size(box, box), GraphicClass()},
            {"Missing photo", photo("photos/nobody.png"), base::geom::Size(box, box), stroke},
            {"No address", "", base::geom::Size(box, box), GraphicClass()},
            {"Portrait box", photo("photos/bob.png"), base::geom::Size(65 * s, 84 * s), stroke},
        };
        double x = margin;
        for (const auto& row : rows) {
            caption(*this, row.title, x, margin);
            auto& p = addChild(std::make_unique<PictureLoader>(row.url, row.size, def, progress, row.frame));
            p.move(x, margin + 18 * s);
            x += std::max(row.size.width(), 90 * s) + margin;
        }
        base::ui::Notification::init(stage);
        placeToast(stage);
        auto inToast = std::make_unique<PictureLoader>(photo("photos/alice 1+a.png"), base::geom::Size(65 * s, 84 * s),
                                                       def, progress);
        base::ui::Notification::show("<b>Alice</b> joined the activity", GraphicClass(),
                                     std::make_unique<base::ui::NotificationPicture>(base::geom::Size(65 * s, 45 * s),
                                                                                     std::move(inToast)));
        platform::tween::Tweener::get().finishAll();
    }
};

// The top-level screen area of the gallery: the application's 0.3 s slide, the stage's size,
// and the left and right keys going to the previous and next page.
class Pages : public Views {
public:
    explicit Pages(Stage& stage)
        : Views(base::geom::Size(stage.stageWidth(), stage.stageHeight()),
                base::ui::views::ViewsChangerClass::of<base::ui::views::ViewsChangerSlide>(),
                std::make_shared<base::ui::views::ViewsChangerSlideSettings>(0.3)) {
        _lifetime += stage.subscribe(Stage::RESIZE, [this, &stage] { setSize(stage.stageWidth(), stage.stageHeight()); });
        _lifetime += stage.subscribe(platform::input::KeyboardEvent::KEY_DOWN, [this](platform::input::KeyboardEvent& e) {
            if (e.keyCode() == platform::input::Keyboard::RIGHT) turn(1);
            if (e.keyCode() == platform::input::Keyboard::LEFT) turn(-1);
        });
    }
    void showPage(std::size_t index, bool goingBack = false) {
        _page = index;
        show(pageClass(pages()[index]), nullptr, pages()[index], goingBack);
    }

private:
    void turn(int step) {
        const std::size_t n = pages().size();
        showPage((_page + n + std::size_t(n + step)) % n, step < 0);
    }
    std::size_t _page = 0;
};

// The root container of the gallery's display, as the main class is the application's.
class GalleryTop : public base::app::App {};

// The English texts of the package, for the labels that app records read.
void registerTexts() {
    if (ui::windows::WindowTexts::texts()) return;
    auto doc = std::make_unique<pugi::xml_document>();
    const std::string path =
        platform::host::Host::get().packageDir() + "/" + base::xml::TextsXML::languageFilePath("en-CA");
    if (!doc->load_file(path.c_str())) return;
    // Kept for the whole run, as the main class keeps its texts.
    static base::xml::TextsXML texts(nullptr, std::move(doc));
    ui::windows::WindowTexts::setTexts(&texts);
}

}  // namespace

void placeToast(const Stage& stage) {
    auto* toast = base::ui::Notification::instance();
    toast->setStyle("position", platform::display::Point{stage.stageWidth() / 2.0, stage.stageHeight() - 60.0});
    toast->setStyle("maxWidth", double(stage.stageWidth() - 60));
}

Styles viewerStyles() {
    using namespace base::ui::mediaPlayer;
    const double s = scale();
    auto format = [](std::uint32_t color, bool bold, platform::display::TextAlign align) {
        platform::display::TextFormat f;
        f.font = "Arial";
        f.size = 12 * scale();
        f.color = color;
        f.bold = bold;
        f.align = align;
        f.leading = 12;
        return f;
    };
    return {{"padding", base::geom::Padding(8 * s)},
            {"progressWidth", 310.0},
            {"eplasedTimeStyle", format(0xFFFFFF, true, platform::display::TextAlign::Left)},
            {"remainingTimeStyle", format(0xFFFFFF, false, platform::display::TextAlign::Right)},
            {"statusStyle", format(0x62C1FF, false, platform::display::TextAlign::Left)},
            {"pauseIcon", GraphicClass::of<IcoMediaPlayerPause>()},
            {"playIcon", GraphicClass::of<IcoMediaPlayerPlay>()},
            {"stopIcon", GraphicClass::of<IcoMediaPlayerStop>()},
            {"maximizeIcon", GraphicClass::of<IcoMediaPlayerMaximize>()},
            {"unMaximizeIcon", GraphicClass::of<IcoMediaPlayerUnMaximize>()}};
}

const std::vector<std::string>& pages() {
    static const std::vector<std::string> names{"buttons", "toast",   "touch", "windows",
                                                "lists",   "widgets", "media", "pictures",
                                                "activities"};
    return names;
}

ViewClass pageClass(std::string_view page) {
    if (page == "buttons") return ViewClass::of<ButtonsPage>();
    if (page == "toast") return ViewClass::of<ToastPage>();
    if (page == "touch") return ViewClass::of<TouchPage>();
    if (page == "windows") return ViewClass::of<WindowsPage>();
    if (page == "lists") return ViewClass::of<ListsPage>();
    if (page == "widgets") return ViewClass::of<WidgetsPage>();
    if (page == "media") return ViewClass::of<MediaPage>();
    if (page == "pictures") return ViewClass::of<PicturesPage>();
    if (page == "activities") return ViewClass::of<ActivitiesPage>();
    return {};
}

void applyAppSettings() {
    base::app::App::settings().clickDelay = 100;
    base::app::App::settings().doubleClickDelay = 600;
}

Views* build(std::string_view page, Stage& stage) {
    const auto& names = pages();
    const auto found = std::find(names.begin(), names.end(), page);
    if (found == names.end()) return nullptr;
    applyAppSettings();
    registerTexts();
    // The application's root container, which text boxes lift over a soft keyboard.
    auto& top = stage.addChild(std::make_unique<GalleryTop>());
    auto& area = top.addChild(std::make_unique<Pages>(stage));
    area.showPage(std::size_t(found - names.begin()));
    return &area;
}

}  // namespace kel::gallery

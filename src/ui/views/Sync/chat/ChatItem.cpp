/*
 * Draws one chat message as a bubble of fixed width, with a header line, wrapped text and a square
 * photo or role icon; sent and received messages mirror each other. The constructor lays
 * everything out once and derives the height from the text. measure() finds that height without
 * building an item, and both rely on layout() and the cached header height so that they agree. A
 * photo is loaded outside the display tree and joins its box when complete.
 */
#include "ui/views/Sync/chat/ChatItem.h"

#include <algorithm>
#include <utility>

#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/mobile/LabelStyle.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUsers.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/TextMeasurer.h"
#include "ui/views/Sync/chat/ChatArtwork.h"

namespace ui::views::Sync::chat {

using base::ui::mobile::LabelStyle;
using platform::display::TextField;

namespace {

bool tablet() { return base::app::App::host().display().isTablet(); }

LabelStyle headerStyle(std::uint32_t color) {
    LabelStyle s;
    s.size = tablet() ? 13 : 11;
    s.color = color;
    s.bold = true;
    return s;
}

LabelStyle messageStyle() {
    LabelStyle s;
    s.size = tablet() ? 14 : 12;
    s.color = 0x000000;
    s.multiline = true;
    s.wordWrap = true;
    return s;
}

std::unique_ptr<TextField> makeHeader(const std::string& name, const std::string& time, std::uint32_t color) {
    auto field = base::ui::mobile::makeLabel(headerStyle(color));
    field->setSelectable(false);
    field->setText(name + " - " + time);
    return field;
}

// Plain text, never mark-up: whatever the sender typed shows as typed.
std::unique_ptr<TextField> makeMessage(const std::string& message) {
    auto field = base::ui::mobile::makeLabel(messageStyle());
    field->setSelectable(false);
    // The width is fixed before the text is set, so that word wrap determines the field's height.
    field->setWidth(ChatItem::kMessageWidth);
    field->setText(message);
    return field;
}

// The formats, the height of the header's one line and a field that lays messages out, made
// again only when the look or the scale changes.
struct Measuring {
    bool tablet = false;
    double scale = 0;
    platform::display::TextFormat message;
    double headerLine = 0;
    std::unique_ptr<TextField> messageField;
};

// The cache is shared by all items and rebuilt when its field is missing or the tablet flag or
// scale differs. measure() calls this before handing messageField to layout(), whose own call then
// finds nothing to rebuild and leaves that field in place.
Measuring& measuring() {
    static Measuring m;
    if (!m.messageField || m.tablet != tablet() || m.scale != base::app::App::nativeScale()) {
        m.tablet = tablet();
        m.scale = base::app::App::nativeScale();
        m.message = messageStyle().format();
        m.headerLine = makeHeader("Ag", "09:05", ChatItem::kSentColor)->textHeight();
        m.messageField = makeMessage("");
    }
    return m;
}

// Box top and bubble height of a message.
struct Layout {
    double boxTop;
    double height;
};

Layout layout(const TextField& message) {
    const double boxTop = ChatItem::kMargin + measuring().headerLine + 8;
    const double bottom = std::max(boxTop + ChatItem::kPhoto, boxTop + message.height());
    return {boxTop, bottom + ChatItem::kMargin};
}

}  // namespace

// Any type other than SENT is treated as RECEIVED. users may be null, in which case a sender
// without a photo gets the participant icon.
ChatItem::ChatItem(std::string senderPhoto, std::uint32_t senderID, const std::string& senderName,
                   const std::string& time, std::uint32_t group, const std::string& message, std::uint32_t type,
                   const core::sync::module::users::IUsers* users)
    : _type(type == SENT ? SENT : RECEIVED), _group(group), _photoURL(std::move(senderPhoto)) {
    const bool sent = _type == SENT;
    std::unique_ptr<base::ui::UISprite> skin;
    if (sent) skin = std::make_unique<ChatBubbleBlueSkin>();
    else skin = std::make_unique<ChatBubbleGreenSkin>();
    // Added first so that it lies behind the other children; its size is set further down, once
    // the text has given the height.
    _skin = &addChild(std::move(skin));

    _header = &addChild(makeHeader(senderName, time, sent ? kSentColor : kReceivedColor));
    _header->setY(kMargin);
    // A received header is aligned to the right edge, so its x depends on the measured text and
    // must be set after the text.
    _header->setX(sent ? kMargin : kWidth - _header->textWidth() - kMargin);

    _message = &addChild(makeMessage(message));
    const Layout l = layout(*_message);
    _message->move(sent ? kMargin + kPhoto + 5 : 5, l.boxTop);
    _height = l.height;
    _skin->setSize(kWidth, _height);

    const double boxX = sent ? kMargin : kWidth - kMargin - kPhoto;
    _photoBox = &addChild(std::make_unique<platform::display::Sprite>());
    _photoBox->move(boxX, l.boxTop);
    // The mask is a sibling of the photo box, not its child, so it has to be moved to the same
    // position to clip the right area.
    _photoMask = &addChild(std::make_unique<platform::display::Shape>());
    _photoMask->graphics().beginFill(0x000000);
    _photoMask->graphics().drawRect(0, 0, kPhoto, kPhoto);
    _photoMask->move(boxX, l.boxTop);
    _photoMask->setVisible(false);
    _photoBox->setMask(_photoMask);

    if (_photoURL.empty()) {
        using core::sync::module::users::EUserType;
        const auto* sender = users ? users->get(senderID) : nullptr;
        std::unique_ptr<base::ui::UISprite> icon;
        if (sender && sender->type() == EUserType::PRESENTER) icon = std::make_unique<base::ui::IconPresenter>();
        else if (sender && sender->type() == EUserType::ANIMATOR) icon = std::make_unique<base::ui::IconAnimator>();
        else icon = std::make_unique<base::ui::IconParticipant>();
        _icon = &_photoBox->addChild(std::move(icon));
    } else {
        _loading = std::make_unique<base::ui::PictureLoader>(
            _photoURL, base::geom::Size(kPhoto, kPhoto), base::ui::GraphicClass::of<base::ui::IconParticipant>(),
            base::ui::GraphicClass::of<base::ui::ActivityIndicator>(), base::ui::GraphicClass{}, false);
        // Until this event the item itself owns the loader, and the photo box stays empty.
        _photoWait = _loading->subscribe(base::ui::PictureLoader::COMPLETE,
                                         [this] { base::log::guard(_log, "photoComplete", [&] { photoComplete(); }); });
    }

    setMouseChildren(false);
    setMouseEnabled(false);
    using platform::display::DisplayObject;
    // The bitmap cache is held only while the item is on the stage.
    _lifetime += subscribe(DisplayObject::ADDED_TO_STAGE, [this] { cache(true); });
    _lifetime += subscribe(DisplayObject::REMOVED_FROM_STAGE, [this] { cache(false); });
}

ChatItem::~ChatItem() = default;

// Sender name and time are not needed, because the header is taken as one line whatever it says.
double ChatItem::measure(const std::string&, const std::string&, const std::string& message) {
    Measuring& m = measuring();
    // A message of one line: the box sets the height, and measuring the line tells it.
    const bool oneLine = message.find_first_of("\r\n") == std::string::npos &&
                         platform::display::TextMeasurer::width(message, m.message) <= kMessageWidth - 4;
    // Skips the text layout for short messages; the result equals layout()'s as long as one line
    // is no taller than kPhoto.
    if (oneLine) return kMargin + m.headerLine + 8 + kPhoto + kMargin;
    m.messageField->setText(message);
    return layout(*m.messageField).height;
}

void ChatItem::cache(bool on) { setCacheAsBitmap(on); }


void ChatItem::photoComplete() {
    // The loader is moved into the box below, which leaves _loading null, so a second completion
    // ends here.
    if (!_loading) return;
    _photoWait = {};
    base::ui::PictureLoader& photo = _photoBox->addChild(std::move(_loading));
    // Centres the photo horizontally. If kPhoto were 40 and the photo 60 wide, x would be -10 and
    // the mask would cut 10 from each side.
    photo.move((kPhoto - photo.width()) / 2, 0);
    _shownPhoto = &photo;
}

void ChatItem::unload() {
    if (unloaded()) return;
    _photoWait = {};
    _lifetime.release();
    // Only a loader that has not finished is still held here; a finished one already belongs to
    // the photo box.
    if (_loading) _loading->unload();
    _loading.reset();
    _shownPhoto = nullptr;
    _icon = nullptr;
    _photoURL.clear();
    _header = nullptr;
    _message = nullptr;
    _skin = nullptr;
    _photoBox = nullptr;
    _photoMask = nullptr;
    // Done by hand because the stage listeners were released above and can no longer switch the
    // cache off.
    setCacheAsBitmap(false);
    ScrollListItemBaseRenderer::unload();
}

}  // namespace ui::views::Sync::chat

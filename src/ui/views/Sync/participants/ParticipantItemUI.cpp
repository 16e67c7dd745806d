#include "ui/views/Sync/participants/ParticipantItemUI.h"

#include <algorithm>

#include "AudioActivityIndicator.h"
#include "base/app/App.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/lists/ScrollListItemEvent.h"
#include "base/ui/views/ScreenContext.h"
#include "base/xml/TextsXML.h"
#include "core/sync/activity/IActivity.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/streams/StreamsEvent.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUser.h"
#include "core/sync/module/users/IUserCurrent.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/participants/ChatMessageCount.h"
#include "ui/views/Sync/participants/ParticipantsArtwork.h"
#include "ui/views/Sync/participants/ParticipantsStyle.h"

namespace ui::views::Sync::participants {

using base::ui::mobile::lists::ScrollListItemEvent;
using core::sync::module::chat::ChatEvent;
using core::sync::module::chat::EChatGroup;
using core::sync::module::streams::StreamsEvent;
using core::sync::module::streams::StreamUser;
using core::sync::module::users::EUserState;
using core::sync::module::users::EUserType;
using core::sync::module::users::UserEvent;
using platform::input::MouseEvent;

namespace {

const ParticipantsStyle& s = kParticipantsStyle;

std::unique_ptr<base::ui::UISprite> roleIconOf(std::uint32_t type) {
    if (type == EUserType::ANIMATOR) return std::make_unique<IconAnimator>();
    if (type == EUserType::PRESENTER) return std::make_unique<IconPresenter>();
    return std::make_unique<base::ui::IconParticipant>();
}

std::unique_ptr<base::ui::UISprite> stateIconOf(std::uint32_t state) {
    switch (state) {
        case EUserState::HAND_UP: return std::make_unique<IconRaiseHand>();
        case EUserState::AGREE: return std::make_unique<IconAgree>();
        case EUserState::DESAGREE: return std::make_unique<IconDoNotAgree>();
        case EUserState::UNDERSTAND: return std::make_unique<IconUnderstand>();
        case EUserState::NOT_UNDERSTAND: return std::make_unique<IconDoNotUnderstand>();
        case EUserState::AWAY: return std::make_unique<IconAway>();
        case EUserState::BUSY: return std::make_unique<IconBusy>();
        default: return nullptr;
    }
}

template <class T>
T& quiet(T& node) {
    node.setMouseEnabled(false);
    return node;
}

}  // namespace

bool ParticipantItemUI::fetchable(const std::string& url) {
    auto starts = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

ParticipantItemUI::ParticipantItemUI(core::sync::module::users::IUser& user, const ParticipantsSession& session)
    : ScrollListItemBaseRenderer(std::to_string(user.id())),
      _user(&user),
      _session(session),
      _context(*session.context),
      _compact(!session.context->tablet()),
      _nameFormat(base::ui::mobile::TextFormatMobile::FONTS_GENERAL, _compact ? s.namePhoneSize : s.nameTabletSize,
                  s.white, true),
      _roleFormat(base::ui::mobile::TextFormatMobile::FONTS_GENERAL, _compact ? s.rolePhoneSize : s.roleTabletSize,
                  s.roleColor, false) {
    try {
        const auto* me = session.users ? session.users->myUser() : nullptr;
        _mine = me && me->id() == user.id();
        setMouseChildren(false);
        setBackground(false);
        // The skin gives the row its size, whatever the labels' boxes overflow.
        _size = base::geom::Size(_background->width(), _background->height());

        auto indicator = std::make_unique<AudioActivityIndicator>();
        indicator->stop();
        indicator->setScale(s.indicatorScale);
        _indicator = base::ui::KeptNode<AudioActivityIndicator>(std::move(indicator));

        auto name = base::ui::mobile::makeLabel(_nameFormat, fixedLabel());
        name->setFilters({participantsShadow()});
        name->setHeight(s.nameHeight * _context.nativeScale());
        _name = &addChild(std::move(name));
        setRoleLabel(user.type(), s.rolePhoneSize);

        _badge = base::ui::KeptNode<ChatMessageCount>(std::make_unique<ChatMessageCount>());
        _badge->show();
        if (!_mine && session.chat) _badge->updateMessageCount(session.chat->getPrivateUnreadMessage(user.id()));

        buildPicture();
        if (session.streams)
            if (const StreamUser* stream = session.streams->getUserStream(user.id()); stream && stream->hasAudio())
                showTalking(true);
        if (user.isTalking()) showTalking(true);
        checkChatPermission();
        // A user met in another state than normal draws it from the start.
        if (user.state() != EUserState::NORMAL) showState(user.state());

        _lifetime += user.subscribe(UserEvent::STATE_CHANGED, [this](UserEvent&) {
            base::log::guard(_log, "userStateChangedHandler", [&] { showState(_user->state()); });
        });
        _lifetime += user.subscribe(UserEvent::TYPE_CHANGED, [this](UserEvent&) {
            base::log::guard(_log, "_userTypeChangedHandler", [&] { typeChanged(); });
        });
        _lifetime += user.subscribe(UserEvent::PHONE_USAGE, [this](UserEvent&) {
            base::log::guard(_log, "_userAudioModeChangedHandler", [&] { updatePhone(); });
        });
        _lifetime += user.subscribe(UserEvent::TALKING, [this](UserEvent&) {
            base::log::guard(_log, "_userIsTalkingHandler", [&] { showTalking(_user->isTalking()); });
        });
        if (session.streams)
            _lifetime += session.streams->subscribe(StreamsEvent::STREAM_STATUS, [this](StreamsEvent& e) {
                base::log::guard(_log, "_streamStatusHandler", [&] {
                    const auto* stream = dynamic_cast<const StreamUser*>(e.stream());
                    if (!stream || !stream->user() || stream->user()->id() != _user->id() || !e.code()) return;
                    if (*e.code() == StreamsEvent::streamAudioAdded) showTalking(true);
                    else if (*e.code() == StreamsEvent::streamAudioRemoved) showTalking(false);
                });
            });
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

ParticipantItemUI::~ParticipantItemUI() = default;

std::string ParticipantItemUI::text(const std::string& path) const {
    return _context.hasTexts() ? _context.texts().getText(path) : std::string();
}

bool ParticipantItemUI::isAnimator() const {
    return _session.activity && _session.activity->animatorID() == std::int32_t(_user->id());
}

void ParticipantItemUI::setBackground(bool pressed) {
    _pressed = pressed;
    const bool animator = isAnimator();
    std::unique_ptr<base::ui::UISprite> skin;
    if (animator) {
        if (pressed) skin = std::make_unique<ListActiveAnimatorSelectedItem>();
        else skin = std::make_unique<ListActiveAnimatorItem>();
    } else {
        if (pressed) skin = std::make_unique<ListSelectedItem>();
        else skin = std::make_unique<ListNormalItem>();
    }
    quiet(*skin);
    if (_background) (void)removeChild(*_background);
    _background = &addChildAt(std::move(skin), 0);
}

// A web address is fetched as it is; a picture id, from the facade's server.
std::string ParticipantItemUI::pictureAddress() const {
    const std::string& url = _user->pictureURL();
    if (url.empty() || fetchable(url)) return url;
    if (url.find(':') != std::string::npos || !ui::views::AppContext::find(_context)) return {};
    return ui::views::AppContext::pictureAddressOf(_context, url);
}

void ParticipantItemUI::buildPicture() {
    const std::string url = pictureAddress();
    if (!fetchable(url)) {
        setRoleIcon(_user->type());
        _pictureSettled = true;
        updatePhone();
        return;
    }
    auto picture = std::make_unique<base::ui::PictureLoader>(
        url, base::geom::Size(s.pictureSize, s.pictureSize), base::ui::GraphicClass::of<base::ui::IconParticipant>(),
        base::ui::GraphicClass::of<base::ui::ActivityIndicator>());
    picture->move(s.pictureX, s.pictureY);
    _picture = &quiet(addChild(std::move(picture)));
    _lifetime += _picture->subscribe(base::ui::PictureLoader::COMPLETE, [this](platform::events::Event&) {
        base::log::guard(_log, "onComplete", [&] {
            _picture->move(s.pictureX + (s.pictureSize - _picture->width()) / 2, s.pictureY);
            _pictureSettled = true;
            updatePhone();
        });
    });
}

void ParticipantItemUI::setRoleIcon(std::uint32_t type) {
    if (_roleIcon) {
        _roleIcon->unload();
        (void)removeChild(*_roleIcon);
    }
    _roleIconType = type;
    _roleIcon = &quiet(addChild(roleIconOf(type)));
    _roleIcon->move(s.pictureX, s.pictureY);
}

// Presenters and animators carry their role under the name.
void ParticipantItemUI::setRoleLabel(std::uint32_t type, double phoneSize) {
    if (type != EUserType::PRESENTER && type != EUserType::ANIMATOR) {
        if (_role) (void)removeChild(*_role);
        _role = nullptr;
        return;
    }
    if (!_role) {
        _roleFormat.setSize(_compact ? phoneSize : s.roleTabletSize);
        auto role = base::ui::mobile::makeLabel(_roleFormat, fixedLabel());
        role->setFilters({participantsShadow()});
        role->setHeight(s.roleHeight * _context.nativeScale());
        _role = &addChild(std::move(role));
    }
    _role->setText(text("views.viewCommunication.chat." + EUserType::toString(type)));
}

void ParticipantItemUI::checkChatPermission() {
    if (_mine) {
        setConversationIcon(Icon::My);
        return;
    }
    auto* chat = _session.chat;
    const std::uint32_t unread = chat ? chat->getPrivateUnreadMessage(_user->id()) : 0;
    const bool exchanged = chat && !chat->getMyPrivateEntry(_user->id()).empty();
    setConversationIcon(unread > 0 || exchanged ? Icon::InProgress : Icon::NoConversation);
    if (chat) {
        _lifetime += chat->subscribe(ChatEvent::CHAT_ENTRY, [this](ChatEvent& e) {
            base::log::guard(_log, "_chatEntryHandler", [&] { chatEntryHandler(e); });
        });
        _lifetime += chat->subscribe(ChatEvent::CHAT_TAG_MEASSAGES_READ, [this](ChatEvent&) {
            base::log::guard(_log, "_chatTagHandler", [&] { chatTagHandler(); });
        });
    }
    _lifetime += subscribe(MouseEvent::MOUSE_DOWN, [this](MouseEvent&) {
        base::log::guard(_log, "_pressItemHandler", [&] {
            ScrollListItemEvent pressed(ScrollListItemEvent::ITEM_PRESS, this);
            (void)fire(pressed);
        });
    });
    setBadge(unread);
}

void ParticipantItemUI::setConversationIcon(Icon kind) {
    if (kind == _iconKind) return;
    _iconKind = kind;
    std::unique_ptr<base::ui::UISprite> icon;
    switch (kind) {
        case Icon::My: icon = std::make_unique<MyItem>(); break;
        case Icon::NoConversation: icon = std::make_unique<NoConversation>(); break;
        case Icon::InProgress:
            icon = std::make_unique<ConversationInProgress>();
            icon->setFilters({participantsGlow()});
            break;
        case Icon::None: break;
    }
    if (_icon) (void)removeChild(*_icon);
    _icon = icon ? &quiet(addChild(std::move(icon))) : nullptr;
    layout();
}

void ParticipantItemUI::setBadge(std::uint32_t count) {
    if (_mine) return;
    _badge->updateMessageCount(count);
    if (count > 0) _badge.attachTo(*this);
    else _badge.detach();
    layout();
}

bool ParticipantItemUI::badgeShown() const { return _badge && _badge->parent() == this; }
std::uint32_t ParticipantItemUI::badgeCount() const { return _badge ? _badge->messageCount() : 0; }
bool ParticipantItemUI::talkingShown() const { return _indicator && _indicator->parent() == this; }

void ParticipantItemUI::showState(std::uint32_t state) {
    if (_stateIcon) (void)removeChild(*_stateIcon);
    _stateIcon = nullptr;
    if (_veil) (void)removeChild(*_veil);
    _veil = nullptr;
    _stateShown = state;
    if (auto icon = stateIconOf(state)) {
        icon->setScale(s.stateWidth / std::max(1.0, icon->width()));
        icon->setFilters({participantsGlow()});
        _stateIcon = &quiet(addChild(std::move(icon)));
    }
    if (state == EUserState::AWAY) {
        auto veil = std::make_unique<platform::display::Shape>();
        veil->graphics().beginFill(0x000000, s.awayVeilAlpha);
        veil->graphics().drawRect(0, 0, _background->width(), _background->height());
        veil->graphics().endFill();
        _veil = &quiet(addChild(std::move(veil)));
    }
    layout();
}

void ParticipantItemUI::showTalking(bool on) {
    if (on == talkingShown()) return;
    if (on) {
        _indicator.attachTo(*this);
        _indicator->play();
    } else {
        _indicator->stop();
        _indicator.detach();
    }
    placeSound();
}

// The phone icon waits for the picture, so that it never shows over a picture still coming.
void ParticipantItemUI::updatePhone() {
    if (!_pictureSettled) return;
    if (_user->usingPhone()) {
        if (!_phone) {
            auto phone = std::make_unique<IconVOPhone>();
            phone->setScale(s.phoneHeight / std::max(1.0, phone->height()));
            phone->setFilters({participantsShadow()});
            _phone = base::ui::KeptNode<base::ui::UISprite>(std::move(phone));
            quiet(*_phone);
        }
        if (!phoneShown()) _phone.attachTo(*this);
    } else {
        _phone.detach();
    }
    placeSound();
}

void ParticipantItemUI::placeSound() {
    const double x = _compact ? s.soundXPhone : s.soundXTablet;
    _indicator->setX(x);
    const bool phone = phoneShown();
    if (talkingShown()) {
        const double h = _indicator->height();
        const bool high = _user->type() != EUserType::PARTICIPANT || phone;
        _indicator->setY(high ? s.indicatorTop : (s.rowHeight - h) / 2 + 2);
        if (phone) _phone->move(x, _indicator->y() + h + s.phoneGap);
    } else if (phone) {
        _phone->move(x, (s.rowHeight - _phone->height()) / 2);
    }
}

void ParticipantItemUI::layout() {
    if (!_background || !_name) return;
    const double w = _background->width(), h = _background->height();
    if (_icon) {
        switch (_iconKind) {
            case Icon::NoConversation:
                _icon->move(w - _icon->width() - s.noConversationRight, (h - _icon->height()) / 2 - s.noConversationRise);
                break;
            case Icon::InProgress: _icon->move(w - _icon->width() - s.inProgressRight, (h - _icon->height()) / 2); break;
            case Icon::My: _icon->move(w - _icon->width() - s.myItemRight, (h - _icon->height()) / 2 - s.myItemRise); break;
            case Icon::None: break;
        }
    }
    if (_stateIcon) _stateIcon->move(s.stateX, (h - _stateIcon->height()) / 2);
    if (badgeShown())
        _badge->move(w - _badge->badgeWidth() / 2 - s.badgeRight, h - _badge->badgeHeight() / 2 - s.badgeBottom);
    placeSound();

    const double scale = _context.nativeScale();
    const double nameX = (_compact ? s.soundXPhone : s.soundXTablet) + _indicator->width() + s.nameGap;
    const bool participant = _user->type() == EUserType::PARTICIPANT;
    const double nameY = participant ? (s.rowHeight - s.nameHeight * scale) / 2 : s.nameTop;
    const double end = _stateIcon ? s.stateX : (_icon ? _icon->x() : w);
    const double nameWidth = std::max(0.0, end - s.nameGap - nameX);
    _name->move(nameX, nameY);
    _name->setWidth(nameWidth);
    _name->setText(base::text::TextFieldHelper::cropText(_user->displayName(), _nameFormat, std::uint32_t(nameWidth)));
    if (_role) {
        _role->move(nameX, nameY + _name->textHeight() - s.roleRise * scale);
        _role->setWidth(nameWidth);
    }
}

void ParticipantItemUI::typeChanged() {
    const std::uint32_t type = _user->type();
    if (_roleIcon) setRoleIcon(type);
    setRoleLabel(type, s.promotedRolePhoneSize);
    layout();
}

// Any entry of the batch may be his, not only the first.
void ParticipantItemUI::chatEntryHandler(const ChatEvent& event) {
    const std::uint32_t id = _user->id();
    const bool his = std::any_of(event.chatObj().begin(), event.chatObj().end(), [id](const auto& entry) {
        return entry && entry->group() == EChatGroup::PRIVATE && entry->senderID() == id;
    });
    if (!his) return;
    setConversationIcon(Icon::InProgress);
    setBadge(_session.chat->getPrivateUnreadMessage(id));
}

void ParticipantItemUI::chatTagHandler() {
    const std::uint32_t count = _session.chat->getPrivateUnreadMessage(_user->id());
    if (count > 0) {
        _badge->updateMessageCount(count);
        layout();
        return;
    }
    setBadge(0);
    setConversationIcon(_session.chat->getMyPrivateEntry(_user->id()).empty() ? Icon::NoConversation : Icon::InProgress);
}

void ParticipantItemUI::eraseUnreadMessage() {
    base::log::guard(_log, "eraseUnreadMessage", [&] {
        if (_mine) return;
        setBadge(0);
        setConversationIcon(Icon::InProgress);
    });
}

void ParticipantItemUI::pressItemHandler() {
    base::log::guard(_log, "_pressItemHandler", [&] {
        if (_mine) return;
        startPress(true);
    });
}

void ParticipantItemUI::startPress(bool announce) {
    static std::uint64_t presses = 0;
    _pressSerial = ++presses;
    _pressTimer = platform::runtime::Runtime::get().setTimeout(base::app::App::settings().clickDelay, [this] {
        base::log::guard(_log, "_clickTimerHandler", [&] { pressTimerEnded(); });
    });
    setBackground(true);
    if (announce) {
        ScrollListItemEvent pressed(ScrollListItemEvent::ITEM_PRESS, this);
        if (!fire(pressed)) return;
    }
}

void ParticipantItemUI::pressTimerEnded() {
    _pressTimer = {};
    setBackground(false);
    ScrollListItemEvent selected(ScrollListItemEvent::ITEM_SELECTED, this);
    (void)fire(selected);
}

void ParticipantItemUI::selectItem() {
    base::log::guard(_log, "selectItem", [&] {
        ScrollListItemBaseRenderer::selectItem();
        if (_mine) return;
        _armedRelease = subscribe(MouseEvent::MOUSE_UP, [this](MouseEvent&) {
            base::log::guard(_log, "selectHandler", [&] {
                _armedRelease.reset();
                startPress(false);
            });
        });
    });
}

void ParticipantItemUI::unselectItem() {
    base::log::guard(_log, "unselectItem", [&] {
        ScrollListItemBaseRenderer::unselectItem();
        _armedRelease.reset();
    });
}

void ParticipantItemUI::unload() {
    if (unloaded()) return;
    base::log::guard(_log, "unload", [&] {
        _pressTimer = {};
        _armedRelease.reset();
        _lifetime.release();
        if (_indicator) _indicator->stop();
        _indicator.detach();
        (void)_indicator.release();
        _phone.detach();
        (void)_phone.release();
        _badge.detach();
        (void)_badge.release();
        if (_picture) _picture->unload();
        if (_roleIcon) _roleIcon->unload();
        if (_background) _background->unload();
        _picture = nullptr;
        _roleIcon = nullptr;
        _stateIcon = nullptr;
        _veil = nullptr;
        _icon = nullptr;
        _name = nullptr;
        _role = nullptr;
    });
    ScrollListItemBaseRenderer::unload();
    _background = nullptr;
}

}  // namespace ui::views::Sync::participants

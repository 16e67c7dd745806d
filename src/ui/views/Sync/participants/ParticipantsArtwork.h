#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::Sync::participants {

// The skins and icons of the participants panel, one SVG file each (the stretched skins keep
// their edges through their "slicer"). One-line classes, kept together.

class ListParticipantsBackground : public base::ui::SvgGraphic {
public:
    ListParticipantsBackground() : SvgGraphic("assets/skins/participants/ListParticipantsBackground.svg") {}
};

class ListParticipantsHeader : public base::ui::SvgGraphic {
public:
    ListParticipantsHeader() : SvgGraphic("assets/skins/participants/ListParticipantsHeader.svg") {}
};

class ListParticipantsBreakoutHeader : public base::ui::SvgGraphic {
public:
    ListParticipantsBreakoutHeader() : SvgGraphic("assets/skins/participants/ListParticipantsBreakoutHeader.svg") {}
};

class ListParticipantsDivider : public base::ui::SvgGraphic {
public:
    ListParticipantsDivider() : SvgGraphic("assets/skins/participants/ListParticipantsDivider.svg") {}
};

class ListParticipantsChatItem : public base::ui::SvgGraphic {
public:
    ListParticipantsChatItem() : SvgGraphic("assets/skins/participants/ListParticipantsChatItem.svg") {}
};

class ListParticipantsChatSelectedItem : public base::ui::SvgGraphic {
public:
    ListParticipantsChatSelectedItem() : SvgGraphic("assets/skins/participants/ListParticipantsChatSelectedItem.svg") {}
};

class ListNormalItem : public base::ui::SvgGraphic {
public:
    ListNormalItem() : SvgGraphic("assets/skins/participants/ListNormalItem.svg") {}
};

class ListSelectedItem : public base::ui::SvgGraphic {
public:
    ListSelectedItem() : SvgGraphic("assets/skins/participants/ListSelectedItem.svg") {}
};

class ListActiveAnimatorItem : public base::ui::SvgGraphic {
public:
    ListActiveAnimatorItem() : SvgGraphic("assets/skins/participants/ListActiveAnimatorItem.svg") {}
};

class ListActiveAnimatorSelectedItem : public base::ui::SvgGraphic {
public:
    ListActiveAnimatorSelectedItem() : SvgGraphic("assets/skins/participants/ListActiveAnimatorSelectedItem.svg") {}
};

class IconPresenter : public base::ui::SvgGraphic {
public:
    IconPresenter() : SvgGraphic("assets/skins/participants/IconPresenter.svg") {}
};

class IconAnimator : public base::ui::SvgGraphic {
public:
    IconAnimator() : SvgGraphic("assets/skins/participants/IconAnimator.svg") {}
};

class IconVOPhone : public base::ui::SvgGraphic {
public:
    IconVOPhone() : SvgGraphic("assets/skins/participants/IconVOPhone.svg") {}
};

class MyItem : public base::ui::SvgGraphic {
public:
    MyItem() : SvgGraphic("assets/skins/participants/MyItem.svg") {}
};

class NoConversation : public base::ui::SvgGraphic {
public:
    NoConversation() : SvgGraphic("assets/skins/participants/NoConversation.svg") {}
};

class ConversationInProgress : public base::ui::SvgGraphic {
public:
    ConversationInProgress() : SvgGraphic("assets/skins/participants/ConversationInProgress.svg") {}
};

class IconRaiseHand : public base::ui::SvgGraphic {
public:
    IconRaiseHand() : SvgGraphic("assets/skins/participants/IconRaiseHand.svg") {}
};

class IconAgree : public base::ui::SvgGraphic {
public:
    IconAgree() : SvgGraphic("assets/skins/participants/IconAgree.svg") {}
};

class IconDoNotAgree : public base::ui::SvgGraphic {
public:
    IconDoNotAgree() : SvgGraphic("assets/skins/participants/IconDoNotAgree.svg") {}
};

class IconUnderstand : public base::ui::SvgGraphic {
public:
    IconUnderstand() : SvgGraphic("assets/skins/participants/IconUnderstand.svg") {}
};

class IconDoNotUnderstand : public base::ui::SvgGraphic {
public:
    IconDoNotUnderstand() : SvgGraphic("assets/skins/participants/IconDoNotUnderstand.svg") {}
};

class IconAway : public base::ui::SvgGraphic {
public:
    IconAway() : SvgGraphic("assets/skins/participants/IconAway.svg") {}
};

class IconBusy : public base::ui::SvgGraphic {
public:
    IconBusy() : SvgGraphic("assets/skins/participants/IconBusy.svg") {}
};

class MessageNumber : public base::ui::SvgGraphic {
public:
    MessageNumber() : SvgGraphic("assets/skins/participants/MessageNumber.svg") {}
};

}  // namespace ui::views::Sync::participants

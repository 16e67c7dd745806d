#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::Sync::chat {

// The chat's artwork: the two bubble skins (stretched through their grid), the divider above the
// message input, the header of the participants panel, the skins of the send and vote buttons
// and the role icons of a sender without a photo. Classes of one line each, kept together.
class ChatBubbleBlueSkin : public base::ui::SvgGraphic {
public:
    ChatBubbleBlueSkin() : SvgGraphic("assets/skins/chat/ChatBubbleBlueSkin.svg") {}
};

class ChatBubbleGreenSkin : public base::ui::SvgGraphic {
public:
    ChatBubbleGreenSkin() : SvgGraphic("assets/skins/chat/ChatBubbleGreenSkin.svg") {}
};

class ChatDivider : public base::ui::SvgGraphic {
public:
    ChatDivider() : SvgGraphic("assets/skins/chat/ChatDivider.svg") {}
};

class ListParticipantsHeader : public base::ui::SvgGraphic {
public:
    ListParticipantsHeader() : SvgGraphic("assets/skins/chat/ListParticipantsHeader.svg") {}
};

class ChatButtonSkin : public base::ui::SvgGraphic {
public:
    ChatButtonSkin() : SvgGraphic("assets/skins/chat/ChatButtonSkin.svg") {}
};

class ChatButtonOverSkin : public base::ui::SvgGraphic {
public:
    ChatButtonOverSkin() : SvgGraphic("assets/skins/chat/ChatButtonOverSkin.svg") {}
};

class ChatButtonDownSkin : public base::ui::SvgGraphic {
public:
    ChatButtonDownSkin() : SvgGraphic("assets/skins/chat/ChatButtonDownSkin.svg") {}
};

// Gives a labelled button the darker skins, under which its white label reads.
template <class B>
void useChatButtonSkins(B& button) {
    button.setStyle("upSkin", base::ui::GraphicClass::of<ChatButtonSkin>());
    button.setStyle("overSkin", base::ui::GraphicClass::of<ChatButtonOverSkin>());
    button.setStyle("downSkin", base::ui::GraphicClass::of<ChatButtonDownSkin>());
}

}  // namespace ui::views::Sync::chat

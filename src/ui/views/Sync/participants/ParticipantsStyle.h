#pragma once

#include <cstdint>

#include "base/ui/mobile/LabelStyle.h"
#include "platform/display/Filter.h"

namespace ui::views::Sync::participants {

// Sizes, colours and timings of the participants panel. Device pixels unless said otherwise;
// text sizes are design points, heights marked "× scale" are multiplied by the native scale.
struct ParticipantsStyle {
    double panelWidth = 300;
    double slideSeconds = 0.3;

    // The users count in the header.
    double countTabletSize = 14, countPhoneSize = 12;
    double countHeight = 20;  // × scale
    double countRise = 2;
    std::uint32_t white = 0xFFFFFF;

    // The list: a release selects a row only when the content moved less than this.
    double tapSlop = 5;

    // A participant row, laid out for a height of 52.
    double rowHeight = 52;
    double pictureSize = 46, pictureX = 6, pictureY = 3;
    double indicatorScale = 0.75;
    double soundXPhone = 55, soundXTablet = 60;
    double indicatorTop = 13;
    double phoneGap = 8;
    double phoneHeight = 13;
    double nameGap = 5;
    double nameTop = 8;
    double nameHeight = 22;  // × scale
    double namePhoneSize = 11, nameTabletSize = 15;
    double roleHeight = 20;  // × scale
    double roleRise = 2;     // × scale
    double rolePhoneSize = 11, roleTabletSize = 14;
    // A role label made by a promotion.
    double promotedRolePhoneSize = 12;
    std::uint32_t roleColor = 0x92D3FF;
    double stateX = 240, stateWidth = 15;
    double awayVeilAlpha = 0.45;
    double noConversationRight = 24, noConversationRise = 5;
    double inProgressRight = 10;
    double myItemRight = 22, myItemRise = 7;
    double badgeRight = 3, badgeBottom = 2;

    // The chat rows.
    double chatLabelX = 5;
    double chatLabelHeight = 22;  // × scale
    double chatLabelRise = 2;
    double chatLabelGap = 5;
    double chatLabelTabletSize = 15, chatLabelPhoneSize = 11;

    // The badge.
    double badgeTextSize = 11;
    double badgePadding = 10;
};

inline constexpr ParticipantsStyle kParticipantsStyle{};

// The white halo of the conversation and state icons.
[[nodiscard]] inline platform::display::GlowFilter participantsGlow() {
    platform::display::GlowFilter f;
    f.color = 0xFFFFFF;
    f.alpha = 0.8;
    f.blurX = f.blurY = 4;
    f.strength = 8;
    return f;
}

// The sharp black shadow under the row's texts and the phone icon: 1 px at 45°, opaque.
[[nodiscard]] inline platform::display::DropShadowFilter participantsShadow() {
    platform::display::DropShadowFilter f;
    f.distance = 1;
    f.angle = 45;
    f.color = 0x000000;
    f.alpha = 1;
    f.blurX = f.blurY = 0;
    return f;
}

// A one-line label whose box its owner sets.
[[nodiscard]] inline base::ui::mobile::LabelStyle fixedLabel() {
    base::ui::mobile::LabelStyle style;
    style.autoSize = platform::display::TextFieldAutoSize::None;
    return style;
}

}  // namespace ui::views::Sync::participants

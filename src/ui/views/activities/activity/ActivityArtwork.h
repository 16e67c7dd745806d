/*
 * Gives each piece of artwork its own type, so that a caller creates a graphic by class and need
 * not know its path. The classes hold no state and add no behaviour: each constructor passes one
 * fixed path to SvgGraphic, which does the rest. The constructors are inline, so the header needs
 * no source file of its own.
 */
#pragma once

#include "base/ui/SvgGraphic.h"

namespace ui::views::activities::activity {

// The artwork of the activity pane and its tabs, one SVG file of the package each (the stretched
// ones keep their edges through their "slicer"). One-line classes, kept together.
class ViewHeaderRight : public base::ui::SvgGraphic {
public:
    // Here and in the classes below, the file has the name of the class and lies in the same
    // folder. The path is a plain string that the compiler cannot check, so a file that is renamed
    // or moved needs its path changed here as well.
    ViewHeaderRight() : SvgGraphic("assets/skins/activities/ViewHeaderRight.svg") {}
};

class FiligraneDetails : public base::ui::SvgGraphic {
public:
    FiligraneDetails() : SvgGraphic("assets/skins/activities/FiligraneDetails.svg") {}
};

class FiligraneParticipants : public base::ui::SvgGraphic {
public:
    FiligraneParticipants() : SvgGraphic("assets/skins/activities/FiligraneParticipants.svg") {}
};

class FiligraneRecords : public base::ui::SvgGraphic {
public:
    FiligraneRecords() : SvgGraphic("assets/skins/activities/FiligraneRecords.svg") {}
};

class IconInfo : public base::ui::SvgGraphic {
public:
    IconInfo() : SvgGraphic("assets/skins/activities/IconInfo.svg") {}
};

class GroupItem : public base::ui::SvgGraphic {
public:
    GroupItem() : SvgGraphic("assets/skins/activities/GroupItem.svg") {}
};

class ParticipantItem : public base::ui::SvgGraphic {
public:
    ParticipantItem() : SvgGraphic("assets/skins/activities/ParticipantItem.svg") {}
};

class RecordItem : public base::ui::SvgGraphic {
public:
    RecordItem() : SvgGraphic("assets/skins/activities/RecordItem.svg") {}
};

class IconDownload : public base::ui::SvgGraphic {
public:
    IconDownload() : SvgGraphic("assets/skins/activities/IconDownload.svg") {}
};

class IconIPad : public base::ui::SvgGraphic {
public:
    IconIPad() : SvgGraphic("assets/skins/activities/IconIPad.svg") {}
};

class IconIPhone : public base::ui::SvgGraphic {
public:
    IconIPhone() : SvgGraphic("assets/skins/activities/IconIPhone.svg") {}
};

class IconAudio : public base::ui::SvgGraphic {
public:
    IconAudio() : SvgGraphic("assets/skins/activities/IconAudio.svg") {}
};

class IconWarning : public base::ui::SvgGraphic {
public:
    IconWarning() : SvgGraphic("assets/skins/activities/IconWarning.svg") {}
};

}  // namespace ui::views::activities::activity

/*
 * Gives each picture of the activity browser its own type, so that code can name a skin or icon by
 * class instead of by file path. Each SVG class only passes a fixed asset path to its base, which
 * does the rest, and the default constructors let a picture be created without arguments. The one
 * exception draws from no file.
 */
#pragma once

#include "base/ui/SvgGraphic.h"
#include "base/ui/UISpriteTransparentRect.h"

namespace ui::views::activities {

// The artwork of the activity browser, one SVG file of the package each (the stretched ones keep
// their edges through their "slicer"). One-line classes, kept together.
class DateModuleBackground : public base::ui::SvgGraphic {
public:
    DateModuleBackground() : SvgGraphic("assets/skins/activities/DateModuleBackground.svg") {}
};

class ViewHeaderLeft : public base::ui::SvgGraphic {
public:
    ViewHeaderLeft() : SvgGraphic("assets/skins/activities/ViewHeaderLeft.svg") {}
};

// The spelling is the same in the class and in the asset path; the path has to match the packaged
// file, so renaming one does not rename the other.
class VerticalSeperator : public base::ui::SvgGraphic {
public:
    VerticalSeperator() : SvgGraphic("assets/skins/activities/VerticalSeperator.svg") {}
};

class ScrollAreaBackground : public base::ui::SvgGraphic {
public:
    ScrollAreaBackground() : SvgGraphic("assets/skins/activities/ScrollAreaBackground.svg") {}
};

class IconRefresh : public base::ui::SvgGraphic {
public:
    IconRefresh() : SvgGraphic("assets/skins/activities/IconRefresh.svg") {}
};

// The normal and selected item backgrounds are separate files, so a change to the look of one has
// to be carried over to the other by hand.
class ListNormalItem : public base::ui::SvgGraphic {
public:
    ListNormalItem() : SvgGraphic("assets/skins/activities/ListNormalItem.svg") {}
};

class ListSelectedItem : public base::ui::SvgGraphic {
public:
    ListSelectedItem() : SvgGraphic("assets/skins/activities/ListSelectedItem.svg") {}
};

// This arrow and ListArrowActive form a pair in the same way, one file for each state.
class ListArrow : public base::ui::SvgGraphic {
public:
    ListArrow() : SvgGraphic("assets/skins/activities/ListArrow.svg") {}
};

class ListArrowActive : public base::ui::SvgGraphic {
public:
    ListArrowActive() : SvgGraphic("assets/skins/activities/ListArrowActive.svg") {}
};

class ScrollListTitle : public base::ui::SvgGraphic {
public:
    ScrollListTitle() : SvgGraphic("assets/skins/activities/ScrollListTitle.svg") {}
};

// The left arrow has its own drawing and is not ButtonArrowIcon mirrored.
class ButtonArrowLeftIcon : public base::ui::SvgGraphic {
public:
    ButtonArrowLeftIcon() : SvgGraphic("assets/skins/activities/ButtonArrowLeftIcon.svg") {}
};

class ButtonArrowIcon : public base::ui::SvgGraphic {
public:
    ButtonArrowIcon() : SvgGraphic("assets/skins/activities/ButtonArrowIcon.svg") {}
};

// Start of the tab skins: left, center and right positions, each with a plain, an over and a down
// variant. That makes 3 * 3 = 9 classes, and a new state would need one class and one file for
// each position.
class ButtonTabLeftSkin : public base::ui::SvgGraphic {
public:
    ButtonTabLeftSkin() : SvgGraphic("assets/skins/activities/ButtonTabLeftSkin.svg") {}
};

class ButtonTabLeftOverSkin : public base::ui::SvgGraphic {
public:
    ButtonTabLeftOverSkin() : SvgGraphic("assets/skins/activities/ButtonTabLeftOverSkin.svg") {}
};

class ButtonTabLeftDownSkin : public base::ui::SvgGraphic {
public:
    ButtonTabLeftDownSkin() : SvgGraphic("assets/skins/activities/ButtonTabLeftDownSkin.svg") {}
};

// The center variants have files of their own, apart from those of the two ends.
class ButtonTabCenterSkin : public base::ui::SvgGraphic {
public:
    ButtonTabCenterSkin() : SvgGraphic("assets/skins/activities/ButtonTabCenterSkin.svg") {}
};

class ButtonTabCenterOverSkin : public base::ui::SvgGraphic {
public:
    ButtonTabCenterOverSkin() : SvgGraphic("assets/skins/activities/ButtonTabCenterOverSkin.svg") {}
};

class ButtonTabCenterDownSkin : public base::ui::SvgGraphic {
public:
    ButtonTabCenterDownSkin() : SvgGraphic("assets/skins/activities/ButtonTabCenterDownSkin.svg") {}
};

// The right end is likewise drawn separately rather than derived from the left one.
class ButtonTabRightSkin : public base::ui::SvgGraphic {
public:
    ButtonTabRightSkin() : SvgGraphic("assets/skins/activities/ButtonTabRightSkin.svg") {}
};

class ButtonTabRightOverSkin : public base::ui::SvgGraphic {
public:
    ButtonTabRightOverSkin() : SvgGraphic("assets/skins/activities/ButtonTabRightOverSkin.svg") {}
};

class ButtonTabRightDownSkin : public base::ui::SvgGraphic {
public:
    ButtonTabRightDownSkin() : SvgGraphic("assets/skins/activities/ButtonTabRightDownSkin.svg") {}
};

// The selection button of the date module shows its label alone.
class SelectionButtonSkin : public base::ui::UISpriteTransparentRect {
public:
    // The base class takes a color even though the rectangle is transparent; black is passed here,
    // and no asset is loaded.
    SelectionButtonSkin() : UISpriteTransparentRect(0x000000) {}
};

}  // namespace ui::views::activities

/*
 * Collects an opinion and a comment, then hands them to the result view, which does the sending.
 * The constructor stacks the controls from top to bottom, each placed from the measured size of
 * the one before, and fits the window to the last. Each change of the comment runs validate(),
 * which alone enables the submit button. The button's click and the keyboard's completion both end
 * in submit().
 */
#include "ui/views/ViewSuggestion.h"

#include "IShell.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "base/utils/Utf8.h"
#include "base/xml/TextsXML.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonSkins.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/ViewSuggestionResult.h"
#include "ui/views/settings/ViewSuggestionResultSettings.h"
#include "ui/views/AppContext.h"

namespace ui::views {

using base::ui::mobile::TextInputMobile;

ViewSuggestion::ViewSuggestion(base::ui::views::Views& manager, const std::string& id,
                               base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    base::xml::TextsXML& texts = context().texts();
    const double w = width();
    auto appreciation = [&](const char* path, base::ui::GraphicClass icon, bool selected) {
        auto made = std::make_unique<buttons::ButtonLabel>(texts.getText(path), base::geom::Size(0, kButtonHeight),
                                                           false, std::nullopt, std::move(icon));
        made->setToggleGroup(&_group);
        made->setStyle("selectedUpSkin", base::ui::GraphicClass::of<buttons::ButtonActiveDownSkin>());
        made->setSelected(selected);
        // Validated at once because the button is created with width 0 and its real width places
        // the dislike button just below.
        made->validate();
        return &addChild(std::move(made));
    };
    _likeBtn = appreciation("views.suggestion.likeBtn", base::ui::GraphicClass::of<IconAgree>(), true);
    _dislikeBtn = appreciation("views.suggestion.dislikeBtn", base::ui::GraphicClass::of<IconDoNotAgree>(), false);
    _dislikeBtn->setX(_likeBtn->width() + kGap);

    auto comment = std::make_unique<TextInputMobile>("", texts.getText("views.suggestion.inputPrompt"), true, false);
    comment->setSize(w, kCommentHeight);
    comment->setY(_likeBtn->height() + kGap);
    _commentInput = &addChild(std::move(comment));
    _lifetime += _commentInput->subscribe(TextInputMobile::CHANGE, [this] { validate(); });
    // The handler reads _submitBtn when the event comes, so it may be subscribed before that
    // button exists. Checking enabled() keeps the keyboard from submitting a comment that is too
    // short.
    _lifetime += _commentInput->subscribe(TextInputMobile::COMPLETE, [this] {
        if (_submitBtn->enabled()) _submitBtn->click();
    });

    _submitBtn = &addChild(std::make_unique<buttons::ButtonLabel>(texts.getText("views.suggestion.submitBtn"),
                                                                  base::geom::Size(w, kButtonHeight), true));
    // The comment starts empty, so the button stays disabled until validate() finds enough text.
    _submitBtn->setEnabled(false);
    _submitBtn->setY(_commentInput->y() + _commentInput->boxHeight() + kGap);
    _lifetime += _submitBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] { submit(); });
    const double bottom = _submitBtn->y() + _submitBtn->height();
    if (base::ui::windows::Window* win = parentWindow()) win->setContentSize(base::geom::Size(w, bottom));
    _commentInput->setSoftKeyboardOffset(static_cast<int>(_submitBtn->height() + 20));
}

// The buttons outlive the members: they leave the group first.
ViewSuggestion::~ViewSuggestion() { _group.unregisterAll(); }

void ViewSuggestion::validate() {
    // Characters are counted, not bytes: "éa" takes 3 bytes but counts 2 and is refused, while
    // "été" counts 3 and passes. Spaces count too, as nothing is trimmed.
    _submitBtn->setEnabled(base::utils::utf8::count(_commentInput->text()) >= kMinComment);
}

void ViewSuggestion::submit() {
    // The form's two entries are added to a local list, which is then moved into the result view's
    // record.
    AppUsageData::Variables data = AppContext::of(context()).shell().appUsageData().getVariables();
    data.emplace_back("comments", _commentInput->text());
    // Whatever is not a selected like button is sent as negative, including the case where neither
    // button is selected.
    data.emplace_back("appreciation", _likeBtn->selected() ? "positive" : "negative");
    if (base::ui::views::Views* views = manager())
        views->show(base::ui::views::ViewClass::of<ViewSuggestionResult>(),
                    std::make_shared<settings::ViewSuggestionResultSettings>(std::move(data)));
}

void ViewSuggestion::unload() {
    if (unloaded()) return;
    // The buttons leave the group before the base class unloads the view. The destructor repeats
    // the call for a view that was never unloaded.
    _group.unregisterAll();
    View::unload();
}

}  // namespace ui::views

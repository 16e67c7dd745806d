#pragma once

#include <memory>
#include <string>

#include "base/ui/ButtonToggleGroup.h"
#include "base/ui/views/View.h"

namespace base::ui::mobile {
class TextInputMobile;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// The feedback form, first screen of the feedback window: an appreciation (like, selected at
// first, or dislike; tapping the selected one deselects it), a comment of at least 3 characters
// and a submit button, which shows the result view with the usage record's variables, the comment
// and the appreciation in the same window.
class ViewSuggestion : public base::ui::views::View {
public:
    static constexpr double kButtonHeight = 40;
    static constexpr double kCommentHeight = 156;
    static constexpr double kGap = 10;
    static constexpr std::size_t kMinComment = 3;

    ViewSuggestion(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewSuggestion() override;

    [[nodiscard]] buttons::ButtonLabel* likeButton() const { return _likeBtn; }
    [[nodiscard]] buttons::ButtonLabel* dislikeButton() const { return _dislikeBtn; }
    [[nodiscard]] base::ui::mobile::TextInputMobile* commentInput() const { return _commentInput; }
    [[nodiscard]] buttons::ButtonLabel* submitButton() const { return _submitBtn; }

    void unload() override;

private:
    void validate();
    void submit();

    base::ui::ButtonToggleGroup _group;
    buttons::ButtonLabel* _likeBtn = nullptr;
    buttons::ButtonLabel* _dislikeBtn = nullptr;
    base::ui::mobile::TextInputMobile* _commentInput = nullptr;
    buttons::ButtonLabel* _submitBtn = nullptr;
};

}  // namespace ui::views

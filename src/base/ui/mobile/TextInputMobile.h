#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geom/Padding.h"
#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "platform/display/TextField.h"

namespace base::ui::mobile {

// The application's text box: a rounded, bordered box around an input field, with a grey prompt
// shown while the text is empty, masking, a length limit and a set of allowed characters.
//
// When the platform raises a soft keyboard for the field and the keyboard (assumed to take half
// of the stage's shorter side, 0.55 of it on Android) would cover the box and `softKeyboardOffset`
// pixels below it, the whole application (App::top()) is lifted so that they meet the keyboard's
// top; every change of App::top()'s y made here is announced by "scroll" on App::top(), and the
// application is put back when the keyboard goes, on Enter in a single-line box and at unload.
//
// "change" follows each edit by the user only, never a write of `text`; "complete" follows Enter
// in a single-line box. The field's key events bubble on through the box to the screen.
//
// The text is always edited inside the display list: no native control is laid over it, so
// `returnKeyLabel`, `softKeyboardType` and `autoCorrect` read as the display list's field does.
class TextInputMobile : public UISprite {
public:
    static constexpr std::string_view CHANGE = "change";
    static constexpr std::string_view COMPLETE = "complete";
    // Dispatched on App::top().
    static constexpr std::string_view SCROLL = "scroll";
    static constexpr std::uint32_t kEnterKey = 13;

    explicit TextInputMobile(std::string_view initialText = "", std::string_view promptText = "",
                             bool multiline = false, bool password = false);
    ~TextInputMobile() override;

    // The keyboard's assumed height on a stage of that size.
    [[nodiscard]] static int softKeyboardHeight(int stageWidth, int stageHeight, bool android);

    [[nodiscard]] std::uint32_t borderColor() const { return _borderColor; }
    void setBorderColor(std::uint32_t value);
    [[nodiscard]] bool border() const { return _border; }
    void setBorder(bool value);
    [[nodiscard]] std::uint32_t borderSize() const { return _borderSize; }
    void setBorderSize(std::uint32_t value);
    [[nodiscard]] std::uint32_t backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::uint32_t value);
    [[nodiscard]] std::uint32_t cornerRoundness() const { return _cornerRoundness; }
    void setCornerRoundness(std::uint32_t value);
    [[nodiscard]] const geom::Padding& padding() const { return _padding; }
    void setPadding(const geom::Padding& value);

    [[nodiscard]] const TextFormatMobile& promptFormat() const { return _promptFormat; }
    void setPromptFormat(const TextFormatMobile& format);
    [[nodiscard]] const TextFormatMobile& textFormat() const { return _textFormat; }
    void setTextFormat(const TextFormatMobile& format);

    [[nodiscard]] const std::string& prompt() const { return _prompt; }
    void setPrompt(std::string_view value);
    [[nodiscard]] std::string text() const;
    // Ends an edit in progress; never dispatches "change".
    void setText(std::string_view value);
    [[nodiscard]] bool password() const;
    void setPassword(bool value);
    [[nodiscard]] bool multiline() const;
    [[nodiscard]] int maxChars() const;
    void setMaxChars(int value);
    // Allowed characters; after a "^" the characters are refused instead; none allows all.
    [[nodiscard]] const std::optional<std::string>& restrict() const;
    void setRestrict(std::optional<std::string> value);
    [[nodiscard]] std::string returnKeyLabel() const { return "default"; }
    [[nodiscard]] std::string softKeyboardType() const { return "default"; }
    [[nodiscard]] bool autoCorrect() const { return false; }
    [[nodiscard]] int softKeyboardOffset() const { return _softKeyboardOffset; }
    void setSoftKeyboardOffset(int value) { _softKeyboardOffset = value; }

    [[nodiscard]] bool stageMoved() const { return _stageMoved; }
    [[nodiscard]] bool editing() const { return _editing; }
    [[nodiscard]] bool stageMode() const { return false; }
    [[nodiscard]] platform::display::TextField& promptField() const { return *_promptField; }
    [[nodiscard]] platform::display::TextField& inputField() const { return *_inputField; }
    // Whether the prompt is among the box's children.
    [[nodiscard]] bool promptShown() const;

    // The box, whole pixels, laid out at once.
    using UISprite::setSize;
    void setSize(double width, double height) override;
    void setWidth(double width) override;
    void setHeight(double height) override;
    [[nodiscard]] double boxWidth() const { return _width; }
    [[nodiscard]] double boxHeight() const { return _height; }

    // Starts an edit unless one is in progress (on the stage only).
    void focus();
    // Ends an edit, puts back what the box lifted, and releases its parts.
    void unload() override;

protected:
    virtual void _redraw();
    void _displayPrompt();
    void _activateEdition(bool activate, bool force = false);
    void _redrawText();

private:
    void userChanged(platform::events::Event& event);
    void keyboardActivating();
    void keyboardDeactivated();
    void keyDown(platform::events::Event& event);
    // Sets App::top()'s y and announces it.
    static void liftApplication(double y);

    std::uint32_t _borderColor = 0x666666;
    bool _border = true;
    std::uint32_t _borderSize = 1;
    std::uint32_t _backgroundColor = 0xFFFFFF;
    std::uint32_t _cornerRoundness = 10;
    std::string _prompt;
    bool _dirtyText = false;
    bool _editing = false;
    double _width = 0;
    double _height = 0;
    int _softKeyboardOffset = 0;
    bool _stageMoved = false;
    geom::Padding _padding{12};
    TextFormatMobile _promptFormat;
    TextFormatMobile _textFormat;
    platform::display::TextField* _promptField = nullptr;
    platform::display::TextField* _inputField = nullptr;
    // The prompt while it is not a child.
    std::unique_ptr<platform::display::DisplayObject> _sparePrompt;
};

}  // namespace base::ui::mobile

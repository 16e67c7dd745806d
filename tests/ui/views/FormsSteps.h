#pragma once

#include <string>

#include "base/ui/Button.h"
#include "base/ui/mobile/TextInputMobile.h"
#include "support/Loop.h"
#include "FormsShell.h"

namespace kel::test {

// What a user does on a form: a tap on a text box and typing, a tap on a button (its click
// delay passed).
inline void typeInto(FormsRun& run, base::ui::mobile::TextInputMobile& box, const std::string& text) {
    run.shell.inject->click(box);
    run.shell.inject->type(text);
}

inline void tap(FormsRun& run, const base::ui::Button& button) {
    run.shell.inject->click(button);
    advance(150);
}

// A window's opening slide, and a transition inside it, are over.
inline void settle() { advance(700); }

}  // namespace kel::test

#include "ui/buttons/ButtonBack.h"

#include "ui/buttons/ButtonSkins.h"

namespace ui::buttons {

using base::ui::GraphicClass;

ButtonBack::ButtonBack(bool forward, std::string_view label)
    : ButtonMobileBack(forward, label, GraphicClass::of<ButtonBackSkin>(), GraphicClass::of<ButtonBackOverSkin>(),
                       GraphicClass::of<ButtonNextSkin>(), GraphicClass::of<ButtonNextOverSkin>()) {}

}  // namespace ui::buttons

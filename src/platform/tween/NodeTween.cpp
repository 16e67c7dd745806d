#include "platform/tween/NodeTween.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace platform::tween {

using display::DisplayObject;

TweenProperty NodeTween::property(DisplayObject& node, std::string_view name, double to) {
    DisplayObject* n = &node;  // the engine stops the tween when the node dies
    if (name == "x") return {[n] { return n->x(); }, [n](double v) { n->setX(v); }, to};
    if (name == "y") return {[n] { return n->y(); }, [n](double v) { n->setY(v); }, to};
    if (name == "alpha") return {[n] { return n->alpha(); }, [n](double v) { n->setAlpha(v); }, to};
    if (name == "scaleX") return {[n] { return n->scaleX(); }, [n](double v) { n->setScaleX(v); }, to};
    if (name == "scaleY") return {[n] { return n->scaleY(); }, [n](double v) { n->setScaleY(v); }, to};
    throw std::invalid_argument("no tween for the property \"" + std::string(name) + "\" of a display node");
}

runtime::Handle NodeTween::to(DisplayObject& node, double seconds, Targets targets, TweenOptions options) {
    std::vector<TweenProperty> properties;
    for (const auto& [name, value] : targets) properties.push_back(property(node, name, value));
    return Tweener::get().to(node, seconds, std::move(properties), std::move(options));
}

runtime::Handle NodeTween::tint(DisplayObject& node, double seconds, std::uint32_t rgb, TweenOptions options) {
    using display::ColorTransform;
    const ColorTransform target = ColorTransform::tint(rgb);
    DisplayObject* n = &node;
    std::vector<TweenProperty> properties;
    for (double ColorTransform::*field :
         {&ColorTransform::redMultiplier, &ColorTransform::greenMultiplier, &ColorTransform::blueMultiplier,
          &ColorTransform::redOffset, &ColorTransform::greenOffset, &ColorTransform::blueOffset})
        properties.push_back({[n, field] { return n->colorTransform().*field; },
                              [n, field](double v) {
                                  ColorTransform ct = n->colorTransform();
                                  ct.*field = v;
                                  n->setColorTransform(ct);
                              },
                              target.*field});
    return Tweener::get().to(node, seconds, std::move(properties), std::move(options));
}

}  // namespace platform::tween

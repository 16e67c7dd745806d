#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "platform/display/Forward.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

// What a node's own drawing needs: the context, whose matrix maps the node's space to pixels.
struct RenderContext {
    cairo_t* cr = nullptr;
    bool smoothing = false;  // scale every bitmap smoothly
    bool maskMode = false;   // drawing a mask: shapes only, at full opacity
    int depth = 0;
    // The stage's frame: each node keeps where it lands (frame pixels are the context's plus
    // the offset), and nodes that meet none of the damaged boxes are left out.
    bool record = false;
    double offsetX = 0, offsetY = 0;
    const std::vector<Rectangle>* damage = nullptr;
    Rectangle frame;
};

// Draws a tree through Cairo. A node with an opacity below 1, a blend mode, a mask, filters, a
// colour transform or cacheAsBitmap is drawn into a surface of its own first (its group), so that
// its parts do not show through each other, then laid over what lies below.
class Renderer {
public:
    // Draws `root`'s own drawing and children, leaving out its own transform, effects and
    // visibility; `cr`'s current matrix maps root's space to pixels.
    static void renderContent(const DisplayObject& root, cairo_t* cr, bool smoothing);
    // The same for a stage's frame, whose pixels are `frame`: draws only the nodes that meet a box
    // of `damage`, and records where each lands.
    static void renderFrame(const DisplayObject& root, cairo_t* cr, const std::vector<Rectangle>& damage,
                            const Rectangle& frame);
    // Where the subtree of `n` paints in frame pixels when `m` maps its space there; none when
    // it paints nothing.
    [[nodiscard]] static std::optional<Rectangle> frameBox(const DisplayObject& n, const Matrix& m,
                                                           const Rectangle& frame);

    // Frees the group surfaces kept for the next frames (a stage at rest needs none).
    static void releaseScratch();

private:
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    static void node(const DisplayObject& n, const Matrix& parent, const RenderContext& ctx);
    static void content(const DisplayObject& n, const Matrix& m, const RenderContext& ctx);
    static void graphics(const DisplayObject& n, const Graphics& g, const Matrix& m, const RenderContext& ctx,
                         double alpha);
    static void group(const DisplayObject& n, const Matrix& parent, const Matrix& m, const RenderContext& ctx);
    // The node's content with its filters and colour transform, on a surface covering `rect`:
    // a new one when `kept` (it outlives the frame), else one to hand back to the scratch pool.
    static cairo_surface_t* isolate(const DisplayObject& n, const Matrix& m, const PixelRect& rect,
                                    const RenderContext& ctx, bool kept);
    static void composite(const DisplayObject& n, cairo_surface_t* surface, const PixelRect& rect,
                          const Matrix& parent, const RenderContext& ctx);
    static bool paintsOnce(const DisplayObject& n);
    static PixelRect roundOut(const Rectangle& r);
    static Rectangle deviceClip(cairo_t* cr);
};

}  // namespace platform::display

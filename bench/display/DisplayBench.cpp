// One 1280 × 800 frame of a live session: 500 annotations, 100 text fields and 20 bitmaps, drawn
// through the display list and drawn straight with Cairo and Pango, in the same run; then what a
// frame costs when only a part changed (one shape, the laser pointer, a list of 200 rows scrolled),
// each beside the whole frame drawn again.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/HtmlText.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextEngine.h"
#include "platform/display/TextField.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Window.h"

using namespace platform::display;

namespace {
// The stage, the Cairo surface, the window and the ranges for random positions take their size
// from here. The texts that main prints spell out 1280x800, 500, 100 and 20 by hand, so they have
// to be changed along with these constants.
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kShapes = 500, kTexts = 100, kBitmaps = 20;

// makeScene casts i % 5 to this type, so the enumerators must run from 0 without gaps, and a sixth
// would need another modulus. With 500 shapes there are 100 of each kind, mixed evenly through the
// stacking order.
enum class Kind { Pencil, Highlighter, Rect, Ellipse, Arrow };

// x and y place the shape; the rest is measured from that origin. w and h shape the rectangle,
// ellipse and arrow, while the two pen kinds are drawn from points alone.
struct Annotation {
    Kind kind;
    double x, y, w, h;
    std::uint32_t stroke, fill;
    double weight, fillAlpha;
    std::vector<Point> points;  // pencil and highlighter, from the origin
};

struct Label {
    double x, y, width;
    std::string html;
    bool wrap;
};

struct Scene {
    std::vector<Annotation> annotations;
    std::vector<Label> labels;
    std::vector<Point> bitmaps;
    std::shared_ptr<BitmapData> picture;
};

Scene makeScene() {
    // The fixed seed gives the same scene on each run with the same standard library. The values
    // come from one sequence, so an added or removed draw shifts all that follow and makes the
    // figures hard to compare with earlier ones.
    std::mt19937 rng(7);
    auto uni = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto colour = [&rng] { return std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(rng); };
    Scene s;
    for (int i = 0; i < kShapes; ++i) {
        Annotation a;
        a.kind = Kind(i % 5);
        a.x = uni(0, kWidth - 150);
        a.y = uni(0, kHeight - 150);
        a.w = uni(20, 140);
        a.h = uni(20, 140);
        a.stroke = colour();
        a.fill = colour();
        // The highlighter takes a fixed weight and draws no number here, so its annotations use up
        // one value fewer than the others.
        a.weight = a.kind == Kind::Highlighter ? 14 : uni(1, 5);
        a.fillAlpha = 0.5;
        if (a.kind == Kind::Pencil || a.kind == Kind::Highlighter) {
            Point p{0, 0};
            for (int k = 0; k < 24; ++k) {
                // A step lies between -8 and 12 on each axis, 2 on average, so 24 steps drift
                // about 48 pixels right and down but may also go left of or above the origin. The
                // braces fix the order: x is drawn before y.
                p = {p.x + uni(-8, 12), p.y + uni(-8, 12)};
                a.points.push_back(p);
            }
        }
        s.annotations.push_back(std::move(a));
    }
    for (int i = 0; i < kTexts; ++i) {
        const bool wrap = i % 2 == 0;
        s.labels.push_back({uni(0, kWidth - 220), uni(0, kHeight - 60), 200,
                            wrap ? "<b>User " + std::to_string(i) + "</b>: a chat message that wraps over two lines "
                                                                    "&amp; more"
                                 : "Participant " + std::to_string(i),
                            wrap});
    }
    s.picture = std::make_shared<BitmapData>(64, 48, true, 0);
    // x * 4 reaches 252 and y * 5 reaches 235, so red and blue each stay within their byte and do
    // not spill into a neighbouring channel. The shift binds tighter than the |, and the alpha
    // byte is full.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) s.picture->setPixel32(x, y, 0xFF000000u | std::uint32_t(x * 4) << 16 | y * 5);
    // The ranges leave room for the 64 x 48 picture, so no bitmap is cut off at the edge of the
    // frame.
    for (int i = 0; i < kBitmaps; ++i) s.bitmaps.push_back({uni(0, kWidth - 64), uni(0, kHeight - 48)});
    return s;
}

// The drawing of one annotation into a graphics surface, as the board draws it.
void drawAnnotation(Graphics& g, const Annotation& a) {
    switch (a.kind) {
        case Kind::Pencil:
        case Kind::Highlighter:
            g.moveTo(0, 0);
            g.lineStyle(a.weight, a.stroke);
            for (const Point& p : a.points) g.lineTo(p.x, p.y);
            break;
        case Kind::Rect:
        case Kind::Ellipse:
            g.lineStyle(a.weight, a.stroke);
            g.beginFill(a.fill, a.fillAlpha);
            if (a.kind == Kind::Rect) g.drawRect(0, 0, a.w, a.h);
            else g.drawEllipse(0, 0, a.w, a.h);
            g.endFill();
            break;
        case Kind::Arrow:
            // The outline gets alpha 0, so only the fill shows. CairoFrame likewise fills its
            // arrow without stroking it.
            g.lineStyle(1, 0, 0);
            g.beginFill(a.stroke);
            g.moveTo(0, -2);
            // The head takes the last 18 pixels of the width. makeScene gives at least 20, which
            // leaves a shaft of 2 or more; a width below 18 would turn the shaft backwards.
            g.lineTo(a.w - 18, -2);
            g.lineTo(a.w - 18, -8);
            g.curveTo(a.w - 9, -4, a.w, 0);
            g.curveTo(a.w - 9, 4, a.w - 18, 8);
            g.lineTo(a.w - 18, 2);
            g.lineTo(0, 2);
            g.endFill();
            break;
    }
}

enum class Redraw { Changed, Whole };

// Declared ahead because DisplayFrame calls it in its default constructor and in changeShape,
// before the definition further down.
const Scene& scene();

struct DisplayFrame {
    // frames() creates its Frame without arguments, so the shared scene has to be reachable
    // through a default constructor.
    DisplayFrame() : DisplayFrame(::scene()) {}
    explicit DisplayFrame(const Scene& scene) : stage(kWidth, kHeight) {
        // Annotations, labels, bitmaps and the laser are added in the order in which CairoFrame
        // paints them, so that both ways stack the same things over each other.
        auto& board = stage.addChild(std::make_unique<Sprite>());
        for (const Annotation& a : scene.annotations) {
            auto& container = board.addChild(std::make_unique<Sprite>());
            auto& holder = container.addChild(std::make_unique<Sprite>());
            holder.move(a.x, a.y);
            drawAnnotation(holder.graphics(), a);
            if (a.kind == Kind::Highlighter) {
                // Alpha and blend mode are set on the holder, not on the line, so the finished
                // stroke is blended as one, like the group that CairoFrame paints at 0.4 with
                // multiply.
                holder.setAlpha(0.4);
                holder.setBlendMode(BlendMode::Multiply);
            }
            // The index here equals the index in scene.annotations, on which changeShape relies.
            // The pointers do not own: the sprites belong to the tree under stage.
            holders.push_back(&holder);
        }
        TextFormat f;
        f.font = "Droid Sans,Helvetica,Verdana";
        f.size = 13;
        for (const Label& l : scene.labels) {
            auto& t = stage.addChild(std::make_unique<TextField>());
            t.setDefaultTextFormat(f);
            t.setMultiline(l.wrap);
            t.setWordWrap(l.wrap);
            t.setAutoSize(TextFieldAutoSize::Left);
            t.setWidth(l.width);
            t.setHtmlText(l.html);
            t.move(l.x, l.y);
        }
        for (const Point& p : scene.bitmaps) {
            auto& b = stage.addChild(std::make_unique<Bitmap>(scene.picture, true));
            b.move(p.x, p.y);
        }
        laser = &stage.addChild(std::make_unique<Shape>());
        laser->graphics().beginFill(0xFF0000);
        laser->graphics().drawCircle(0, 0, 6);
        // The first full drawing happens here, outside the timed loops, so that they begin with a
        // stage that has already been drawn.
        stage.render();
    }
    // x runs from 100 to 299 in steps of one pixel and then jumps back: i = 199 gives 299, i = 200
    // gives 100. CairoFrame::frame uses the same formula for its circle.
    void moveLaser(int i) { laser->move(100 + i % 200, 100); }
    // A pencil stroke drawn again in another colour, as an edit from the server does.
    void changeShape(int i) {
        // This reads scene() and not the constructor's argument, so the frame must have been built
        // from that same scene for the indexes to match.
        const Scene& s = scene();
        // Steps of 7 spread the edits over the frame, then the search goes on to the next pencil,
        // wrapping at the end. For i = 1 it starts at 7, a rectangle, and passes 8 and 9 to stop
        // at 10. It ends because every fifth annotation is a pencil. The annotation is copied, so
        // the new colour does not reach the shared scene.
        std::size_t k = std::size_t(i * 7) % holders.size();
        Annotation a = s.annotations[k];
        while (a.kind != Kind::Pencil) a = s.annotations[k = (k + 1) % holders.size()];
        a.stroke = i % 2 ? 0x3366CC : 0xCC6633;
        // Without the clear, the new stroke would be added to the old drawing, and the shape would
        // grow with each edit.
        holders[k]->graphics().clear();
        drawAnnotation(holders[k]->graphics(), a);
    }
    void render(Redraw redraw) {
        // Both modes go through the same stage.render(); the whole frame differs only in this call
        // before it.
        if (redraw == Redraw::Whole) stage.redrawAll();
        stage.render();
    }
    Stage stage;
    Shape* laser = nullptr;
    std::vector<Sprite*> holders;
};

// The same frame with a chat panel over its right side: 200 rows of a photo square and two lines
// of text in a clipped viewport, scrolled by a few pixels a frame.
struct ListFrame {
    // The rows come to 200 * 44 = 8800 pixels, eleven times the height of the frame.
    static constexpr int kRows = 200, kRowHeight = 44, kPanelWidth = 320;
    ListFrame() : stage(session.stage) {
        // Added after the session's own children, the panel lies over the laser as well. It begins
        // at x = 1280 - 320 = 960.
        auto& viewport = stage.addChild(std::make_unique<Sprite>());
        viewport.move(kWidth - kPanelWidth, 0);
        list = &viewport.addChild(std::make_unique<Sprite>());
        TextFormat f;
        f.font = "Droid Sans,Helvetica,Verdana";
        f.size = 13;
        for (int r = 0; r < kRows; ++r) {
            auto& row = list->addChild(std::make_unique<Sprite>());
            row.move(0, r * kRowHeight);
            row.graphics().beginFill(r % 2 ? 0xFFFFFF : 0xEEF2F8);
            row.graphics().drawRect(0, 0, kPanelWidth, kRowHeight);
            row.graphics().endFill();
            row.graphics().beginFill(0x336699);
            row.graphics().drawRoundRect(6, 6, 32, 32, 8);
            auto& t = row.addChild(std::make_unique<TextField>());
            t.setDefaultTextFormat(f);
            t.setMultiline(true);
            t.setWordWrap(true);
            // The field is 270 wide from x = 44 and 40 high from y = 2, so it ends at 314 and 42,
            // inside the 320 x 44 row and clear of the square, which ends at 38.
            t.setWidth(kPanelWidth - 50);
            t.setHeight(kRowHeight - 4);
            t.setHtmlText("<b>User " + std::to_string(r) + "</b>: a message of the chat that takes a line or two");
            t.move(44, 2);
        }
        // The clip is a child of the stage, not of the viewport, so its rectangle is given in
        // stage coordinates, from x = 960. It stands still while scroll moves the list beneath it.
        auto& clip = stage.addChild(std::make_unique<Shape>());
        clip.graphics().beginFill(0);
        clip.graphics().drawRect(kWidth - kPanelWidth, 0, kPanelWidth, kHeight);
        viewport.setMask(&clip);
        stage.render();
    }
    // The offset stays below 8800 - 800 = 8000, so the rows fill the viewport at any position. i =
    // 1 gives -3; i = 2667 gives 8001, which wraps to -1.
    void scroll(int i) { list->setY(-double((i * 3) % (kRows * kRowHeight - kHeight))); }
    void render(Redraw redraw) { session.render(redraw); }
    // Must stay declared before stage: members are built in the order of declaration, and stage is
    // bound to session.stage.
    DisplayFrame session;
    Stage& stage;
    Sprite* list = nullptr;
};

// The same frame without the display list: paths, groups and layouts by hand.
struct CairoFrame {
    // The scene is kept by reference and must outlive this object; directCairo passes the static
    // one.
    explicit CairoFrame(const Scene& s) : scene(s) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        // The same runs as the fields show, laid out once outside the timing as the fields do.
        TextFormat f;
        f.font = "Droid Sans,Helvetica,Verdana";
        f.size = 13;
        for (const Label& l : s.labels) {
            std::vector<TextEngine::LayoutPtr> paragraphs;
            // A wrapping label is laid out 4 pixels narrower than its field, which matches the
            // inset of 2 at which frame() draws it. The others get no width and so do not wrap.
            for (const TextParagraph& p : HtmlText::parse(l.html, f, l.wrap))
                paragraphs.push_back(TextEngine::layout(p, l.wrap ? std::optional<double>(l.width - 4) : std::nullopt));
            layouts.push_back(std::move(paragraphs));
        }
    }
    ~CairoFrame() { cairo_surface_destroy(surface); }

    // Takes 0xRRGGBB and scales each byte to the range 0 to 1 that Cairo expects: 0xFF0000 becomes
    // 1, 0, 0.
    static void rgb(cairo_t* cr, std::uint32_t c, double a = 1) {
        cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, a);
    }

    void frame(int i) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // A new context is created for each frame and starts with butt caps and mitre joins, so
        // the round ones have to be set again each time.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const Annotation& a : scene.annotations) {
            // The save and its restore at the end of the loop body confine the translation, the
            // highlighter's clip and its multiply operator to one annotation. Without them the
            // shapes that follow would be shifted, cut off and multiplied.
            cairo_save(cr);
            cairo_translate(cr, a.x, a.y);
            switch (a.kind) {
                case Kind::Highlighter: {
                    // The group covers the stroke only, as a careful hand would do it.
                    double l = 0, t = 0, r = 0, b = 0;
                    for (const Point& p : a.points) {
                        l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
                    }
                    // Half the line width reaches beyond the points, and one more pixel leaves
                    // room for smoothed edges: 14 / 2 + 1 = 8 on each side. The bounds start from
                    // 0, 0 because the stroke does.
                    const double m = a.weight / 2 + 1;
                    cairo_rectangle(cr, l - m, t - m, r - l + 2 * m, b - t + 2 * m);
                    cairo_clip(cr);
                    // The clip must be set before the group is pushed, as it limits the surface
                    // that Cairo creates for the group.
                    cairo_push_group(cr);
                }
                    [[fallthrough]];
                case Kind::Pencil:
                    cairo_move_to(cr, 0, 0);
                    for (const Point& p : a.points) cairo_line_to(cr, p.x, p.y);
                    rgb(cr, a.stroke);
                    cairo_set_line_width(cr, a.weight);
                    cairo_stroke(cr);
                    if (a.kind == Kind::Highlighter) {
                        // Popping restores the graphics state from before the push, so the
                        // operator is set after it. Set inside the group, it would be lost and the
                        // stroke would not multiply with what lies below.
                        cairo_pop_group_to_source(cr);
                        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
                        cairo_paint_with_alpha(cr, 0.4);
                    }
                    break;
                case Kind::Rect:
                case Kind::Ellipse:
                    if (a.kind == Kind::Rect) {
                        cairo_rectangle(cr, 0, 0, a.w, a.h);
                    } else {
                        // The unit circle is scaled into an ellipse only while the path is built.
                        // Cairo keeps the path across the restore, and the stroke then has an even
                        // width instead of one stretched by w and h.
                        cairo_save(cr);
                        cairo_translate(cr, a.w / 2, a.h / 2);
                        cairo_scale(cr, a.w / 2, a.h / 2);
                        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                        cairo_restore(cr);
                    }
                    rgb(cr, a.fill, a.fillAlpha);
                    // Preserve keeps the path for the stroke that follows; a plain fill would
                    // clear it and leave no outline.
                    cairo_fill_preserve(cr);
                    rgb(cr, a.stroke);
                    cairo_set_line_width(cr, a.weight);
                    cairo_stroke(cr);
                    break;
                case Kind::Arrow:
                    cairo_move_to(cr, 0, -2);
                    cairo_line_to(cr, a.w - 18, -2);
                    cairo_line_to(cr, a.w - 18, -8);
                    // Cairo has only cubic curves, so the control point of curveTo is taken two
                    // thirds of the way from each end. From (w - 18, -8) towards (w - 9, -4) that
                    // gives (w - 12, -5.3), and from (w, 0) it gives (w - 6, -2.7).
                    cairo_curve_to(cr, a.w - 12, -5.3, a.w - 6, -2.7, a.w, 0);
                    cairo_curve_to(cr, a.w - 6, 2.7, a.w - 12, 5.3, a.w - 18, 8);
                    cairo_line_to(cr, a.w - 18, 2);
                    cairo_line_to(cr, 0, 2);
                    cairo_close_path(cr);
                    rgb(cr, a.stroke);
                    cairo_fill(cr);
                    break;
            }
            cairo_restore(cr);
        }
        for (std::size_t k = 0; k < layouts.size(); ++k) {
            // Paragraphs are stacked by adding up their heights, starting 2 pixels inside the
            // field. Pango reports sizes in units of 1 / PANGO_SCALE, hence the division below;
            // layouts[k] belongs to labels[k].
            double y = scene.labels[k].y + 2;
            for (const auto& layout : layouts[k]) {
                cairo_move_to(cr, scene.labels[k].x + 2, y);
                pango_cairo_show_layout(cr, layout.get());
                int h = 0;
                pango_layout_get_size(layout.get(), nullptr, &h);
                y += double(h) / PANGO_SCALE;
            }
        }
        for (const Point& p : scene.bitmaps) {
            cairo_set_source_surface(cr, scene.picture->surface(), p.x, p.y);
            cairo_paint(cr);
        }
        rgb(cr, 0xFF0000);
        cairo_arc(cr, 100 + i % 200, 100, 6, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }

    const Scene& scene;
    cairo_surface_t* surface;
    std::vector<std::vector<TextEngine::LayoutPtr>> layouts;
};

const Scene& scene() {
    // Built once, on the first call, and then shared, so that the display list and the direct
    // drawing get identical input.
    static const Scene s = makeScene();
    return s;
}

// A frame after each change, drawn as the stage does it or whole.
template <class Frame, void (Frame::*Change)(int), Redraw R>
void frames(benchmark::State& state) {
    // The benchmark library may call this function several times while it looks for an iteration
    // count. Each call builds a new frame, but outside the timed loop.
    Frame f;
    int i = 0;
    // The change is timed together with the drawing, and i goes up before its first use, so the
    // first frame already differs from the one the constructor drew.
    for (auto _ : state) {
        (f.*Change)(++i);
        f.render(R);
    }
}

void directCairo(benchmark::State& state) {
    CairoFrame f(scene());
    int i = 0;
    for (auto _ : state) f.frame(i++);
}

// The whole frame, in which the laser pointer moves, beside the same straight with Cairo.
BENCHMARK(frames<DisplayFrame, &DisplayFrame::moveLaser, Redraw::Whole>)
    ->Name("wholeFrame")->Unit(benchmark::kMillisecond)->MinTime(2.0);
// With no Name given, this one is registered under the name of the function, which main looks up,
// so renaming the function means changing main too.
BENCHMARK(directCairo)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// It makes the same change as wholeFrame, so the two differ only in how much is redrawn, and main
// prints them as a pair.
BENCHMARK(frames<DisplayFrame, &DisplayFrame::moveLaser, Redraw::Changed>)
    ->Name("movingPointer")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(frames<DisplayFrame, &DisplayFrame::changeShape, Redraw::Changed>)
    ->Name("changedShape")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(frames<DisplayFrame, &DisplayFrame::changeShape, Redraw::Whole>)
    ->Name("changedShapeWhole")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(frames<ListFrame, &ListFrame::scroll, Redraw::Changed>)
    ->Name("scrolledList")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(frames<ListFrame, &ListFrame::scroll, Redraw::Whole>)
    ->Name("scrolledListWhole")->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The steady clock does not jump when the system time is set, so a difference cannot turn
// negative.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The changed shape drawn as the stage does it and whole, turn about in one loop, so that both
// meet the same state of the machine.
void alternated() {
    DisplayFrame f;
    constexpr int kRounds = 300;
    double changed = 0, whole = 0;
    for (int i = 0; i < kRounds; ++i) {
        // The change stays outside the timer here, unlike in frames(), so only the rendering is
        // compared. Even numbers go to the partial drawing and odd ones to the whole, so the two
        // halves of a round get different edits.
        f.changeShape(2 * i);
        auto start = std::chrono::steady_clock::now();
        f.render(Redraw::Changed);
        changed += msSince(start);
        f.changeShape(2 * i + 1);
        start = std::chrono::steady_clock::now();
        f.render(Redraw::Whole);
        whole += msSince(start);
    }
    std::printf("display one changed shape, alternated in one loop, whole frame: %.2f ms\n", whole / kRounds);
    std::printf("display one changed shape, alternated in one loop, redrawn: %.2f ms\n", changed / kRounds);
    std::printf("display one changed shape, alternated in one loop, redrawn / whole frame: %.3f\n",
                whole > 0 ? changed / whole : 0.0);
}

// The moving pointer through to a window on the virtual display (KEL_XVFB_DISPLAY): drawing, the
// copy into the window's texture and its presentation.
void presented() {
    const char* display = std::getenv("KEL_XVFB_DISPLAY");
    if (!display) {
        std::printf("display moving pointer presented in a window: no virtual display (KEL_XVFB_DISPLAY)\n");
        return;
    }
    // Both variables must be set before the window is opened, since they choose the display and
    // the driver for it. The last argument replaces values already present.
    setenv("DISPLAY", display, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    auto window = platform::runtime::Window::open({"bench", kWidth, kHeight, false}, error);
    if (!window) {
        std::printf("display moving pointer presented in a window: %s\n", error.c_str());
        return;
    }
    DisplayFrame f;
    // The loop below has no call of its own to present: the stage calls this function with the
    // drawn frame. It is installed after DisplayFrame has drawn its first frame, which therefore
    // does not reach the window.
    f.stage.setPresenter([&window](const BitmapData& frame) {
        cairo_surface_t* s = frame.surface();
        // Cairo asks for a flush before its pixels are read directly, as drawing may still be
        // pending. The stride is passed along because a row can be longer in memory than its
        // visible pixels.
        cairo_surface_flush(s);
        window->present(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                        cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s));
    });
    constexpr int kRounds = 300;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        f.moveLaser(i);
        f.render(Redraw::Changed);
        window->pump();
    }
    std::printf("display moving pointer presented in a window (Xvfb): %.2f ms\n", msSince(start) / kRounds);
    // The function refers to the local window, so the stage lets go of it before the window goes
    // away.
    f.stage.setPresenter(nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    benchmark::Initialize(&argc, argv);
    // Collects the results by name while the benchmarks run. The figures can be looked up only
    // after RunSpecifiedBenchmarks has returned.
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    auto ms = [&collect](const std::string& name) { return collect.of(name); };
    const double list = ms("wholeFrame"), direct = ms("directCairo");
    std::printf("display frame 1280x800 (500 shapes, 100 texts, 20 bitmaps) through the display list: %.2f ms\n", list);
    std::printf("display same frame straight with Cairo: %.2f ms\n", direct);
    // Above 1 the display list costs more than drawing by hand. A missing or zero direct time
    // prints 0 instead of dividing by it.
    std::printf("display list / straight Cairo: %.3f\n", direct > 0 ? list / direct : 0.0);
    collect.printPair("display one changed shape", "changedShapeWhole", "whole frame", "changedShape", "redrawn",
                      "redrawn / whole frame");
    collect.printPair("display moving pointer", "wholeFrame", "whole frame", "movingPointer", "redrawn",
                      "redrawn / whole frame");
    collect.printPair("display list of 200 rows scrolled", "scrolledListWhole", "whole frame", "scrolledList",
                      "redrawn", "redrawn / whole frame");
    alternated();
    presented();
    return 0;
}

// One 1280 × 800 frame of a board: 500 annotations (200-point strokes, highlighters, shapes,
// arrows, stamps, texts) and the moving laser pointer, through their containers at zooms 0.2, 1
// and 4, beside the same scene drawn straight with Cairo and Pango in the same run.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/drawing/GraphicsUtil.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/board/AnnotationContainer.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/Artwork.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "core/sync/module/board/LineAnnotation.h"
#include "core/sync/module/board/LineAnnotationType.h"
#include "core/sync/module/board/MarkerAnnotation.h"
#include "core/sync/module/board/PencilAnnotation.h"
#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/board/ShapeAnnotationType.h"
#include "core/sync/module/board/StampAnnotation.h"
#include "core/sync/module/board/StampArtwork.h"
#include "core/sync/module/board/TextAnnotation.h"
#include "platform/display/HtmlText.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgImage.h"
#include "platform/display/TextEngine.h"
#include "support/MillisecondReporter.h"
#include "platform/runtime/Heap.h"

namespace board = core::sync::module::board;
using board::DrawingPoint;
using platform::display::Point;

namespace {
// Draws one shared random scene in two ways and compares the frame times. scene() builds the
// annotations once; DisplayFrame wraps them in containers on a Stage, while CairoFrame prepares
// paths, stamp surfaces and text layouts in its constructor and replays them with direct Cairo
// calls. Both do their setup outside the timed loop and then redraw the full picture for each
// frame number, with the laser pointer at the same place. The two must keep the same layer
// transform, stacking order and laser path, or the ratio main prints compares different pictures.
constexpr int kWidth = 1280, kHeight = 800, kAnnotations = 500, kPoints = 200;
constexpr double kScales[] = {0.2, 1, 4};

std::vector<std::unique_ptr<board::Annotation>> makeScene() {
    using L = board::LineAnnotationType;
    // The fixed seed gives the same scene from run to run. Annotations take their numbers from
    // this one sequence, so an added or removed draw changes everything after it.
    std::mt19937 rng(11);
    auto uni = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto colour = [&rng] { return std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(rng); };
    const char* styles[] = {"check", "cross", "arrow"};
    std::vector<std::unique_ptr<board::Annotation>> out;
    for (int i = 0; i < kAnnotations; ++i) {
        const std::string id = "a_" + std::to_string(i);
        // Origins stay 160 short of the right and bottom edges. Stroke points reach at most 150,
        // so at zoom 1 a stroke from x = 1120 ends by 1270, inside the 1280 frame.
        const double x = uni(0, kWidth - 160), y = uni(0, kHeight - 160);
        std::vector<DrawingPoint> points;
        DrawingPoint p;
        for (int k = 0; k < kPoints; ++k) {
            // Steps between -4 and 5 average 0.5, so the stroke wanders with a slow drift right
            // and down until the clamp holds it within -20 to 150.
            p = {std::clamp(p.x() + uni(-4, 5), -20.0, 150.0), std::clamp(p.y() + uni(-4, 5), -20.0, 150.0)};
            points.push_back(p);
        }
        // Six kinds in turn. 500 is 83 × 6 + 2, so there are 84 pencils, 84 markers and 83 of each
        // other kind, mixed through the stacking order.
        switch (i % 6) {
            case 0:
                out.push_back(std::make_unique<board::PencilAnnotation>(id, x, y, 1, 1, 0, 1, "", colour(), 3, points));
                break;
            case 1:
                out.push_back(std::make_unique<board::MarkerAnnotation>(id, x, y, 1, 1, 0, 0.4, "", 0xFAF100, 14,
                                                                        points));
                break;
            case 2:
                // The first argument cycles through 1, 2 and 3: i = 2 gives 1, i = 8 gives 2, i =
                // 14 gives 3, and i = 20 is back at 1.
                out.push_back(std::make_unique<board::ShapeAnnotation>(1 + (i / 6) % 3, id, x, y, 1, 1, 0, 1, "",
                                                                       colour(), 1, colour(), 0.5, 2, uni(20, 140),
                                                                       uni(20, 140)));
                break;
            case 3:
                out.push_back(std::make_unique<board::LineAnnotation>(L::ARROW, id, x, y, 1, 1, 0, 1, "", colour(), 3,
                                                                      1, DrawingPoint(0, 0),
                                                                      DrawingPoint(uni(20, 140), uni(-40, 40))));
                break;
            case 4:
                // Every second stamp gets a random tint; the others get -1, which stampSurface
                // reads as untinted. As the style cycles by three, six stamps in a row cover each
                // style both with and without a tint.
                out.push_back(std::make_unique<board::StampAnnotation>(
                    id, x, y, 1, 1, 0, 1, "", (i / 6) % 2 ? std::int32_t(colour()) : -1, styles[(i / 6) % 3]));
                break;
            default:
                out.push_back(std::make_unique<board::TextAnnotation>(id, x, y, 1, 1, 0, 1, colour(), 12, 150, false,
                                                                      "Annotation " + std::to_string(i) +
                                                                          ": a note written over the page"));
                break;
        }
    }
    return out;
}

const std::vector<std::unique_ptr<board::Annotation>>& scene() {
    // Built on the first call and kept to the end of the program, so frames can refer to the
    // records freely. Stamp types are registered before the first stamp is made.
    static const auto s = [] {
        board::StampArtwork::registerStampTypes();
        return makeScene();
    }();
    return s;
}

// The board layer zoomed about the frame's centre.
void placeLayer(platform::display::DisplayObject& layer, double scale) {
    // An offset of centre × (1 - scale) leaves the centre in place: at zoom 4, x moves by 640 × -3
    // = -1920 and 640 × 4 - 1920 is 640 again. CairoFrame::frame applies the same transform.
    layer.move(kWidth / 2.0 * (1 - scale), kHeight / 2.0 * (1 - scale));
    layer.setScale(scale);
}

// The scene as display objects. The stage owns the layer and the layer its containers, while the
// annotations stay in scene(). The laser's container is added last, so it lies on top, and a plain
// pointer to it is kept for moving it.
struct DisplayFrame {
    explicit DisplayFrame(double scale) : stage(kWidth, kHeight), laser(0, 0) {
        auto& layer = stage.addChild(std::make_unique<platform::display::Sprite>());
        placeLayer(layer, scale);
        for (const auto& a : scene()) layer.addChild(std::make_unique<board::AnnotationContainer>(*a));
        laserContainer = &layer.addChild(std::make_unique<board::AnnotationContainer>(laser));
    }
    // The laser's x runs from 200 to 599 and starts over at i = 400; CairoFrame::frame uses the
    // same formula.
    void frame(int i) {
        // The laser pointer moves every frame, as the server moves it.
        laser.setX(200 + i % 400);
        laser.setY(300);
        // The setters change only the annotation's record; this step carries the new position over
        // to the display object before the stage renders.
        laser.applyAppearence(*laserContainer->holder());
        stage.render();
    }
    platform::display::Stage stage;
    board::LaserAnnotation laser;
    board::AnnotationContainer* laserContainer = nullptr;
};

// Records what a figure draws, to replay it with Cairo.
struct PathRecorder : platform::display::IDrawingSurface {
    struct Seg {
        char kind;  // 'M', 'L', 'Q'
        // The control point, used by 'Q' alone and zero for the other kinds, then the end point.
        double cx, cy, x, y;
    };
    std::vector<Seg> path;
    // Does nothing, so segments pile up over the recorder's life; a new recorder is therefore made
    // for each figure.
    void clear() override {}
    void lineStyle() override {}
    // Line styles and fills are dropped, as the colours and widths are read from the annotation at
    // drawing time.
    void lineStyle(double, std::uint32_t, double, platform::display::LineScaleMode, platform::display::CapsStyle,
                   platform::display::JointStyle, double) override {}
    void beginFill(std::uint32_t, double) override {}
    void endFill() override {}
    void moveTo(double x, double y) override { path.push_back({'M', 0, 0, x, y}); }
    void lineTo(double x, double y) override { path.push_back({'L', 0, 0, x, y}); }
    void curveTo(double cx, double cy, double x, double y) override { path.push_back({'Q', cx, cy, x, y}); }
    // Rectangles and ellipses leave no trace in the path. CairoFrame::frame draws those shapes
    // itself from their width and height.
    void drawRect(double, double, double, double) override {}
    void drawEllipse(double, double, double, double) override {}
};

// Sets the source from a 0xRRGGBB colour: 0xFAF100 becomes 250/255, 241/255 and 0. Nothing is
// drawn until the next fill, stroke or paint.
void rgb(cairo_t* cr, std::uint32_t c, double a = 1) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, a);
}

// A stamp's parts composed once at the frame's scale, tinted by hand, as a careful program
// would keep them.
cairo_surface_t* stampSurface(const std::string& artwork, std::int32_t tint, double scale, Point& origin) {
    // The name must belong to an artwork with at least one part, since the list is dereferenced
    // and its first part read without a test.
    const auto* parts = board::StampArtwork::parts(artwork);
    auto first = platform::display::SvgImage::fromFile(board::Artwork::path(parts->front().file));
    // The first part sets the size for all of them. Rounding up keeps the edge pixels: a width of
    // 33 at zoom 0.2 is 6.6 and becomes 7.
    const int w = int(std::ceil(first.image->width() * scale)), h = int(std::ceil(first.image->height() * scale));
    // Handed back in device pixels, already scaled, because paintStamp works without a scale.
    origin = {first.image->origin().x * scale, first.image->origin().y * scale};
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    for (const auto& part : *parts) {
        auto image = platform::display::SvgImage::fromFile(board::Artwork::path(part.file)).image;
        auto pixels = image->render(w, h);
        // For the tint part only the image's coverage is used, as a mask through which the tint
        // colour is painted. Other parts, and all parts when the tint is -1, keep their own
        // colours.
        if (part.name == board::Artwork::TINT_PART && tint != -1) {
            rgb(cr, std::uint32_t(tint));
            cairo_mask_surface(cr, pixels->surface(), 0, 0);
        } else {
            cairo_set_source_surface(cr, pixels->surface(), 0, 0);
            cairo_paint(cr);
        }
    }
    // Releases the context only; the surface lives on and belongs to the caller, which has to
    // destroy it.
    cairo_destroy(cr);
    return out;
}

struct CairoFrame {
    // A plain pair that frees nothing: CairoFrame destroys the surface. A null surface marks a
    // record that is no stamp.
    struct Stamp {
        cairo_surface_t* surface;
        Point origin;
    };

    explicit CairoFrame(double s) : scale(s) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        // Each annotation adds one entry, pencil and marker strokes an empty one, so prepared[k]
        // stays matched to the k-th annotation that frame() reads.
        for (const auto& a : scene()) {
            Prepared p;
            if (const auto* line = dynamic_cast<const board::LineAnnotation*>(a.get())) {
                PathRecorder r;
                line->drawFigure(r);
                p.path = std::move(r.path);
            } else if (const auto* shape = dynamic_cast<const board::ShapeAnnotation*>(a.get())) {
                PathRecorder r;
                shape->drawFigure(r);
                p.path = std::move(r.path);
            } else if (const auto* stamp = dynamic_cast<const board::StampAnnotation*>(a.get())) {
                const char* art = *stamp->style() == "check"   ? "StampAnnotationCheck"
                                  : *stamp->style() == "cross" ? "StampAnnotationCross"
                                                               : "StampAnnotationArrow";
                Stamp st;
                st.surface = stampSurface(art, stamp->color(), scale, st.origin);
                p.stamp = st;
            } else if (const auto* text = dynamic_cast<const board::TextAnnotation*>(a.get())) {
                platform::display::TextFormat f = platform::display::TextFormat::defaults();
                f.font = "Arial";
                f.size = text->size();
                f.color = text->color();
                // Wraps at the text's width less 4, two units at each side, which goes with the
                // start at (2, 2) in frame(). A width of 150 leaves 146 for the words.
                for (const auto& para : platform::display::HtmlText::plain(text->text(), f))
                    p.layouts.push_back(platform::display::TextEngine::layout(para, text->width() - 4));
            }
            prepared.push_back(std::move(p));
        }
        laser.surface = stampSurface("StampAnnotationLaser", -1, scale, laser.origin);
    }
    ~CairoFrame() {
        // Only stamp entries have a surface to release; the laser's and the frame's own are there
        // in any case.
        for (auto& p : prepared)
            if (p.stamp.surface) cairo_surface_destroy(p.stamp.surface);
        cairo_surface_destroy(laser.surface);
        cairo_surface_destroy(surface);
    }

    static void replay(cairo_t* cr, const std::vector<PathRecorder::Seg>& path) {
        // The end of the last segment, kept because a quadratic curve needs its start point and
        // the recorded segment does not hold it.
        double px = 0, py = 0;
        for (const auto& s : path) {
            if (s.kind == 'M') cairo_move_to(cr, s.x, s.y);
            if (s.kind == 'L') cairo_line_to(cr, s.x, s.y);
            // Cairo has only cubic curves. A quadratic one becomes the same curve when each cubic
            // control lies two thirds of the way from an end point to the old control: from (0, 0)
            // by (3, 3) to (6, 0) gives controls (2, 2) and (4, 2).
            if (s.kind == 'Q')
                cairo_curve_to(cr, px + 2.0 / 3 * (s.cx - px), py + 2.0 / 3 * (s.cy - py), s.x + 2.0 / 3 * (s.cx - s.x),
                               s.y + 2.0 / 3 * (s.cy - s.y), s.x, s.y);
            px = s.x, py = s.y;
        }
    }

    void paintStamp(cairo_t* cr, const Stamp& st, double x, double y) const {
        // At whole device pixels, unscaled: the surface is already at the frame's scale.
        double dx = x, dy = y;
        // Has to come before the identity matrix is set, while the board's transform is still in
        // force.
        cairo_user_to_device(cr, &dx, &dy);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        // Subtracting the origin puts the artwork's anchor, not its corner, on the given point.
        // Rounding to whole pixels spares Cairo resampling the image.
        cairo_set_source_surface(cr, st.surface, std::round(dx - st.origin.x), std::round(dy - st.origin.y));
        cairo_paint(cr);
        cairo_restore(cr);
    }

    void frame(int i) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // The move comes before the scaling, so it is in frame pixels, as in placeLayer.
        cairo_translate(cr, kWidth / 2.0 * (1 - scale), kHeight / 2.0 * (1 - scale));
        cairo_scale(cr, scale, scale);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        const auto& records = scene();
        for (std::size_t k = 0; k < records.size(); ++k) {
            const board::Annotation& a = *records[k];
            const Prepared& p = prepared[k];
            // Paired with the restore at the end of the loop, which undoes the translation, clip
            // and operator, so a marker's multiply mode does not reach the next annotation.
            cairo_save(cr);
            cairo_translate(cr, a.x(), a.y());
            if (const auto* stroke = dynamic_cast<const board::StrokeAnnotation*>(&a)) {
                const bool marker = a.type() == board::AnnotationType::MARKER;
                if (marker) {
                    // The group covers the stroke only, as a careful hand would do it.
                    double l = 0, t = 0, r = 0, b = 0;
                    // The box starts from 0 on all sides because the stroke itself starts at its
                    // origin, even if none of its points lies there.
                    for (const DrawingPoint& q : stroke->coordinates())
                        l = std::min(l, q.x()), t = std::min(t, q.y()), r = std::max(r, q.x()), b = std::max(b, q.y());
                    // Half the line's width, plus one unit for soft edges: a 14-wide marker gets 8
                    // on each side.
                    const double m = stroke->size() / 2.0 + 1;
                    cairo_rectangle(cr, l - m, t - m, r - l + 2 * m, b - t + 2 * m);
                    cairo_clip(cr);
                    // From here the stroke goes, opaque, to a layer of its own, whose size the
                    // clip above limits.
                    cairo_push_group(cr);
                }
                cairo_move_to(cr, 0, 0);
                for (const DrawingPoint& q : stroke->coordinates()) cairo_line_to(cr, q.x(), q.y());
                rgb(cr, stroke->color());
                cairo_set_line_width(cr, stroke->size());
                cairo_stroke(cr);
                if (marker) {
                    cairo_pop_group_to_source(cr);
                    // Set after the group is popped, so it governs how the finished stroke meets
                    // the page: colours multiply, and the alpha applies once to the stroke as a
                    // whole.
                    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
                    cairo_paint_with_alpha(cr, a.alpha());
                }
            } else if (const auto* shape = dynamic_cast<const board::ShapeAnnotation*>(&a)) {
                if (shape->shapeType() == board::ShapeAnnotationType::RECTANGLE) {
                    cairo_rectangle(cr, 0, 0, shape->width(), shape->height());
                } else if (shape->shapeType() == board::ShapeAnnotationType::CIRCLE) {
                    // A unit circle stretched to the shape's size: 140 by 40 gives radii of 70 and
                    // 20 about (70, 20). The restore brings back the matrix but keeps the path, so
                    // the border drawn later has an even width instead of a stretched one.
                    cairo_save(cr);
                    cairo_translate(cr, shape->width() / 2, shape->height() / 2);
                    cairo_scale(cr, shape->width() / 2, shape->height() / 2);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                    cairo_restore(cr);
                } else {
                    replay(cr, p.path);
                }
                rgb(cr, shape->fillColor(), shape->fillAlpha());
                // Keeps the path, which the border's stroke below still needs; a plain cairo_fill
                // would clear it.
                cairo_fill_preserve(cr);
                rgb(cr, shape->borderColor(), shape->borderAlpha());
                cairo_set_line_width(cr, shape->strokeWeight());
                cairo_stroke(cr);
            } else if (const auto* line = dynamic_cast<const board::LineAnnotation*>(&a)) {
                replay(cr, p.path);
                rgb(cr, line->strokeColor(), line->strokeAlpha());
                // The recorded line figure is an outline, so it is filled and gets no stroke.
                cairo_fill(cr);
            } else if (p.stamp.surface) {
                paintStamp(cr, p.stamp, 0, 0);
            } else {
                double y = 2;
                for (const auto& layout : p.layouts) {
                    cairo_move_to(cr, 2, y);
                    pango_cairo_show_layout(cr, layout.get());
                    int h = 0;
                    pango_layout_get_size(layout.get(), nullptr, &h);
                    // Moves down by the paragraph's height. Pango measures in units of 1/1024, so
                    // 18432 means 18.
                    y += double(h) / PANGO_SCALE;
                }
            }
            cairo_restore(cr);
        }
        // Drawn after the loop, on top of the annotations. The per-annotation translations are
        // undone by now, so the position is in board coordinates.
        paintStamp(cr, laser, 200 + i % 400, 300);
        cairo_destroy(cr);
        // Completes pending drawing inside the timed frame.
        cairo_surface_flush(surface);
    }

    // What the constructor works out once for an annotation, so that frame() only draws. At most
    // one of the three members is filled, according to the annotation's kind.
    struct Prepared {
        std::vector<PathRecorder::Seg> path;
        Stamp stamp{nullptr, {}};
        std::vector<platform::display::TextEngine::LayoutPtr> layouts;
    };
    double scale;
    cairo_surface_t* surface;
    std::vector<Prepared> prepared;
    Stamp laser{nullptr, {}};
};

// The frame is built before the loop and not timed, and so is rebuilt whenever the library calls
// this function again. The counter then starts at 0, as in straightCairo.
void containers(benchmark::State& state, double scale) {
    DisplayFrame f(scale);
    int i = 0;
    for (auto _ : state) f.frame(i++);
}

void straightCairo(benchmark::State& state, double scale) {
    CairoFrame f(scale);
    int i = 0;
    for (auto _ : state) f.frame(i++);
}
}  // namespace

int main(int argc, char** argv) {
    platform::runtime::Heap::keep();  // as the app runs
    base::log::ConsoleChannelORU::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    // Spells a case's name for both registration and lookup; std::to_string writes six decimals,
    // as in "containersAtZoom0.200000".
    auto name = [](const char* what, double scale) { return std::string(what) + "AtZoom" + std::to_string(scale); };
    for (double scale : kScales) {
        benchmark::RegisterBenchmark(name("containers", scale).c_str(), containers, scale)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark(name("straightCairo", scale).c_str(), straightCairo, scale)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    for (double scale : kScales) {
        char what[160];
        // The frame size and counts are written out by hand in this text, so a change to the
        // constants at the top has to be made here too.
        std::snprintf(what, sizeof what,
                      "annotations frame 1280x800 (500 annotations, 200-point strokes) at zoom %g,", scale);
        // The straight drawing is passed first and the containers second, while the label names
        // the ratio containers / straight.
        collect.printPair(what, name("straightCairo", scale), "straight with Cairo", name("containers", scale),
                          "through their containers", "containers / straight");
    }
    return 0;
}

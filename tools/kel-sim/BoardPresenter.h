#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kel-sim/BoardFault.h"
#include "kel-sim/BoardPublication.h"
#include "platform/value/Value.h"

namespace kelsim {

// A presenter who draws over the shown document page or the whiteboard, as the server keeps it:
// one slot of the activity shared object per annotation ("a_" and a number on the document board,
// "wa_" and a number on the whiteboard, counted in "a_count" and "wa_count"), each slot an object
// whose `kind` is a French word, with the server's members (xPos/yPos, coordsX/coordsY, colours
// as numbers, alphas in percent). It also moves and hides the laser pointer by calls to every
// client.
//
// The presenter is a source of slot values and calls: it keeps the slots as the shared object
// holds them and hands every change to its sink, which the media server publishes, and to its
// journal, which tests read. Faults put bad slots in on purpose. Thread-safe; the sink is called
// in the order of the changes, under the presenter's lock, and must not call the presenter.
class BoardPresenter {
public:
    enum class Surface { Document, Whiteboard };
    struct Point {
        double x = 0;
        double y = 0;
    };
    using Sink = std::function<void(const BoardPublication&)>;

    static constexpr const char* LASER_MOVE = "receiveLaserCoordinates";
    static constexpr const char* LASER_HIDE = "deleteLaserPointer";
    // The journal keeps the latest publications only.
    static constexpr std::size_t kJournalCap = 10000;

    explicit BoardPresenter(Sink sink = {});

    // Each new annotation takes the surface's next number; the slot's name is returned.
    std::string pencil(Surface surface, const std::vector<Point>& points, std::uint32_t color, std::uint32_t weight);
    std::string highlighter(Surface surface, const std::vector<Point>& points, std::uint32_t color,
                            std::uint32_t weight, double alphaPercent);
    // A rectangle or an ellipse in the box of two opposite corners.
    std::string rectangle(Surface surface, Point corner, Point other, std::uint32_t borderColor,
                          double borderAlphaPercent, std::uint32_t fillColor, double fillAlphaPercent,
                          std::uint32_t weight);
    std::string ellipse(Surface surface, Point corner, Point other, std::uint32_t borderColor,
                        double borderAlphaPercent, std::uint32_t fillColor, double fillAlphaPercent,
                        std::uint32_t weight);
    std::string line(Surface surface, Point from, Point to, std::uint32_t color, std::uint32_t weight);
    // Styles 1 check, 2 cross, 3 arrow; colour −1 keeps the artwork's own; scales in percent.
    std::string stamp(Surface surface, Point at, int style, std::int32_t color = -1, double xScalePercent = 100,
                      double yScalePercent = 100);
    std::string text(Surface surface, Point at, const std::string& text, std::uint32_t color, std::uint32_t size,
                     double width, bool fixedBox = false);

    // Changes of a drawn annotation; false for a slot that holds none.
    bool move(const std::string& slot, double dx, double dy);
    // The kind's colour: the stroke of a stroke, the border of a shape or a line, the tint of a
    // stamp, the colour of a text.
    bool recolour(const std::string& slot, std::uint32_t color);
    // One more point at the end of a stroke.
    bool extend(const std::string& slot, Point point);
    // Changes the slot to the kind "void", as the eraser does.
    bool erase(const std::string& slot);
    // Deletes the slot.
    bool remove(const std::string& slot);
    // Deletes every annotation slot of the surface and its counter.
    void clear(Surface surface);

    // "receiveLaserCoordinates" (user id, x, y) and "deleteLaserPointer".
    void laser(std::uint32_t userId, double x, double y);
    void hideLaser();

    // Draws each kind that travels, then moves, recolours and extends some, moves the laser,
    // erases one annotation, deletes another and hides the laser. Returns the slots it drew.
    std::vector<std::string> playScript(Surface surface);

    // The slots as the shared object holds them now, counters included.
    [[nodiscard]] std::map<std::string, platform::Value> slots() const;
    [[nodiscard]] std::optional<platform::Value> slot(const std::string& name) const;

    void addFault(BoardFault fault);
    void clearFaults();
    [[nodiscard]] std::vector<BoardPublication> journal() const;
    void clearJournal();

    [[nodiscard]] static const char* prefix(Surface surface) { return surface == Surface::Document ? "a_" : "wa_"; }

private:
    std::string draw(Surface surface, platform::Value value);
    std::string box(Surface surface, const char* kind, Point corner, Point other, std::uint32_t borderColor,
                    double borderAlphaPercent, std::uint32_t fillColor, double fillAlphaPercent, std::uint32_t weight);
    // Changes a drawn annotation slot through `edit`; false when it holds none.
    bool change(const std::string& slot, const std::function<void(platform::Value&)>& edit);
    // The slot change stored, faults applied to annotations. Lock held.
    BoardPublication store(const std::string& name, platform::Value value);
    BoardPublication erased(const std::string& name);
    // To the sink and the journal, in the order of the changes. Lock held.
    void publish(BoardPublication item);

    Sink _sink;
    mutable std::mutex _mutex;
    std::map<std::string, platform::Value> _slots;
    std::map<Surface, std::uint32_t> _counts;
    std::vector<BoardFault> _faults;
    std::deque<BoardPublication> _journal;
};

}  // namespace kelsim

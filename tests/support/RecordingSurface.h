#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display/IDrawingSurface.h"
#include "platform/display/Point.h"

namespace kel::test {

// A drawing surface that keeps every operation with its numbers, so that a figure's geometry is
// checked as numbers.
class RecordingSurface : public platform::display::IDrawingSurface {
public:
    struct Op {
        std::string name;
        std::vector<double> args;
    };

    void clear() override { ops.push_back({"clear", {}}); }
    void lineStyle() override { ops.push_back({"lineStyle", {}}); }
    void lineStyle(double thickness, std::uint32_t color, double alpha, platform::display::LineScaleMode,
                   platform::display::CapsStyle, platform::display::JointStyle, double) override {
        ops.push_back({"lineStyle", {thickness, double(color), alpha}});
    }
    void beginFill(std::uint32_t color, double alpha) override { ops.push_back({"beginFill", {double(color), alpha}}); }
    void endFill() override { ops.push_back({"endFill", {}}); }
    void moveTo(double x, double y) override { ops.push_back({"moveTo", {x, y}}); }
    void lineTo(double x, double y) override { ops.push_back({"lineTo", {x, y}}); }
    void curveTo(double cx, double cy, double x, double y) override { ops.push_back({"curveTo", {cx, cy, x, y}}); }
    void drawRect(double x, double y, double w, double h) override { ops.push_back({"drawRect", {x, y, w, h}}); }
    void drawEllipse(double x, double y, double w, double h) override {
        ops.push_back({"drawEllipse", {x, y, w, h}});
    }

    // The names of the operations, in order.
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Op& op : ops) out.push_back(op.name);
        return out;
    }
    // Where each move, line and curve ends, in order.
    [[nodiscard]] std::vector<platform::display::Point> points() const {
        std::vector<platform::display::Point> out;
        for (const Op& op : ops)
            if (op.name == "moveTo" || op.name == "lineTo" || op.name == "curveTo")
                out.push_back({op.args[op.args.size() - 2], op.args.back()});
        return out;
    }
    // The operations of one name.
    [[nodiscard]] std::vector<Op> named(const std::string& name) const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.name == name) out.push_back(op);
        return out;
    }

    std::vector<Op> ops;
};

inline std::ostream& operator<<(std::ostream& out, const RecordingSurface::Op& op) {
    out << op.name << "(";
    for (std::size_t i = 0; i < op.args.size(); ++i) out << (i ? ", " : "") << op.args[i];
    return out << ")";
}

}  // namespace kel::test

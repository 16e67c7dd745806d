/*
 * Drives a BoardPresenter through its drawing calls and checks what it would send: the slot values
 * it holds for each surface and the ordered run of publications. Drawing calls return a slot name,
 * and later calls such as move, erase or slot() take that name as their key. Publications are read
 * back from the journal or from the callback given to the constructor, and lines() flattens them
 * to text so that a whole sequence is compared at once. Each test builds its own presenter, so
 * slot numbers start again from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kel-sim/BoardPresenter.h"

using kelsim::BoardFault;
using kelsim::BoardPresenter;
using kelsim::BoardPublication;
using platform::Value;
using Surface = BoardPresenter::Surface;

namespace {

// Turns a list member into plain doubles, so that one comparison with an expected vector covers
// both its length and its values.
std::vector<double> numbers(const Value& list) {
    std::vector<double> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).asNumber());
    return out;
}

// Each publication as one line: "+slot kind", "-slot" or "call(args)".
std::vector<std::string> lines(const std::vector<BoardPublication>& journal) {
    std::vector<std::string> out;
    for (const auto& p : journal) {
        switch (p.kind) {
            case BoardPublication::Kind::SlotChange: {
                // A drawing is shown by its kind alone, a plain value such as a counter by its
                // text, as in "+a_count 1". Two equal lines can therefore hide different
                // coordinates or colours, which is why the tests also look into the values.
                const std::string what = p.value.isObject() ? p.value.getString("kind") : p.value.toString();
                out.push_back("+" + p.name + " " + what);
                break;
            }
            case BoardPublication::Kind::SlotDelete: out.push_back("-" + p.name); break;
            case BoardPublication::Kind::Call: {
                std::string args;
                // The comma goes before an argument once args holds text: 7, 100 and 110.5 give
                // "7,100,110.5".
                for (const auto& a : p.args) args += (args.empty() ? "" : ",") + a.toString();
                out.push_back(p.name + "(" + args + ")");
                break;
            }
        }
    }
    return out;
}

TEST(BoardPresenterTest, slotsTravelInTheServersForm) {
    BoardPresenter presenter;
    // The two surfaces take turns here to show that each counts its own slots: the second document
    // drawing is a_2 although a whiteboard one came in between.
    const auto stroke = presenter.highlighter(Surface::Document, {{10, 40}, {60, 41}}, 0xFAF100, 12, 50);
    const auto box = presenter.rectangle(Surface::Whiteboard, {100, 80}, {40, 30}, 0xFF0000, 100, 0x00FF00, 50, 2);
    const auto mark = presenter.stamp(Surface::Document, {300, 50}, 2, -1, 150, 50);
    const auto note = presenter.text(Surface::Whiteboard, {5, 6}, "Bonjour", 0x333333, 14, 200, true);
    EXPECT_EQ(stroke, "a_1");
    EXPECT_EQ(box, "wa_1");
    EXPECT_EQ(mark, "a_2");
    EXPECT_EQ(note, "wa_2");

    const Value s = *presenter.slot(stroke);
    EXPECT_EQ(s.getString("kind"), "surligneur");
    // Points of a stroke stay absolute: the origin is 0 and coordsX holds 10 and 60 just as
    // passed.
    EXPECT_EQ(s.getNumber("xPos"), 0);
    EXPECT_EQ(numbers(s.get("coordsX")), (std::vector<double>{10, 60}));
    EXPECT_EQ(numbers(s.get("coordsY")), (std::vector<double>{40, 41}));
    EXPECT_EQ(s.getUint("strokeColor"), 0xFAF100u);
    EXPECT_EQ(s.getNumber("strokeAlpha"), 50);

    const Value b = *presenter.slot(box);
    EXPECT_EQ(b.getString("kind"), "rect");
    // The second pair passed to rectangle() travels as given: coordsX is 100 and 40, not 100 and
    // their sum 140.
    EXPECT_EQ(numbers(b.get("coordsX")), (std::vector<double>{100, 40}));
    EXPECT_EQ(b.getNumber("fillAlpha"), 50);

    const Value m = *presenter.slot(mark);
    EXPECT_EQ(m.getString("kind"), "estampe");
    EXPECT_EQ(m.getNumber("xPos"), 300);
    // Read as a signed number, because the stamp was drawn with -1 as its colour.
    EXPECT_EQ(m.getInt("color"), -1);
    EXPECT_EQ(m.getNumber("xscale"), 150);
    EXPECT_EQ(m.getNumber("style"), 2);

    const Value t = *presenter.slot(note);
    EXPECT_EQ(t.getString("kind"), "texte");
    EXPECT_EQ(t.getString("texte"), "Bonjour");
    EXPECT_TRUE(t.getBool("fixedBox"));

    // Each surface also has a counter slot beside its drawings, here 2 for the two drawings made
    // on each.
    EXPECT_EQ(presenter.slot("a_count")->asNumber(), 2);
    EXPECT_EQ(presenter.slot("wa_count")->asNumber(), 2);
}

TEST(BoardPresenterTest, changesDeletesAndTheLaserArePublishedInOrder) {
    std::vector<BoardPublication> sent;
    // The callback keeps a reference to sent, so sent is declared first and outlives the
    // presenter.
    BoardPresenter presenter([&](const BoardPublication& p) { sent.push_back(p); });
    const auto pencil = presenter.pencil(Surface::Document, {{1, 2}}, 0, 2);
    const auto line = presenter.line(Surface::Document, {10, 20}, {0, 0}, 0x0000FF, 3);
    EXPECT_TRUE(presenter.move(line, 5, 5));
    EXPECT_TRUE(presenter.recolour(line, 0xFF0000));
    EXPECT_TRUE(presenter.extend(pencil, {3, 4}));
    presenter.laser(7, 100, 110.5);
    EXPECT_TRUE(presenter.erase(pencil));
    // An erased slot still exists, as a void, but can no longer be moved; the refused call
    // publishes nothing, as the sequence below shows.
    EXPECT_FALSE(presenter.move(pencil, 1, 1));
    EXPECT_TRUE(presenter.remove(line));
    EXPECT_FALSE(presenter.remove(line));
    presenter.hideLaser();

    // A new drawing gives two publications, the slot and then the counter, while a change sends
    // the slot alone. Removing a_2 does not send the counter again.
    EXPECT_EQ(lines(sent), (std::vector<std::string>{"+a_1 crayon", "+a_count 1", "+a_2 ligne", "+a_count 2",
                                                     "+a_2 ligne", "+a_2 ligne", "+a_1 crayon",
                                                     "receiveLaserCoordinates(7,100,110.5)", "+a_1 void", "-a_2",
                                                     "deleteLaserPointer()"}));
    EXPECT_EQ(lines(presenter.journal()), lines(sent));
    // Index 4 is the move, after the two lines of each of the two drawings. Its value is as it was
    // at that moment: the border is still 0x0000FF although the line was recoloured afterwards.
    const Value moved = sent[4].value;
    EXPECT_EQ(moved.getNumber("xPos"), 5);
    EXPECT_EQ(moved.getUint("borderColor"), 0x0000FFu);
    EXPECT_EQ(sent[5].value.getUint("borderColor"), 0xFF0000u);
    EXPECT_EQ(numbers(sent[6].value.get("coordsY")), (std::vector<double>{2, 4}));

    presenter.clearJournal();
    presenter.clear(Surface::Document);
    // The erased a_1 is still there to be deleted, together with the counter; a_2 went earlier and
    // is not deleted twice.
    EXPECT_EQ(lines(presenter.journal()), (std::vector<std::string>{"-a_1", "-a_count"}));
    EXPECT_TRUE(presenter.slots().empty());
    // Clearing a surface also restarts its numbering.
    EXPECT_EQ(presenter.pencil(Surface::Document, {{0, 0}}, 0, 1), "a_1");
}

TEST(BoardPresenterTest, faultsSpoilTheNextMatchingSlots) {
    BoardPresenter presenter;
    // Without times() a fault is spent on one slot, so the second pencil comes out whole; times(0)
    // keeps it in force, so both rectangles are spoilt.
    presenter.addFault(BoardFault::dropMember("crayon", "coordsY"));
    presenter.addFault(BoardFault::setMember("rect", "borderAlpha", Value(std::nan(""))).times(0));
    presenter.addFault(BoardFault::kindWord("texte", "gribouillis"));

    const auto spoiled = presenter.pencil(Surface::Document, {{1, 2}}, 0, 2);
    const auto plain = presenter.pencil(Surface::Document, {{1, 2}}, 0, 2);
    const auto box1 = presenter.rectangle(Surface::Document, {0, 0}, {1, 1}, 0, 100, 0, 100, 1);
    const auto box2 = presenter.rectangle(Surface::Document, {0, 0}, {1, 1}, 0, 100, 0, 100, 1);
    const auto unknown = presenter.text(Surface::Document, {0, 0}, "x", 0, 12, 100);

    EXPECT_FALSE(presenter.slot(spoiled)->has("coordsY"));
    EXPECT_TRUE(presenter.slot(plain)->has("coordsY"));
    // NaN equals nothing, itself included, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(presenter.slot(box1)->getNumber("borderAlpha")));
    EXPECT_TRUE(std::isnan(presenter.slot(box2)->getNumber("borderAlpha")));
    EXPECT_EQ(presenter.slot(unknown)->getString("kind"), "gribouillis");
    const auto journal = presenter.journal();
    EXPECT_EQ(journal.front().fault, "dropMember");
    // The text was drawn last and its counter followed it, so the text's own entry is the last but
    // one. The counter carries no fault.
    EXPECT_EQ(journal[journal.size() - 2].fault, "kindWord");
    EXPECT_EQ(journal.back().fault, "");
}

TEST(BoardPresenterTest, theScriptDrawsEveryKindThatTravels) {
    BoardPresenter presenter;
    const auto drawn = presenter.playScript(Surface::Whiteboard);
    std::vector<std::string> kinds;
    // Collects kinds in order of first appearance. The isObject() test skips the counters, which
    // are plain numbers without a kind.
    for (const auto& p : presenter.journal())
        if (p.kind == BoardPublication::Kind::SlotChange && p.value.isObject() &&
            std::find(kinds.begin(), kinds.end(), p.value.getString("kind")) == kinds.end())
            kinds.push_back(p.value.getString("kind"));
    EXPECT_EQ(kinds, (std::vector<std::string>{"crayon", "surligneur", "rect", "cercle", "ligne", "estampe", "texte",
                                               "void"}));
    // Seven slots give eight kinds, because void comes from erasing drawn[3] and not from a
    // drawing of its own.
    EXPECT_EQ(drawn.size(), 7u);
    EXPECT_EQ(presenter.slot(drawn[3])->getString("kind"), "void");
    // A removed slot has no value at all, unlike the erased one above, which still answers with a
    // void.
    EXPECT_FALSE(presenter.slot(drawn[4]));
    EXPECT_EQ(lines(presenter.journal()).back(), "deleteLaserPointer()");
}

}  // namespace

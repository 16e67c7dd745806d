// The session views' fixture itself: the unit bench's controller and calls, the scene queries and
// the texts that read as their keys.
#include <gtest/gtest.h>

#include "core/sync/module/documents/Documents.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "support/session/ModuleBench.h"
#include "ui/views/UIModule.h"

using kel::test::session::KeysAsTexts;
using kel::test::session::ModuleBench;
using kel::test::session::Scene;
using platform::Value;

namespace {

// A module that answers the server's "ping" with a "pong" call and counts its unloads.
class Echo : public ui::views::UIModule {
public:
    // The handler keeps the connection by reference, so the connection must outlive the
    // subscription held in _lifetime. A ping with {7} is answered by pong with 7; a ping without
    // parameters sends a default Value, so the first parameter is not read from an empty list.
    Echo(core::sync::net::KelNetConnection& c, int& unloads) : _unloads(unloads) {
        _lifetime += c.subscribe("ping", [&c](base::net::NetCallEvent& e) {
            c.call("pong", {}, {e.params().empty() ? Value() : e.params()[0]});
        });
    }
    void unload() override {
        // The check comes before the base call, so an unload of a module that is already unloaded
        // adds nothing to the count.
        if (!unloaded()) ++_unloads;
        UIModule::unload();
    }

private:
    int& _unloads;
};

}  // namespace

TEST(ModuleBench, aModuleOverTheReadyControllerSeesInjectedCallsAndItsOwnCallsAreRecorded) {
    // Declared outside the block because Echo keeps a reference to it and it is read again after
    // the bench is destroyed.
    int unloads = 0;
    {
        ModuleBench bench;
        EXPECT_TRUE(bench.sync().documents()) << "the real models";
        EXPECT_EQ(core::Kel::syncApp(), &bench.sync());
        bench.shell.fileCache().write("http://127.0.0.1:9/page?p=1", {1, 2, 3});
        EXPECT_TRUE(bench.shell.fileCache().get("http://127.0.0.1:9/page?p=1")) << "a cache of its own";
        auto& echo = bench.mount<Echo>(bench.connection(), unloads);
        echo.setSize(200, 100);
        bench.injectCall("ping", {Value(7)});
        const auto pongs = bench.calls("pong");
        // An assertion that stops the test here, since the next line indexes the first call.
        ASSERT_EQ(pongs.size(), 1u);
        EXPECT_EQ(pongs[0].args.at(0).toUint32(), 7u);
        // The clock is the bench's to move.
        const auto before = platform::runtime::getTimer();
        ModuleBench::frames(3);
        EXPECT_GE(platform::runtime::getTimer() - before, 3 * kel::test::kFrameMs);
    }
    EXPECT_EQ(unloads, 1) << "unloaded once, by the bench";
}

TEST(Scene, findsByNameClassAndTextAndReadsBoundsTintAndMaskOnTheStage) {
    // No controller is needed to query a display tree, so the bench is not made ready.
    ModuleBench bench({.ready = false});
    auto& root = bench.mount<platform::display::Sprite>();
    root.move(10, 20);
    auto& box = root.addChild(std::make_unique<platform::display::Sprite>());
    box.setName("box");
    box.graphics().beginFill(0x336699);
    box.graphics().drawRect(0, 0, 50, 40);
    box.move(5, 5);
    // As an offset per channel this is 128, 255 and 0 with the multipliers at zero; Scene::tint
    // packs the offsets back into 0x80FF00.
    box.setColorTransform(platform::display::ColorTransform::tint(0x80FF00));
    auto& clip = root.addChild(std::make_unique<platform::display::Shape>());
    box.setMask(&clip);
    auto& label = root.addChild(std::make_unique<platform::display::TextField>());
    label.setText("Bonjour à tous");
    // Hiding the label affects shownTexts() alone: texts() and text() do not look at visibility
    // and still find it.
    label.setVisible(false);

    const Scene scene = bench.scene();
    EXPECT_EQ(scene.named("box"), &box);
    EXPECT_EQ(scene.first<platform::display::Shape>(), &clip);
    EXPECT_EQ(scene.texts("tous").size(), 1u);
    EXPECT_EQ(scene.text("Bonjour à tous"), &label);
    EXPECT_TRUE(scene.shownTexts().empty()) << "a hidden field is not shown";
    const auto b = Scene::worldBounds(box);
    // The offsets of parent and child add up: 10 + 5 across and 20 + 5 down, while the size stays
    // as drawn.
    EXPECT_DOUBLE_EQ(b.x, 15);
    EXPECT_DOUBLE_EQ(b.y, 25);
    EXPECT_DOUBLE_EQ(b.width, 50);
    EXPECT_EQ(Scene::tint(box), 0x80FF00u);
    // The root was given no transform, so its multipliers are not all zero and there is no tint to
    // report.
    EXPECT_FALSE(Scene::tint(root));
    EXPECT_EQ(Scene::clippedBy(box), &clip);
    // The box is child 0 and the clip child 1: serving as a mask does not take the clip out of the
    // child list.
    EXPECT_EQ(Scene::depth(label), 2);
}

TEST(KeysAsTexts, everyTextReadsAsItsPathInTheBenchAndInThePackageCopy) {
    ModuleBench bench({.keysAsTexts = true, .ready = false});
    EXPECT_EQ(bench.texts.getText("views.viewCommunication.quitBtn"), "views.viewCommunication.quitBtn");
    EXPECT_EQ(bench.texts.getText("date.days"), "date.days");
    KeysAsTexts package;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((package.packageDir() + "/assets/mobile_en-CA.xml").c_str()));
    // In pugixml a missing node yields an empty string, so a wrong path shows up as a mismatch and
    // not as a crash.
    EXPECT_STREQ(doc.document_element().child("views").child("viewCommunication").child_value("quitBtn"),
                 "views.viewCommunication.quitBtn");
}

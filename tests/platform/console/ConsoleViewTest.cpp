#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/ConsoleView.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/runtime/InputEvent.h"

using platform::console::ConsoleStyle;
using platform::console::ConsoleView;
using platform::console::Level;
using platform::display::Sprite;
using platform::display::Stage;

namespace {
constexpr std::uint32_t kStage = 0xFFFFFF;

// The console's dark band, over whatever lies below it.
bool dark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 80 && ((rgb >> 8) & 0xFF) < 80 && (rgb & 0xFF) < 80; }

class ConsoleViewTest : public ::testing::Test {
protected:
    Stage stage{400, 300, kStage};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    ConsoleStyle style;
    ConsoleView* view = nullptr;

    ConsoleView& make(ConsoleView::Settings settings = {}) {
        view = &stage.addChild(std::make_unique<ConsoleView>(settings, style));
        return *view;
    }

    // The texts of the rows that show a line, top first.
    std::vector<std::string> rows() {
        stage.render();
        std::vector<std::string> out;
        for (std::size_t i = 0; i < view->rowCount(); ++i)
            if (!view->row(i).text().empty()) out.push_back(view->row(i).text());
        return out;
    }

    std::uint32_t pixel(int x, int y) {
        stage.render();
        return stage.frame().getPixel(x, y);
    }

    std::size_t rowsThatFit() const {
        const double commandLine = view->commandLine() ? style.commandLineHeight : 0;
        return std::size_t((view->consoleHeight() - 2 * style.padding - commandLine) / style.rowHeight);
    }
};
}  // namespace

TEST_F(ConsoleViewTest, closedItCostsNoDrawingAndOpenItShowsTheNewestLinesLast) {
    make();
    stage.render();
    const auto renders = stage.renderCount();
    for (int i = 0; i < 5000; ++i) view->addLine(Level::Debug, "Flood", {"line", std::to_string(i)});
    view->addLine(Level::Warn, "Users", {"absent", "2"});
    for (int i = 0; i < 3; ++i) view->addLine(Level::Error, "KelSync", {"connexion perdue"});
    EXPECT_FALSE(stage.renderPending());
    EXPECT_FALSE(stage.render());
    EXPECT_EQ(view->rowCount(), 0u);  // nothing laid out yet
    EXPECT_EQ(stage.renderCount(), renders);

    view->setOpen(true);
    const auto shown = rows();
    ASSERT_EQ(shown.size(), rowsThatFit());
    EXPECT_EQ(shown[shown.size() - 3], "[Flood] debug: line 4999");
    EXPECT_EQ(shown[shown.size() - 2], "[Users] warn: absent 2");
    EXPECT_EQ(shown.back(), "[KelSync] error: connexion perdue (\xC3\x97" "3)");
    EXPECT_EQ(view->history().size(), platform::console::ConsoleHistory::kDefaultMaxLines);
    EXPECT_EQ(stage.renderCount(), renders + 1);

    // Open, a flood of lines is laid out once, at the next frame's drawing.
    for (int i = 0; i < 5000; ++i) view->addLine(Level::Info, "Flood", {"encore", std::to_string(i)});
    EXPECT_EQ(rows().back(), "[Flood] info: encore 4999");
    EXPECT_EQ(stage.renderCount(), renders + 2);
    EXPECT_EQ(view->history().size(), platform::console::ConsoleHistory::kDefaultMaxLines);
}

TEST_F(ConsoleViewTest, asWideAsTheStageOnEveryResizeAndAboveWhatComesLater) {
    make().setOpen(true);
    EXPECT_TRUE(dark(pixel(399, 2)));
    EXPECT_EQ(pixel(10, 250), kStage);
    EXPECT_DOUBLE_EQ(view->width(), 400);
    EXPECT_DOUBLE_EQ(view->height(), 200);

    stage.setSize(640, 300);
    EXPECT_TRUE(dark(pixel(639, 2)));
    EXPECT_DOUBLE_EQ(view->width(), 640);

    // A screen added afterwards goes under the console.
    auto& screen = stage.addChild(std::make_unique<Sprite>());
    screen.graphics().beginFill(0x00FF00);
    screen.graphics().drawRect(0, 0, 640, 300);
    screen.graphics().endFill();
    EXPECT_EQ(stage.getChildIndex(*view), stage.numChildren() - 1);
    EXPECT_TRUE(dark(pixel(639, 2)));
    EXPECT_EQ(pixel(10, 250), 0x00FF00u);

    // A width of its own is kept.
    view->setSettings({.width = 300});
    EXPECT_EQ(pixel(350, 2), 0x00FF00u);
    stage.setSize(500, 300);
    stage.render();
    EXPECT_DOUBLE_EQ(view->width(), 300);
}

TEST_F(ConsoleViewTest, draggingScrollsBackAndNewLinesKeepWhatIsRead) {
    make().setOpen(true);
    for (int i = 0; i < 50; ++i) view->addLine(Level::Info, "Chat", {"ligne", std::to_string(i)});
    EXPECT_EQ(rows().back(), "[Chat] info: ligne 49");

    inject.drag({100, 20}, {100, 20 + 3 * style.rowHeight});
    EXPECT_EQ(view->scroll(), 3u);
    EXPECT_EQ(rows().back(), "[Chat] info: ligne 46");
    view->addLine(Level::Info, "Chat", {"ligne 50"});
    EXPECT_EQ(rows().back(), "[Chat] info: ligne 46");

    // Never past the oldest line, nor below the newest.
    inject.drag({100, 20}, {100, 20 + 100 * style.rowHeight});
    EXPECT_EQ(rows().front(), "[Chat] info: ligne 0");
    inject.drag({100, 180}, {100, -1000});
    EXPECT_EQ(view->scroll(), 0u);
    EXPECT_EQ(rows().back(), "[Chat] info: ligne 50");
}

TEST_F(ConsoleViewTest, htmlLinesShowThroughTheDisplaysSubsetAndPlainLinesAsWritten) {
    make().setOpen(true);
    view->addLine(Level::Info, "Chat", {"<b>gras</b> <img src=x onerror=y> &amp;"}, true);
    view->addLine(Level::Info, "Chat", {"<b>gras</b>"});
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "[Chat] info: gras <img src=x onerror=y> &");
    EXPECT_EQ(shown[1], "[Chat] info: <b>gras</b>");
    EXPECT_NE(view->row(0).htmlText().find("<B>gras</B>"), std::string::npos);
}

TEST_F(ConsoleViewTest, theCommandLineRunsOnlyTheConsolesOwnCommands) {
    if (!ConsoleView::kCommandLineBuilt) GTEST_SKIP() << "a release build has no command line";
    make({.commandLine = true}).setOpen(true);
    view->addLine(Level::Debug, "A", {"détail"});
    view->addLine(Level::Warn, "A", {"attention"});
    view->addLine(Level::Error, "A", {"erreur"});
    stage.render();
    ASSERT_NE(view->commandLine(), nullptr);
    inject.click(*view->commandLine());
    ASSERT_EQ(stage.focus(), view->commandLine());
    auto command = [&](const std::string& text) {
        inject.type(text);
        inject.key(platform::runtime::keys::Enter);
        return rows();
    };

    EXPECT_EQ(command("levels warn error"), (std::vector<std::string>{"[A] warn: attention", "[A] error: erreur",
                                                                      "[*Console] info: levels shown: warn error"}));
    EXPECT_TRUE(view->commandLine()->text().empty());
    EXPECT_EQ(command("levels verbose").back(),
              "[*Console] info: levels takes all or level names: debug info warn error fatal");
    EXPECT_EQ(command("levels all").size(), 6u);
    EXPECT_EQ(command("rm -rf /").back(), "[*Console] info: commands: clear, levels [all | debug info warn error fatal]");
    EXPECT_TRUE(command("clear").empty());

    // Closing takes the focus from the command line.
    view->setOpen(false);
    EXPECT_EQ(stage.focus(), nullptr);
}

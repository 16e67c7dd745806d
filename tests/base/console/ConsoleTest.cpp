#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/console/ConsoleORU.h"
#include "base/console/ConsoleORUConfigEvent.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/console/ConsoleView.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/Snapshot.h"

using base::console::ConsoleORU;
using base::console::ConsoleORUConfigEvent;
using platform::display::Sprite;
using platform::display::Stage;
using platform::display::TextField;

namespace {
// Only for these tests: the real one is a setting of the build.
constexpr const char* kPassword = "k3l4dbg9";

class ConsoleTest : public ::testing::Test {
protected:
    Stage stage{480, 320, 0xFFFFFF};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    std::unique_ptr<ConsoleORU> console = std::make_unique<ConsoleORU>();
    std::vector<std::string> seen;
    platform::events::Lifetime life;

    ConsoleTest() {
        for (const char* type : {ConsoleORUConfigEvent::VISIBLE, ConsoleORUConfigEvent::HIDDEN})
            life += console->subscribe(type, [this](platform::events::Event& e) { seen.push_back(e.type()); });
    }

    Sprite& screen() {
        auto& main = stage.addChild(std::make_unique<Sprite>());
        main.setName("main");
        return main;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        const auto& history = console->view()->history();
        for (std::size_t i = 0; i < history.size(); ++i) out.push_back(history[i].text);
        return out;
    }
};
}  // namespace

TEST_F(ConsoleTest, startsOverTheMainObjectAndThePasswordTypedAnywhereTogglesIt) {
    auto detached = std::make_unique<Sprite>();
    Sprite& main = *detached;
    console->start(main, kPassword);
    EXPECT_EQ(console->view(), nullptr);
    stage.addChild(std::move(detached));
    ASSERT_NE(console->view(), nullptr);
    EXPECT_EQ(&stage.getChildAt(stage.numChildren() - 1), console->view());
    // A debug build opens it at once.
    EXPECT_EQ(console->visible(), ConsoleORU::kDebugBuild);
    EXPECT_EQ(console->view()->open(), console->visible());
    seen.clear();

    auto typePassword = [&] {
        for (const char* c = kPassword; *c; ++c) inject.key(*c);
    };
    const bool before = console->visible();
    inject.key('x');
    typePassword();
    EXPECT_EQ(console->visible(), !before);
    EXPECT_EQ(console->view()->open(), !before);

    // Also while a field of the application has the key focus.
    auto& field = main.addChild(std::make_unique<TextField>());
    field.setType(platform::display::TextFieldType::Input);
    stage.setFocus(&field);
    typePassword();
    EXPECT_EQ(console->visible(), before);
    const char* open = ConsoleORUConfigEvent::VISIBLE;
    const char* closed = ConsoleORUConfigEvent::HIDDEN;
    EXPECT_EQ(seen, (std::vector<std::string>{before ? closed : open, before ? open : closed}));

    // The console goes with its view.
    console.reset();
    EXPECT_EQ(stage.getChildByName("console"), nullptr);
}

TEST_F(ConsoleTest, channelLinesReachTheViewWithSecretsMasked) {
    console->start(screen(), kPassword);
    console->setVisible(true);
    base::log::ConsoleChannelORU channel("KelCore");
    channel.info("Auth", "token=Zx9SECRETq");
    channel.debug("<Auth><Login>jdoe</Login><Password>hunter2</Password></Auth>");
    const auto lines = texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Auth token=***");
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("Zx9SECRETq"), std::string::npos) << l;
        EXPECT_EQ(l.find("hunter2"), std::string::npos) << l;
        EXPECT_EQ(l.find("jdoe"), std::string::npos) << l;
    }
    stage.render();
    EXPECT_EQ(console->view()->row(0).text(), "[KelCore] info: Auth token=***");
}

TEST_F(ConsoleTest, theConsoleOverAScreenMatchesItsReference) {
    Sprite& main = screen();
    auto rect = [&](std::uint32_t color, double x, double y, double w, double h) {
        main.graphics().beginFill(color);
        main.graphics().drawRect(x, y, w, h);
        main.graphics().endFill();
    };
    rect(0x1F5FA8, 0, 0, 480, 48);
    rect(0xEEF1F5, 16, 64, 448, 240);
    rect(0x2E9E5B, 300, 250, 148, 40);
    auto& title = main.addChild(std::make_unique<TextField>());
    platform::display::TextFormat format;
    format.font = "Arial";
    format.size = 20;
    format.color = 0xFFFFFF;
    title.setDefaultTextFormat(format);
    title.setText("Activités");
    title.move(16, 10);
    title.setWidth(300);
    title.setHeight(30);

    ConsoleORU::Settings settings;
    settings.height = 200;
    console->setSettings(settings);
    console->start(main, kPassword);
    console->setVisible(true);
    base::log::ConsoleChannelORU channel("ViewHome");
    channel.info("Affichage de l'accueil");
    channel.debug("Invitation en attente :", "aucune");
    channel.warn("Réseau lent");
    channel.warn("Réseau lent");
    channel.error("Connexion refusée", "code 403");
    channel.fatal("showSyncApp: std::runtime_error: pas de contrôleur - null");
    console->addLine({"<b>Gras</b> et <i>italique</i>"}, 0, "Chat", false, true);
    channel.info("token=abc123");
    stage.render();
    EXPECT_TRUE(kel::test::matchesReference(stage, "base/console/references/console-over-screen.png"));
}

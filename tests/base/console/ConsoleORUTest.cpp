#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/console/ConsoleChannel.h"
#include "base/console/ConsoleORU.h"
#include "base/console/ConsoleORUConfigEvent.h"
#include "base/console/ConsoleORUEvent.h"
#include "base/events/Events.h"
#include "base/log/ILogFile.h"
#include "base/log/LogFileEvent.h"

using base::console::ConsoleChannel;
using base::console::ConsoleORU;
using platform::events::Event;
using platform::events::Listener;

namespace {
class MemoryLogFile : public base::log::ILogFile {
public:
    bool enabled() const override { return true; }
    std::string fileName() const override { return "app.log"; }
    std::string filePath() const override { return "/tmp/app.log"; }
    std::string fileHeader() const override { return {}; }
    bool append(const std::string& text) override {
        entries.push_back(text);
        return true;
    }
    void disable() override {}
    void enable() override {}
    std::vector<std::string> entries;
};

class ConsoleORUTest : public ::testing::Test {
protected:
    void TearDown() override { ConsoleORU::setLogFile(nullptr); }
};
}  // namespace

TEST_F(ConsoleORUTest, logFileTakesLevelsByItsFlags) {
    ConsoleORU console({}, nullptr, "KelConsole");
    MemoryLogFile file;
    ConsoleORU::setLogFile(&file);  // info on, debug off
    ConsoleChannel channel("Chat");
    channel.warn("attention");
    channel.info("bonjour");
    channel.debug("détail");
    channel.error("ligne un", "ligne deux");
    EXPECT_EQ(file.entries, (std::vector<std::string>{"KelConsole - WARN: attention", "KelConsole: bonjour",
                                                      "KelConsole - ERROR: ligne un\nligne deux"}));

    // The file's opening is told on its own channel, which never reaches the file.
    file.entries.clear();
    ConsoleORU::setLogFile(&file, true, true);
    std::vector<std::string> told;
    int tag = 0;
    base::events::Events::addListener(&console, base::console::ConsoleORUEvent::DEBUG,
                                      Listener::of(&tag, &tag, [&](Event& e) {
                                          auto& ce = dynamic_cast<base::console::ConsoleORUEvent&>(e);
                                          told.push_back(ce.channel());
                                          for (const auto& s : ce.strings()) told.push_back(s);
                                      }));
    base::log::LogFileEvent opened(base::log::LogFileEvent::OPENED, &file);
    file.dispatchEvent(opened);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], ConsoleORU::kLogFileChannel);
    EXPECT_TRUE(std::regex_match(told[1], std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]>"))) << told[1];
    EXPECT_EQ(told[2], "Opened log file: /tmp/app.log");
    EXPECT_TRUE(file.entries.empty());
    base::events::Events::removeAllListeners(&console);
}

TEST_F(ConsoleORUTest, linesBecomeEventsOfTheirLevel) {
    ConsoleORU console;
    std::vector<std::string> seen;
    int tag = 0;
    base::events::Events::addListener(&console, base::console::ConsoleORUEvent::WARNING,
                                      Listener::of(&tag, &tag, [&](Event& e) {
                                          auto& ce = dynamic_cast<base::console::ConsoleORUEvent&>(e);
                                          seen.push_back(ce.channel() + "|" + ce.message() + "|" +
                                                         std::to_string(ce.strings().size()));
                                      }));
    ConsoleChannel channel("Users");
    channel.warn("absent", 2);
    channel.info("ignored");
    EXPECT_EQ(seen, (std::vector<std::string>{"Users|absent|2"}));
    base::events::Events::removeAllListeners(&console);
}

TEST_F(ConsoleORUTest, visibilityFiresEveryTimeAndThePasswordToggles) {
    ConsoleORU console("k3l-dbg!");
    std::vector<std::string> seen;
    int tag = 0;
    for (const char* type : {base::console::ConsoleORUConfigEvent::VISIBLE, base::console::ConsoleORUConfigEvent::HIDDEN})
        base::events::Events::addListener(&console, type, Listener::of(&tag, type, [&](Event& e) { seen.push_back(e.type()); }));
    console.setVisible(true);
    console.setVisible(true);
    console.typed("xxk3l-d");
    console.typed("bg!");
    EXPECT_FALSE(console.visible());
    EXPECT_EQ(seen, (std::vector<std::string>{"Visible", "Visible", "Hidden"}));
    base::events::Events::removeAllListeners(&console);
}

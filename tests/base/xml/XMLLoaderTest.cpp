#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/xml/XMLLoader.h"
#include "base/xml/XMLLoaderEvent.h"
#include "platform/host/Host.h"
#include "support/Loop.h"

using base::xml::XMLLoader;
using base::xml::XMLLoaderEvent;
using platform::events::Listener;

namespace {

// The fixture package of these tests.
class XMLLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::host::HostSettings s;
        s.packageDir = std::string(std::getenv("KEL_SOURCE_DIR")) + "/tests/base/xml/package";
        platform::host::Host::get().configure(s);
        for (const char* type : {XMLLoader::LOADED, XMLLoader::LOAD_ERROR, XMLLoader::PARSE_ERROR})
            loader.addEventListener(type, Listener::of(this, type, [this](platform::events::Event& e) {
                                        auto& x = dynamic_cast<XMLLoaderEvent&>(e);
                                        seen.push_back(x.type());
                                        lastText = x.text();
                                    }));
    }
    void TearDown() override { platform::host::Host::get().configure({}); }

    // Loads and waits for the one outcome.
    std::string loadAndWait(const std::string& path) {
        seen.clear();
        loader.load(path);
        EXPECT_TRUE(seen.empty());  // never from inside load()
        EXPECT_TRUE(kel::test::runUntil([&] { return !seen.empty(); }));
        return seen.empty() ? std::string() : seen.back();
    }

    XMLLoader loader;
    std::vector<std::string> seen;
    std::string lastText;
};

}  // namespace

TEST_F(XMLLoaderTest, loadsAPackageFileWithoutCommentsOrInstructionsAndTrimmed) {
    EXPECT_EQ(loadAndWait("assets/mobile_en-CA.xml"), XMLLoader::LOADED);
    ASSERT_TRUE(loader.loaded());
    ASSERT_NE(loader.xml(), nullptr);
    auto home = loader.xml()->document_element().child("views").child("viewHome");
    EXPECT_STREQ(home.child("suggestion").child_value("title"), "Send us your comments");
    for (auto c : home.children()) EXPECT_EQ(c.type(), pugi::node_element);
    EXPECT_FALSE(loader.loader());
}

TEST_F(XMLLoaderTest, failuresKeepThePreviousDocument) {
    ASSERT_EQ(loadAndWait("assets/mobile_en-CA.xml"), XMLLoader::LOADED);
    const pugi::xml_document* before = loader.xml();

    struct Case {
        const char* path;
        const char* outcome;
    };
    for (const Case& c : {Case{"assets/mobile_missing.xml", XMLLoader::LOAD_ERROR},
                          Case{"assets/mobile_broken.xml", XMLLoader::PARSE_ERROR},
                          Case{"assets/mobile_dtd.xml", XMLLoader::PARSE_ERROR},
                          Case{"../xml/package/assets/mobile_en-CA.xml", XMLLoader::LOAD_ERROR},
                          Case{"/etc/hostname", XMLLoader::LOAD_ERROR},
                          Case{"file:///etc/hostname", XMLLoader::LOAD_ERROR}}) {
        EXPECT_EQ(loadAndWait(c.path), c.outcome) << c.path;
        EXPECT_FALSE(loader.loaded()) << c.path;
        EXPECT_EQ(loader.xml(), before) << c.path;
    }
    loadAndWait("assets/mobile_broken.xml");
    EXPECT_EQ(lastText, XMLLoader::PARSE_ERROR_TEXT);
}

TEST_F(XMLLoaderTest, aSecondLoadCancelsTheFirst) {
    seen.clear();
    loader.load("assets/mobile_missing.xml");
    loader.load("assets/mobile_en-CA.xml");
    kel::test::advance(100);
    EXPECT_EQ(seen, std::vector<std::string>{XMLLoader::LOADED});
}

TEST_F(XMLLoaderTest, unloadStopsTheLoadAndDropsEverything) {
    ASSERT_EQ(loadAndWait("assets/mobile_en-CA.xml"), XMLLoader::LOADED);
    seen.clear();
    loader.load();
    loader.unload();
    kel::test::advance(100);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(loader.xml(), nullptr);
    EXPECT_FALSE(loader.url());
}

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/doc/Doc.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::doc::Doc;

TEST(Doc, theLoadCompletesOnceTheLoopTurns) {
    Doc doc;
    EXPECT_EQ(Doc::top(), &doc);
    bool loaded = false;
    doc.addEventListener(Doc::event_DOCUMENTLOADED,
                         platform::events::Listener::of(&loaded, nullptr, [&](platform::events::Event&) { loaded = true; }));
    EXPECT_FALSE(loaded);
    kel::test::advance(0);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(doc.percentLoaded(), 100);
    EXPECT_EQ(Doc::getFullUrlFor(), Doc::pageBaseUrl());
}

TEST(Doc, theStageSizeStaysWithinItsLimits) {
    Doc doc;
    doc.setStageSize(1280, 800);
    EXPECT_EQ(doc.stageSize().width(), 1280);
    doc.setMinStageSize(base::geom::Size(1400, 600));
    doc.setMaxStageSize(base::geom::Size(2000, 700));
    EXPECT_EQ(doc.stageWidth(), 1400);
    EXPECT_EQ(doc.stageHeight(), 700);
}

TEST(Doc, anErrorThatEscapesAHandlerIsLoggedAndGoesNoFurther) {
    kel::test::LogCapture log;
    Doc doc;
    platform::events::EventDispatcher source;
    bool after = false;
    source.addEventListener("x", platform::events::Listener::of(&source, nullptr, [](platform::events::Event&) {
                                throw std::runtime_error("boom");
                            }));
    source.addEventListener("x", platform::events::Listener::of(&after, nullptr,
                                                                [&](platform::events::Event&) { after = true; }));
    platform::events::Event e("x");
    EXPECT_NO_THROW(source.dispatchEvent(e));
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.has("Doc|uncaughtErrorHandler: ")) << (log.lines.empty() ? "" : log.lines.back().text());
    EXPECT_TRUE(log.has("boom"));
}

TEST(Doc, runtimeLinesReachTheLogChannelsRedacted) {
    kel::test::LogCapture log;
    Doc doc;
    platform::runtime::Handle h = platform::runtime::Runtime::get().setTimeout(
        1, [] { throw std::runtime_error("refused <Token>abc123secret</Token>"); });
    platform::runtime::Runtime::get().advance(5);
    EXPECT_TRUE(log.has("Runtime|timer failed: "));
    EXPECT_FALSE(log.has("abc123secret"));
}

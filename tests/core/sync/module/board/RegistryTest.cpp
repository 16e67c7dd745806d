/*
 * Exercises the static registries that map an id to a stamp or symbol record: which record wins
 * when an id is added twice, what a lookup gives for an unknown id and what a removal takes away.
 * The registries outlive a single test, so the fixture empties both afterwards. Records are
 * compared as shared pointers, so equality here means the very same object, not merely the same
 * id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/sync/module/board/StampAnnotation.h"
#include "core/sync/module/board/SymbolAnnotation.h"

using core::sync::module::board::DrawingPoint;
using core::sync::module::board::StampAnnotation;
using core::sync::module::board::StampType;
using core::sync::module::board::SymbolAnnotation;
using core::sync::module::board::SymbolType;

namespace {

std::shared_ptr<const StampType> stamp(const char* id, bool colorizable = true) {
    return std::make_shared<StampType>(id, nullptr, colorizable);
}

std::shared_ptr<const SymbolType> symbolType(const char* id, int regX = 0, int regY = 0) {
    return std::make_shared<SymbolType>(id, nullptr, true, regX, regY);
}

class RegistryTest : public ::testing::Test {
protected:
    ~RegistryTest() override {
        StampAnnotation::removeAllStampTypes();
        SymbolAnnotation::removeAllSymbolTypes();
    }
};

// The session screen registers its four types each time it is built: the first record of an id
// is kept and nothing is appended again.
TEST_F(RegistryTest, stampTypesAreRegisteredOncePerId) {
    const auto check = stamp("check"), cross = stamp("cross");
    StampAnnotation::addStampTypes({check, cross, stamp("arrow"), stamp("laser")});
    // These are new objects with the same four ids. The check among them even differs in its
    // colorizable flag, yet the count stays at 4 and the lookup still returns the first pointer.
    StampAnnotation::addStampTypes({stamp("check", false), stamp("cross"), stamp("arrow"), stamp("laser")});
    EXPECT_EQ(StampAnnotation::stampTypes().size(), 4u);
    EXPECT_EQ(StampAnnotation::getStampType("check"), check);
    EXPECT_EQ(StampAnnotation::getStampType("nothing"), nullptr);

    // Only the very record registered is removed.
    StampAnnotation::removeStampType(stamp("check"));
    EXPECT_EQ(StampAnnotation::getStampType("check"), check);
    StampAnnotation::removeStampType(cross);
    EXPECT_EQ(StampAnnotation::getStampType("cross"), nullptr);
    EXPECT_EQ(StampAnnotation::stampTypes().size(), 3u);
}

TEST_F(RegistryTest, symbolTypesAreKeyedById) {
    const auto star = symbolType("star", 20, -10);
    EXPECT_EQ(SymbolAnnotation::addSymbolType(star), star);
    // A repeated id gives back the record already held, so a caller has to go on with the returned
    // pointer, not with the one it passed in.
    EXPECT_EQ(SymbolAnnotation::addSymbolType(symbolType("star")), star);
    EXPECT_EQ(SymbolAnnotation::getType("star"), star);

    // The annotation names its type by id and resolves it at each call: the same object yields
    // (20, -10) now and an error once the type has been removed.
    const SymbolAnnotation annotation("s", 0, 0, 1, 1, 0, 1, "", -1, "star");
    const auto anchor = annotation.getLabelRegistry();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor.value(), DrawingPoint(20, -10));

    // A record that merely shares the id clears it.
    SymbolAnnotation::removeSymbolType(*symbolType("star"));
    EXPECT_EQ(SymbolAnnotation::getType("star"), nullptr);
    const auto missing = annotation.getLabelRegistry();
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("star"), std::string::npos);
}

}  // namespace

/*
 * Puts chat bubbles on a test stage and checks their layout, their plain-text message, the role
 * icon and the photo. One simulated server runs for the whole suite and serves the seeded
 * pictures, while the users and the list of bubbles are made anew for each test. The bubble()
 * helper hands a bubble to the stage and keeps its address, so that the fixture can unload it
 * before the stage lets go of it. Most checks read a bubble straight after it is built; the photo
 * test has to run the loop until the loader has finished.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/UiFixture.h"
#include "core/sync/ChatUsers.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "kel-sim/KelSim.h"
#include "kel-sim/Seed.h"
#include "platform/display/Loader.h"
#include "platform/display/TextField.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "ui/views/Sync/chat/ChatArtwork.h"
#include "ui/views/Sync/chat/ChatItem.h"

using core::sync::module::chat::EChatGroup;
using kel::test::runUntil;
using ui::views::Sync::chat::ChatItem;
namespace chatusers = kel::test::chat;

namespace {

// The three shapes cover a picture limited by both sides of the box, by its width and by its
// height. The photo test asks for them by these names, and for one name that is not seeded.
void addPictures(kelsim::Seed& seed) {
    seed.pictures.push_back({"square.png", 0x117A65, 120, 120});
    seed.pictures.push_back({"wide.png", 0x884EA0, 200, 100});
    seed.pictures.push_back({"tall.png", 0xB9770E, 100, 200});
}

const std::string kLong =
    "A message long enough to take several lines of the bubble, so that the text and not the photo box "
    "sets where the bubble ends, whatever the fonts of the machine that runs it happen to be.";

// Bubbles on a stage, with the chat tests' users (a presenter, participants, a sender who left)
// and kel-sim serving the photos.
class ChatItemTest : public kel::test::UiFixture {
protected:
    static void SetUpTestSuite() { sim = kel::test::startKelSim(false, addPictures); }
    static void TearDownTestSuite() { sim.reset(); }
    // The body runs before the members are destroyed, so the bubbles go while `users`, which they
    // were given as a plain pointer, still exists. Unloading comes first because the addresses in
    // `made` hold good only while the stage has the bubbles.
    ~ChatItemTest() override {
        for (ChatItem* b : made) b->unload();
        stage.removeChildren();
    }

    // The reference belongs to the stage. An empty photo asks for the role icon, and the time is
    // fixed, so headers end in "09:05".
    ChatItem& bubble(std::uint32_t sender, const std::string& message, std::uint32_t type, std::string photo = "",
                     const std::string& name = "Ana Listed") {
        ChatItem& b = stage.addChild(std::make_unique<ChatItem>(std::move(photo), sender, name, "09:05",
                                                                EChatGroup::ALL, message, type, users.get()));
        made.push_back(&b);
        return b;
    }
    // Needs the simulator running, as the address comes from it.
    static std::string photo(const std::string& id) {
        return sim->url() + "/application/downloadfile.aspx?filePathEncPhoto=" + id;
    }

    static inline std::unique_ptr<kelsim::KelSim> sim;
    // Made for each test, so a role changed in one does not reach the next.
    std::unique_ptr<core::sync::module::users::Users> users = chatusers::makeUsers();
    std::vector<ChatItem*> made;
};

}  // namespace

// Both kinds, short and long: skin, header colour and side, photo box and message column, and the
// height set by the box for one line and by the text for many.
TEST_F(ChatItemTest, bubblesAreLaidOutByKindAndByTheTallerOfBoxAndText) {
    // In a bubble 300 wide, a sent message has its 54-wide box at 10 to 64 and its text at 69 to
    // 295. A received one is mirrored: text at 5 to 231, box at 236 to 290.
    struct Case {
        std::uint32_t type;
        const std::string* text;
        double boxX, messageX;
        std::uint32_t color;
    };
    const std::string shortText = "Bonjour";
    const Case cases[] = {
        {ChatItem::SENT, &shortText, 10, 69, 0x005D97},
        {ChatItem::RECEIVED, &shortText, 236, 5, 0x346F00},
        {ChatItem::SENT, &kLong, 10, 69, 0x005D97},
        {ChatItem::RECEIVED, &kLong, 236, 5, 0x346F00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text->substr(0, 10));
        ChatItem& b = bubble(chatusers::kA, *c.text, c.type);
        if (c.type == ChatItem::SENT) EXPECT_NE(dynamic_cast<ui::views::Sync::chat::ChatBubbleBlueSkin*>(b.skin()), nullptr);
        else EXPECT_NE(dynamic_cast<ui::views::Sync::chat::ChatBubbleGreenSkin*>(b.skin()), nullptr);
        auto& header = *b.header();
        EXPECT_EQ(header.text(), "Ana Listed - 09:05");
        EXPECT_EQ(header.defaultTextFormat().color, c.color);
        EXPECT_TRUE(header.defaultTextFormat().bold.value_or(false));
        EXPECT_EQ(header.y(), 10);
        // The right-hand header is placed by its measured width, as that depends on the machine's
        // fonts.
        if (c.type == ChatItem::SENT) EXPECT_EQ(header.x(), 10);
        else EXPECT_DOUBLE_EQ(header.x(), 300 - header.textWidth() - 10);

        // The box and the message share this top: the header's margin of 10, its text and a gap of
        // 8. With a header text 14 high it would be 32, and a one-line bubble 32 + 54 + 10 = 96
        // high.
        const double boxTop = 10 + header.textHeight() + 8;
        EXPECT_EQ(b.photoBox()->x(), c.boxX);
        EXPECT_DOUBLE_EQ(b.photoBox()->y(), boxTop);
        auto& message = *b.messageField();
        EXPECT_EQ(message.x(), c.messageX);
        EXPECT_DOUBLE_EQ(message.y(), boxTop);
        EXPECT_EQ(message.width(), 226);
        EXPECT_EQ(b.skin()->width(), 300);
        if (c.text == &shortText) {
            EXPECT_EQ(message.numLines(), 1);
            EXPECT_DOUBLE_EQ(b.bubbleHeight(), boxTop + 54 + 10);
        } else {
            // Proves that the text really is taller than the box; otherwise the next check would
            // be about the wrong case.
            EXPECT_GT(message.height(), 54);
            EXPECT_DOUBLE_EQ(b.bubbleHeight(), boxTop + message.height() + 10);
        }
        EXPECT_DOUBLE_EQ(b.skin()->height(), b.bubbleHeight());
        // The height can be had without a bubble. No type is passed, so sent and received must
        // come out equally high.
        EXPECT_DOUBLE_EQ(ChatItem::measure("Ana Listed", "09:05", *c.text), b.bubbleHeight());
    }
}

// What a sender types shows as typed: mark-up stays text.
TEST_F(ChatItemTest, theMessageIsPlainText) {
    ChatItem& b = bubble(chatusers::kA, "<b>gras</b> & <font color='#FF0000'>rouge</font>", ChatItem::RECEIVED);
    EXPECT_EQ(b.messageField()->text(), "<b>gras</b> & <font color='#FF0000'>rouge</font>");
}

// Without a photo, the role of the listed sender; a sender who left (or is in another room) gets
// the participant's icon.
TEST_F(ChatItemTest, withoutAPhotoTheRoleIconShows) {
    using base::ui::IconAnimator;
    using base::ui::IconPresenter;
    EXPECT_NE(dynamic_cast<IconPresenter*>(bubble(chatusers::kPresenter, "x", ChatItem::RECEIVED).icon()), nullptr);
    EXPECT_NE(dynamic_cast<base::ui::IconParticipant*>(bubble(chatusers::kA, "x", ChatItem::RECEIVED).icon()), nullptr);
    EXPECT_NE(dynamic_cast<base::ui::IconParticipant*>(bubble(chatusers::kGone, "x", ChatItem::RECEIVED).icon()), nullptr);
    EXPECT_NE(dynamic_cast<base::ui::IconParticipant*>(bubble(chatusers::kElsewhere, "x", ChatItem::RECEIVED).icon()), nullptr);
    // The type is changed before the bubble is built, so the new role has to pick the icon.
    users->setType(chatusers::kB, 3);
    EXPECT_NE(dynamic_cast<IconAnimator*>(bubble(chatusers::kB, "x", ChatItem::RECEIVED).icon()), nullptr);
    // The header takes the name passed in, so it does not depend on the sender still being listed.
    EXPECT_EQ(bubble(chatusers::kGone, "x", ChatItem::RECEIVED, "", "Gus Gone").header()->text(), "Gus Gone - 09:05");
}

// Nothing shows in the box until the loader completes; then the picture, fitted and centred in
// the box's width; a photo that fails ends on the participant's icon.
TEST_F(ChatItemTest, photosAreFittedAndCentredInTheBox) {
    // Sizes after fitting into 54 × 54: 100 × 200 is scaled by 0.27 to 27 × 54. Zero marks the
    // photo that cannot be loaded.
    struct Case {
        const char* id;
        double width, height;
    } cases[] = {{"square.png", 54, 54}, {"tall.png", 27, 54}, {"wide.png", 54, 27}, {"missing.png", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ChatItem& b = bubble(chatusers::kA, "x", ChatItem::RECEIVED, photo(c.id));
        EXPECT_EQ(b.photo(), nullptr);
        EXPECT_EQ(b.icon(), nullptr);
        EXPECT_EQ(b.photoBox()->numChildren(), 0u);
        // The loader appears on failure as well as on success, so one wait serves all cases. It is
        // asserted because the next line dereferences it.
        ASSERT_TRUE(runUntil([&] { return b.photo() != nullptr; }, 60000));
        base::ui::PictureLoader& loader = *b.photo();
        EXPECT_EQ(loader.y(), 0);
        if (c.width == 0) {
            EXPECT_EQ(loader.picture(), nullptr);
            EXPECT_NE(loader.defaultImage(), nullptr);
            continue;
        }
        ASSERT_NE(loader.picture(), nullptr);
        EXPECT_DOUBLE_EQ(loader.picture()->width(), c.width);
        EXPECT_DOUBLE_EQ(loader.picture()->height(), c.height);
        // Equal strips left and right of the picture.
        const double left = loader.x() + loader.picture()->x();
        // A picture 27 wide leaves 13.5 on each side; the tolerance allows for a position rounded
        // to a whole pixel.
        EXPECT_NEAR(left, (54 - c.width) / 2, 1.01);
        EXPECT_EQ(b.photoBox()->mask() != nullptr, true);
    }
}

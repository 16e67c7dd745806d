/*
 * Follows the local user's tile from the start of publishing to its end, over a streams model with
 * a fake camera. Collapsing the strip hides the tile and detaches the camera from it while the
 * model keeps publishing; expanding attaches it again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/ui/Button.h"
#include "core/sync/module/streams/PublishingFixture.h"
#include "platform/display/Stage.h"
#include "ui/views/Sync/cameras/CameraItemUI.h"
#include "ui/views/Sync/cameras/CamerasModule.h"

using ui::views::Sync::cameras::CameraItemUI;
using ui::views::Sync::cameras::CamerasModule;
using namespace kel::test::publishing;

namespace {

// The local user's own tile, over the streams model publishing a fake camera.
class LocalTile : public Publishing {
protected:
    LocalTile() {
        module = &stage.addChild(std::make_unique<CamerasModule>(
            base::geom::Size(800, 500), base::geom::RectSize(0, 365, 800, 135),
            ui::views::Sync::cameras::CamerasSession{*model, *activity, profile, kMe, nullptr}));
    }
    // This body runs before the base class is destroyed, so the module is unloaded while the model
    // and the activity it was given still exist.
    ~LocalTile() override {
        module->unload();
        stage.removeChild(*module);
    }
    // Null when there is no local stream or the strip has no tile for it, so the test asserts it
    // before use.
    CameraItemUI* tile() const { return local() ? module->cameraOf(*local()) : nullptr; }

    platform::display::Stage stage{800, 500};
    CamerasModule* module = nullptr;
};

TEST_F(LocalTile, theCameraLeavesTheHiddenTileWhilePublishingGoesOn) {
    model->publishCamera();
    publishStart();
    ASSERT_TRUE(tile());
    EXPECT_TRUE(tile()->isLocal());
    EXPECT_TRUE(tile()->cameraAttached());
    module->collapseButton().click();
    // Gives the collapse time to finish before the tile's state is read.
    kel::test::advance(500);
    EXPECT_FALSE(tile()->shown());
    EXPECT_FALSE(tile()->cameraAttached());
    EXPECT_TRUE(model->publishingCamera());
    module->collapseButton().click();
    kel::test::advance(500);
    EXPECT_TRUE(tile()->cameraAttached());
    // Another device while publishing: the tile follows it.
    model->setCameraName("Cam B");
    model->activateCamera(true);
    EXPECT_TRUE(tile()->cameraAttached());
    EXPECT_EQ(local()->camera()->name(), "Cam B");
    model->unpublishCamera();
    EXPECT_FALSE(tile());
    EXPECT_EQ(module->length(), 0u);
}

}  // namespace

// The renderer's promises beyond the picture itself: the same bytes on every run however the
// rows are shared out, and a scene of the kind the photograph shows.
#include "render/renderer.h"
#include "render/scene.h"

#include <gtest/gtest.h>

namespace tintmeter::render {
namespace {

TEST(Renderer, SameBytesWhateverTheNumberOfThreads) {
    const Scene scene;
    const Picture alone = renderPicture(scene, {}, 61, 2, 1);
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const Picture shared = renderPicture(scene, {}, 61, 2, threads);
        EXPECT_TRUE(shared.image == alone.image);
        EXPECT_EQ(shared.mask, alone.mask);
    }
}

TEST(Renderer, SmallPictureShowsEveryPartOfTheScene) {
    // A coarse picture still finds the ground, the board, the dish and the fruit where the
    // photograph has them: board at the top, ground along the bottom, fruit in the middle.
    const Scene scene;
    const Picture pic = renderPicture(scene, {}, 41, 1, 1);
    auto at = [&](int x, int y) { return static_cast<Surface>(pic.mask[std::size_t(y) * 41 + x]); };
    EXPECT_EQ(at(20, 0), Surface::Board);
    EXPECT_EQ(at(0, 40), Surface::Ground);
    EXPECT_EQ(at(40, 40), Surface::Ground);
    const Surface middle = at(20, 18);
    EXPECT_TRUE(middle == Surface::Skin || middle == Surface::Seed || middle == Surface::Flesh ||
                middle == Surface::Calyx)
        << static_cast<int>(middle);
}

TEST(Scene, SomeTwentyStrawberriesAFewOfThemHalvedAllInTheDish) {
    const Scene scene;
    int halves = 0;
    for (const Berry& b : scene.berries) {
        halves += b.halved ? 1 : 0;
        const float fromAxis = std::hypot(b.centre.x, b.centre.z);
        EXPECT_LT(fromAxis, scene.dish.rimRadius);
        EXPECT_GT(b.centre.y, 0.0f);
        // Resting, not buried: no point of the body sits below the ground.
        EXPECT_GT(b.tip.y, -0.01f);
    }
    EXPECT_GE(scene.berries.size(), 18u);
    EXPECT_LE(scene.berries.size(), 24u);
    EXPECT_GE(halves, 2);
    EXPECT_LE(halves, 4);
}

} // namespace
} // namespace tintmeter::render

#include "platform/core/WindowFit.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(WindowFit, KeepsASizeThatFitsAndShrinksOneThatDoesNotKeepingItsShape) {
    struct Case {
        WindowSize wanted, usable, expected;
    };
    const Case cases[] = {
        // Plenty of room: unchanged.
        {{1280, 720}, {1920, 1050}, {1280, 720}},
        // A 1280 x 720 screen less a 32 px panel: 1280 x 720 plus a title bar is too tall;
        // the height left is 688 - 48 = 640, so 16:9 gives 1137 x 640.
        {{1280, 720}, {1280, 688}, {1137, 640}},
        // Too wide for a narrow display: width decides (1024 - 12 = 1012).
        {{1280, 720}, {1024, 768}, {1012, 569}},
        // Exactly the room left: unchanged.
        {{800, 552}, {812, 600}, {800, 552}},
    };
    for (const Case& c : cases) {
        WindowSize got = FitWindow(c.wanted, c.usable);
        EXPECT_EQ(got.width, c.expected.width) << c.wanted.width << "x" << c.wanted.height;
        EXPECT_EQ(got.height, c.expected.height) << c.wanted.width << "x" << c.wanted.height;
    }
}

}  // namespace
}  // namespace kestrel

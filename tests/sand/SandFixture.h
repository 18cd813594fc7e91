/*
 * Loads the scene into a fresh headless game for each test and keeps raw pointers to two
 * components of its SandGrid object. Tests write kinds and colours straight into the engine's two
 * arrays, step frames or tap controls, then read the arrays and label texts back. SetUp has to
 * succeed before the cell helpers are used, because they go through the engine pointer. Time scale
 * and screen size are global, so TearDown resets them for the next test.
 */
#pragma once
// The "sandtest" scene loaded headless, with handles on the grid, the brush and the controls.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sand/SandEngine.h"
#include "sand/SpawnSand.h"
#include "support/Harness.h"

namespace sandtest {

using kestrel::Color32;
using kestrel::Vector2;

class SandSceneTest : public ::testing::Test {
  protected:
    // A failed ASSERT leaves only this function, so a derived SetUp still runs on and must check
    // se itself.
    void SetUp() override {
        RegisterGameScenes();
        ASSERT_TRUE(game.Load("sandtest"));
        game.Step();  // starts the grid and the brush, lays out the controls
        kestrel::GameObject* grid = game.scene().Find("SandGrid");
        ASSERT_NE(grid, nullptr);
        se = grid->GetComponent<SandEngine>();
        brush = grid->GetComponent<SpawnSand>();
        ASSERT_NE(se, nullptr);
        ASSERT_NE(brush, nullptr);
    }
    void TearDown() override {
        kestrel::Time::timeScale = 1;
        kestrel::Screen::width = 1280;
        kestrel::Screen::height = 720;
    }

    std::uint16_t& cell(int x, int y) {
        return se->filled[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    }
    Color32& colour(int x, int y) {
        // Colours lie row by row while filled is indexed column first: (100, 200) is index 200 *
        // 640 + 100 = 128100.
        return se->colorofpixel[static_cast<std::size_t>(y) * SandEngine::kWidth +
                                static_cast<std::size_t>(x)];
    }
    /// Puts a value with a recognisable colour into a cell.
    void put(int x, int y, std::uint16_t v) {
        cell(x, y) = v;
        // The casts keep the low eight bits, so x = 300 gives red 44 and columns 256 apart share a
        // red.
        colour(x, y) = v == 0 ? Color32{0, 0, 0, 0}
                              : Color32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                        static_cast<std::uint8_t>(v), 255};
    }
    int count(std::uint16_t v) const {
        int n = 0;
        for (const auto& column : se->filled)
            for (std::uint16_t c : column) n += c == v ? 1 : 0;
        return n;
    }
    /// Screen centre of a named control.
    Vector2 centreOf(const std::string& name) {
        kestrel::GameObject* o = game.scene().Find(name);
        EXPECT_NE(o, nullptr) << "no control named " << name;
        if (!o) return {};
        Vector2 c[4];
        EXPECT_TRUE(kestrel::RectTransform::WorldCornersOf(*o, c));
        // Corners 0 and 2 are opposite, so their midpoint is the centre.
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    void click(const std::string& name) { game.Tap(centreOf(name)); }
    std::string label(const std::string& name) {
        kestrel::GameObject* o = game.scene().Find(name);
        auto* t = o ? o->GetComponent<kestrel::Text>() : nullptr;
        return t ? t->text : std::string("<no label>");
    }

    kestrel::testing::Game game;
    SandEngine* se = nullptr;
    SpawnSand* brush = nullptr;
};

}  // namespace sandtest

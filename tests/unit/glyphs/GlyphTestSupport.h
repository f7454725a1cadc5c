#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/GameScreens.h"
#include "fixtures/GlyphPictures.h"
#include "imaging/Colour.h"
#include "imaging/Search.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/ProgramPath.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

// A glyph picture as the recogniser cuts it: one paper column either side of the ink columns.
inline Bitmap GlyphBitmap(const std::vector<std::string>& rows, COLORREF ink, COLORREF paper) {
    const auto height = static_cast<std::int32_t>(rows.size());
    const auto width = static_cast<std::int32_t>(rows.empty() ? 0 : rows.front().size());
    Bitmap b(width + 2, height, PixelOfColour(paper));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
                b.Set(x + 1, y, PixelOfColour(ink));
            }
        }
    }
    return b;
}

inline std::vector<std::string> RowsOf(const GlyphPicture& g) {
    std::vector<std::string> rows;
    for (int y = 0; y < g.height; ++y)
        rows.emplace_back(g.rows + y * g.width, static_cast<std::size_t>(g.width));
    return rows;
}

inline std::vector<std::string> RowsOf(int glyphSet, int height, char c) {
    const GlyphPicture* g = FindGlyphPicture(glyphSet, height, c);
    EXPECT_NE(g, nullptr) << glyphSet << "/" << height << " '" << c << "'";
    return g ? RowsOf(*g) : std::vector<std::string>{};
}

// A simulated desktop and a sight of it for one test, with a scratch folder that stands
// for the program's folder (the learning aid and the debug log write there).
class GlyphDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zen_glyphs_") + info->test_suite_name() + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        OverrideProgramPath((folder / "zentaro").string());
        SetDebugLogPath((folder / "DebugLog.txt").string());
    }
    void TearDown() override {
        OverrideProgramPath("");
        SetDebugLogPath("");
        std::filesystem::remove_all(folder);
    }

    // Shows the picture in a game window and copies the window, as locating the game does.
    WindowId Snap(const Bitmap& screen) {
        if (window == NoWindow) {
            window = AddGameWindow(desktop, screen);
        } else {
            ShowGameScreen(desktop, window, screen);
        }
        sight.Take(window);
        return window;
    }

    std::vector<std::string> LearnedFiles() const {
        std::vector<std::string> names;
        const auto unknown = folder / "unknown";
        if (!std::filesystem::exists(unknown)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(unknown)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    SimEventLoop loop;
    SimDesktop desktop{loop};
    Sight sight{desktop};
    WindowId window = NoWindow;
    std::filesystem::path folder;
};

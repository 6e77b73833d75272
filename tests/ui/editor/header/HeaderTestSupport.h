#pragma once

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

using namespace velmora::engine;

namespace headertest
{
/** A mouse event on a component at a position, with the left or right button. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, bool right = false, bool shift = false,
                                 juce::Point<float> downPos = { -1.0f, -1.0f })
{
    int flags = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;

    if (shift)
        flags |= juce::ModifierKeys::shiftModifier;

    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (flags), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos.x >= 0.0f ? downPos : pos, now, 1, false);
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails d {};
    d.deltaY = deltaY;
    return d;
}

/** Paints a component into a cleared image of its size (at least 1 x 1). */
inline juce::Image paintInto (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paint (g);
    return image;
}

/** The smallest colour distance (sum of the RGB differences) from the colour to an opaque-enough pixel of the
    area; 765 when the area holds none.
*/
inline int closestDistance (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int best = 765;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (p.getAlpha() < 200)
                continue;

            best = std::min (best, std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                                       + std::abs (p.getBlue() - colour.getBlue()));
        }

    return best;
}

/** The index of a built-in dark theme without a button colour, and of one with a bright button. */
inline int darkThemeIndex() { return ThemeManager::defaultDarkThemeIndex; }

inline int brightThemeIndex()
{
    auto& tm = getThemeManager();

    for (int i = 0; i < tm.getNumThemes(); ++i)
        if (tm.getTheme (i).hasBrightButton())
            return i;

    return -1;
}

/** Settings on a private folder tree; the theme is put back afterwards. */
struct HeaderFixture : ::testing::Test
{
    testsupport::TemporaryFolder temp;
    int themeBefore = 0;

    void SetUp() override
    {
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        AppSettings::resetInstanceForTests();
        themeBefore = getThemeManager().getCurrentThemeIndex();
    }

    void TearDown() override
    {
        getThemeManager().setCurrentThemeIndex (themeBefore);
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    static void useTheme (bool bright)
    {
        const int index = bright ? brightThemeIndex() : darkThemeIndex();
        ASSERT_GE (index, 0);
        getThemeManager().setCurrentThemeIndex (index);
    }
};
} // namespace headertest

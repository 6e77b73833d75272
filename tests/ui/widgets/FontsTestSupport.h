#pragma once

#include <engine/settings/AppSettings.h>
#include <support/TestSupport.h>

#include <juce_graphics/juce_graphics.h>

#include <functional>

using namespace velmora::engine;

namespace widgetstest
{
/** A settings object of its own in a temporary folder (never the user's), at a chosen UI scale. */
struct ScopedTestSettings
{
    explicit ScopedTestSettings (int uiScalePercent = 100)
    {
        AppSettings::resetInstanceForTests();
        getAppSettings().scale().setUiScalePercent (uiScalePercent);
    }

    ~ScopedTestSettings() { AppSettings::resetInstanceForTests(); }

    testsupport::TemporaryFolder folder;
    testsupport::ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", folder.folder.getFullPathName() };
    testsupport::ScopedEnvironmentVariable home { "HOME", folder.folder.getFullPathName() };
    testsupport::ScopedEnvironmentVariable isolate { "VELMORA_ISOLATE", {} };
};

/** Paints into a transparent ARGB image of the given size. */
inline juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    painter (g);
    return image;
}

/** Pixels with an alpha above the threshold inside the area (the whole image by default). */
inline int countInk (const juce::Image& image, juce::Rectangle<int> area = {}, int alphaThreshold = 0)
{
    if (area.isEmpty())
        area = image.getBounds();

    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                ++count;

    return count;
}

/** The smallest rectangle holding every pixel with an alpha above the threshold; empty when there is none. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int alphaThreshold = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }
    }

    if (right < 0)
        return {};

    return { left, top, right - left + 1, bottom - top + 1 };
}
} // namespace widgetstest

#include "ui/roll/RollDesignPreview.h"

#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Puts the roll's selection and hover mark back when the sample notes are done, also after a throw. */
struct DesignPreviewMarksSwap
{
    DesignPreviewMarksSwap (RollSelection& selectionToEmpty, RollDesignPreviewCanvas& canvasSide)
        : selection (selectionToEmpty)
        , canvas (canvasSide)
    {
        std::swap (selection, kept);
        keptHover = canvas.exchangeHoveredNoteId (-1);
    }

    ~DesignPreviewMarksSwap()
    {
        std::swap (selection, kept);
        canvas.exchangeHoveredNoteId (keptHover);
    }

    RollSelection& selection;
    RollDesignPreviewCanvas& canvas;
    RollSelection kept;
    int keptHover = -1;

    JUCE_DECLARE_NON_COPYABLE (DesignPreviewMarksSwap)
};
} // namespace

std::array<NoteData, 2> RollDesignPreview::makeSampleNotes (int pitch, float m, float left, float keyboardWidth,
                                                            float pixelsPerBeat, float firstVisibleBeat)
{
    std::array<NoteData, 2> notes;
    auto& first = notes[0];
    first.id = -9001;
    first.pitch = pitch;
    first.velocity = 100;
    first.start = (0.04 * m + left - keyboardWidth) / pixelsPerBeat + firstVisibleBeat;
    first.length = 0.34 * m / pixelsPerBeat;

    auto& second = notes[1];
    second.id = -9002;
    second.pitch = pitch;
    second.velocity = 100;
    second.start = (0.46 * m + left - keyboardWidth) / pixelsPerBeat + firstVisibleBeat;
    second.length = 0.5 * m / pixelsPerBeat;
    second.pitchPoints = { { 0.0, 0.0 }, { 0.34, 0.0 }, { 0.62, 2.0 }, { 1.0, 2.0 } };
    return notes;
}

void RollDesignPreview::drawDesignPreview (juce::Graphics& g, juce::Rectangle<float> box)
{
    lastLayout = {};

    const float r = viewport.getRowHeight();
    const float p = viewport.getPixelsPerBeat();
    const auto area = viewport.getNoteArea();

    if (! (r > 0.0f) || ! (p > 0.0f) || ! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f) || box.isEmpty())
        return;

    const auto& themes = getThemeManager();
    const auto background = juce::Colour (themes.getCurrentTheme().bg);
    const auto lineColour = juce::Colour (themes.getRaisedColour()).withAlpha (themes.isLightTheme() ? 0.35f : 0.5f);

    const float x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();

    {
        juce::Graphics::ScopedSaveState clipState (g);
        g.reduceClipRegion (box.getSmallestIntegerContainer());
        g.setColour (background);
        g.fillRoundedRectangle (box, 4.0f);

        // The row band: four rows, shrunk when the roll is zoomed out so far that they don't fit the box
        const float t = 4.0f * r;
        const float u = std::min (1.0f, (h - 8.0f) / t);
        lastLayout.drawn = true;
        lastLayout.bandScale = u;

        if (u > 0.0f)
        {
            const float top = y + (h - u * t) / 2.0f;
            lastLayout.band = { x, top, w, u * t };
            g.setColour (lineColour);

            for (int i = 0; i < 4; ++i)
                g.fillRect (x, top + u * r * ((float) i + 0.5f), w, 1.0f);

            const int pitch = std::clamp (viewport.yToNoteNumber (area.getCentreY()), 2, 125);
            const float c = viewport.pitchToY ((double) pitch + 2.0) - r / 2.0f;
            const float left = area.getX() + 8.0f;
            const float m = std::min (area.getWidth() - 16.0f, (w - 16.0f) / u);

            if (m > 0.0f)
            {
                const float k = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor()) * u;
                const int imageWidth = std::max (1, (int) std::ceil (k * m));
                const int imageHeight = std::max (1, (int) std::ceil (k * t));
                lastLayout.imageSize = { imageWidth, imageHeight };

                // The image of the last paint is painted over when it has the size and format: a new one each
                // frame would cost its allocation and the first touch of every page. On an opaque background the
                // image is opaque too, and an opaque image is copied onto the frame instead of being blended.
                const auto format = background.isOpaque() ? juce::Image::RGB : juce::Image::ARGB;

                if (! offscreen.isValid() || offscreen.getWidth() != imageWidth || offscreen.getHeight() != imageHeight
                    || offscreen.getFormat() != format)
                    offscreen = juce::Image (format, imageWidth, imageHeight, false, juce::SoftwareImageType());

                auto& image = offscreen;
                image.clear (image.getBounds(), background);

                {
                    juce::Graphics ig (image);
                    ig.setColour (lineColour);
                    const int thickness = std::max (1, (int) k);

                    for (int i = 0; i < 4; ++i)
                        ig.fillRect (0, juce::roundToInt (((float) i + 0.5f) * r * k), imageWidth, thickness);

                    ig.addTransform (juce::AffineTransform::translation (-left, -c).scaled (k));

                    const auto notes = makeSampleNotes (pitch, m, left, area.getX(), p, viewport.getScrollBeat());
                    DesignPreviewMarksSwap marks (rollSelection, canvas);

                    for (const auto& note : notes)
                        canvas.drawPreviewNote (ig, note);
                }

                // The image was made at the display's resolution: one of its pixels is one device pixel of (x + 8,
                // top, m u, u t), so it is placed there on whole device pixels and drawn without resampling
                const float physical = k / u;
                g.setOpacity (1.0f);
                g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / physical)
                                                   .translated (std::round ((x + 8.0f) * physical) / physical,
                                                                std::round (top * physical) / physical));
            }
        }
    }

    g.setColour (juce::Colour (0xff2b3240));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 4.0f, 1.0f);
}

} // namespace velmora::ui

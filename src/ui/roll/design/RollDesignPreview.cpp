#include "ui/roll/design/RollDesignPreview.h"

#include "ui/roll/document/RollSelection.h"
#include "ui/roll/paint/RollLayerImage.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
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
    DesignPreviewMarksSwap (RollSelection& selectionToEmpty, RollPointerRouter& pointerRouter)
        : selection (selectionToEmpty)
        , router (pointerRouter)
    {
        std::swap (selection, kept);
        keptHover = router.hoverNote (-1);
    }

    ~DesignPreviewMarksSwap()
    {
        std::swap (selection, kept);
        router.hoverNote (keptHover);
    }

    RollSelection& selection;
    RollPointerRouter& router;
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
    lastLayout.box = box;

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
                    DesignPreviewMarksSwap marks (rollSelection, router);

                    // The roll's note painter, unselected, in roll coordinates
                    for (const auto& note : notes)
                        painter.drawNote (ig, note, false);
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

std::uint64_t RollDesignPreview::getKey() const
{
    const auto area = viewport.getNoteArea();
    auto key = painter.computeNoteSpriteContext();

    for (const float v : { viewport.getRowHeight(), viewport.getPixelsPerBeat(), viewport.getScrollBeat(),
                           viewport.getScrollRow(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                           layerView.getPointSize(), painter.defaultNoteLineWidth })
        key = RollLayerImage::mixKey (key, v);

    const auto& themes = getThemeManager();

    for (const std::uint64_t v :
         { (std::uint64_t) getAppSettings().getChangeCount(), (std::uint64_t) themes.getCurrentTheme().bg,
           (std::uint64_t) themes.getCurrentTheme().note, (std::uint64_t) themes.getRaisedColour(),
           (std::uint64_t) (themes.isLightTheme() ? 1 : 0), (std::uint64_t) (tools.cleanUi ? 1 : 0) })
        key = RollLayerImage::mixKey (key, v);

    // The note labels can show the rows' own names
    for (const auto& [note, row] : chrome.getRowSettings())
        for (const std::uint64_t v : { (std::uint64_t) note, (std::uint64_t) row.customName.hashCode64(),
                                       (std::uint64_t) row.colour, (std::uint64_t) (row.autoColour ? 1 : 0) })
            key = RollLayerImage::mixKey (key, v);

    return key | 1u;
}

} // namespace velmora::ui

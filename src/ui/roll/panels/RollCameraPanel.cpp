/*
 * Paints the camera settings panel over the roll and turns presses and drags on it into changes of
 * the app settings. Painting and input meet in the stored areas: a paint measures the body,
 * centres the panel, draws it and records the rectangles that presses and drags are tested
 * against. A press on a slider sets its value at once and raises a drag flag, drags change the
 * value without saving, and the release writes the settings once. Closing drops both the flags and
 * the rectangles.
 */
#include "ui/roll/panels/RollCameraPanel.h"

#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/tuning/CanvasPanelFrame.h"
#include "ui/tuning/CanvasPanelRows.h"
#include "ui/widgets/Fonts.h"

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

/** The value text of a slider: the percentage truncated to a whole number, or "Off" for an amount of 0. */
juce::String cameraPercentText (float value, bool offAtZero)
{
    // The test is on the value itself, not on the printed number: an amount of 0.004 still reads
    // "0%", and 0.456 reads "45%".
    if (offAtZero && value <= 0.0f)
        return "Off";

    return juce::String ((int) (juce::jlimit (0.0f, 1.0f, value) * 100.0f)) + "%";
}
} // namespace

RollCameraPanel::RollCameraPanel (RollOpenPanels& openPanels)
    : panels (openPanels)
{
    RollPanelComponent::Handlers handlers;
    // The accent is read at each paint, so a theme change shows on the next one.
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float>)
    { drawCameraModal (g, roll, juce::Colour (getThemeManager().getAccentColour())); };
    handlers.press = [this] (const juce::MouseEvent& e) { press (e.position); };
    handlers.drag = [this] (const juce::MouseEvent& e) { drag (e.position); };
    handlers.release = [this] (const juce::MouseEvent&) { release(); };
    handlers.isOverControl = [this] (juce::Point<float> p) { return isOverControl (p); };
    // Escape closes the panel
    handlers.key = [this] (const juce::KeyPress& key)
    {
        if (key != juce::KeyPress::escapeKey)
            return false;

        close();
        return true;
    };
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

bool RollCameraPanel::cameraPanelOpen() const noexcept { return panelView.isOpen(); }

void RollCameraPanel::open() { panels.open (panelView); }

void RollCameraPanel::close()
{
    panels.close (panelView);
    // With both flags down, a drag or release that arrives after closing changes and saves
    // nothing.
    draggingSmoothness = draggingShake = false;
    areas = {};
}

float RollCameraPanel::fractionOnTrack (juce::Rectangle<float> track, float x) noexcept
{
    // A track narrower than 1 counts as 1 wide, so an empty track causes no division by zero. On a
    // track from 100 to 300, x = 150 gives 0.25, while x = 50 gives -0.25, which is clamped to 0.
    // A result that is not finite also becomes 0.
    const float value = (x - track.getX()) / std::max (1.0f, track.getWidth());
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

float RollCameraPanel::layOutBody (juce::Graphics& g, bool measuring, float left, float width, float top,
                                   juce::Colour accent)
{
    const auto& settings = getAppSettings();
    canvaspanel::PanelRows rows (g, measuring, left, width, top, 1.0f, accent);

    rows.drawPanelTextLine ("FOLLOW", true);
    rows.drawPanelToggleRow ("Right-Click Follow", "Adds Follow Note to the right-click menu.",
                             settings.getCameraRightClickFollow(), areas.rightClickRow);
    rows.y += 9.0f;

    const float smoothing = settings.getCameraFollowSmoothing();
    rows.drawPanelSliderRow ("Follow Smoothness", smoothing, cameraPercentText (smoothing, false), "Instant", "Smooth",
                             areas.smoothArea, areas.smoothTrack);

    rows.drawPanelTextLine ("CAMERA SHAKE", false);
    const float shake = settings.getCameraShake();
    rows.drawPanelSliderRow ("Amount", shake, cameraPercentText (shake, true), "Off", "Heavy", areas.shakeArea,
                             areas.shakeTrack);
    rows.y += 4.0f;

    // Two lines are reserved for the note in both passes, so the measured height matches the drawn
    // one.
    const juce::Rectangle<float> note (left, rows.y, width, 2.0f * rows.subLabelHeight);

    if (! measuring)
    {
        g.setColour (juce::Colour (0xFF64748B));
        g.setFont (rows.smallFont);
        g.drawFittedText ("Session only: starts at Off every time Velmora opens. The Follow settings are saved.",
                          note.toNearestInt(), juce::Justification::topLeft, 2);
    }

    return note.getBottom() - top;
}

void RollCameraPanel::drawCameraModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent)
{
    const float rollW = roll.getWidth(), rollH = roll.getHeight();
    // The panel leaves 16 on each side of the roll but stays within 240 to 380: a roll 1000 wide
    // gives 380 and a body of 336. A roll of 200 gives 240, so the panel then sticks out by 20 on
    // each side.
    const float W = std::min (std::max (rollW - 32.0f, 240.0f), 380.0f);
    const float C = std::max (W - 44.0f, 40.0f);
    const auto titleFont = makeUiFontSemiBold (18.0f);
    const float T = std::max (4.0f + titleFont.getHeight(), 24.0f);
    const float header = T + 18.0f + 10.0f;

    // The body is laid out twice: measured first, so the panel sizes itself to it, then drawn
    const float body = layOutBody (g, true, 0.0f, C, 0.0f, accent);
    const float H = header + body + 16.0f;
    const float x = roll.getX() + std::floor ((rollW - W) / 2.0f);
    const float y = roll.getY() + std::floor ((rollH - H) / 2.0f);
    areas.panel = { x, y, W, H };

    canvaspanel::paintBackdrop (g, roll);
    canvaspanel::paintFrame (g, areas.panel, {});

    const float K = std::max (T, 24.0f);
    areas.closeBox = { x + W - 22.0f - K, y + 18.0f + (T - K) / 2.0f, K, K };

    g.setColour (juce::Colours::white);
    g.setFont (titleFont);
    g.drawText ("Camera Settings", juce::Rectangle<float> (x + 22.0f, y + 18.0f, std::max (C - K - 8.0f, 20.0f), T),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xFF94A3B8));
    g.setFont (makeUiFontSemiBold (16.0f));
    drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x2715), g.getCurrentFont(), areas.closeBox,
                          juce::Justification::centred, false);

    // This pass uses the same width as the measuring pass and comes after it, so the control
    // rectangles end up at the panel's real place, not at the origin.
    layOutBody (g, false, x + 22.0f, C, y + header, accent);
}

void RollCameraPanel::press (juce::Point<float> p)
{
    auto& settings = getAppSettings();

    // Closing is tested first, so the tests below only see presses inside the panel.
    if (canvaspanel::hits (areas.closeBox, p) || ! canvaspanel::hits (areas.panel, p))
    {
        close();
        return;
    }

    if (canvaspanel::hits (areas.rightClickRow, p))
    {
        settings.setCameraRightClickFollow (! settings.getCameraRightClickFollow());
        return;
    }

    if (canvaspanel::hits (areas.smoothArea, p))
    {
        draggingSmoothness = true;
        // The area takes the press, but the value comes from the track: a press left of the track
        // gives 0. The false leaves saving to the release.
        settings.setCameraFollowSmoothing (fractionOnTrack (areas.smoothTrack, p.x), false);
        return;
    }

    if (canvaspanel::hits (areas.shakeArea, p))
    {
        draggingShake = true;
        settings.setCameraShake (fractionOnTrack (areas.shakeTrack, p.x), false);
    }
}

void RollCameraPanel::drag (juce::Point<float> p)
{
    if (draggingSmoothness)
        getAppSettings().setCameraFollowSmoothing (fractionOnTrack (areas.smoothTrack, p.x), false);
    else if (draggingShake)
        getAppSettings().setCameraShake (fractionOnTrack (areas.shakeTrack, p.x), false);
}

void RollCameraPanel::release()
{
    // A release that ends no slider drag writes nothing.
    if (draggingSmoothness || draggingShake)
        getAppSettings().save();

    draggingSmoothness = draggingShake = false;
}

bool RollCameraPanel::isOverControl (juce::Point<float> p) const noexcept
{
    return canvaspanel::hits (areas.closeBox, p) || canvaspanel::hits (areas.rightClickRow, p)
           || canvaspanel::hits (areas.smoothArea, p) || canvaspanel::hits (areas.shakeArea, p);
}

} // namespace velmora::ui

/*
 * Draws and drives the modal panel that collects two tempos and passes them to a callback. The
 * constructor routes the panel view's painting to drawStretchBpmModal and its presses to press.
 * Painting is also the layout step: it stores the button rectangles in areas and positions the two
 * text fields, so press tests against what the last paint left there. A press that hits a button,
 * the close box or the space outside the panel ends in closeStretchBpm, which reads the fields,
 * closes the panel, destroys the fields and empties areas.
 */
#include "ui/roll/tools/RollStretchBpm.h"

#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPanelFields.h"
#include "ui/tuning/CanvasPanelFrame.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
void drawStretchBpmButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool primary,
                           bool hovered, juce::Colour accent, float k)
{
    // A primary button fades from the accent at its top edge to a darker accent at its bottom
    // edge, and hovering lightens only the top. A plain button has one flat colour for each hover
    // state.
    if (primary)
        g.setGradientFill (juce::ColourGradient::vertical (hovered ? accent : accent.darker (0.15f), r.getY(),
                                                           accent.darker (0.4f), r.getBottom()));
    else
        g.setColour (juce::Colour (hovered ? 0xFF1E2939 : 0xFF141C28));

    g.fillRoundedRectangle (r, 4.0f * k);
    g.setColour (primary ? accent.darker (0.5f) : juce::Colour (0xFF334155));
    // The stroke is centred on its path, so insetting it by half its width keeps the outline
    // inside the filled shape.
    g.drawRoundedRectangle (r.reduced (0.5f * k), 4.0f * k, 1.0f * k);
    g.setColour (primary ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    g.setFont (makeUiFontSemiBold (12.0f * k));
    // Two lines are allowed because the set-BPM label contains a line break.
    g.drawFittedText (label, r.toNearestInt(), juce::Justification::centred, 2);
}
} // namespace

RollStretchBpm::RollStretchBpm (RollOpenPanels& openPanels, juce::Component& owner)
    : panels (openPanels)
    , fieldOwner (owner)
{
    // (the scale only keeps the panel's hairlines one physical pixel wide)
    RollPanelComponent::Handlers handlers;
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer)
    {
        drawStretchBpmModal (g, roll, juce::Colour (getThemeManager().getAccentColour()), pointer,
                             getAppSettings().scale().getUiScale());
    };
    handlers.press = [this] (const juce::MouseEvent& e) { press (e.position); };
    // Wheel movement reaches this panel but changes nothing in it.
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

RollStretchBpm::~RollStretchBpm()
{
    removePanelField (stretchFromField);
    removePanelField (stretchToField);
}

bool RollStretchBpm::stretchBpmOpen() const noexcept { return panelView.isOpen(); }

void RollStretchBpm::openStretchBpm (double tempoBpm)
{
    panels.open (panelView);
    // Both fields start with the same tempo, so pressing Stretch without typing passes two equal
    // tempos, a ratio of 1.
    showNumericField (fieldOwner, stretchFromField, "from", tempoBpm);
    showNumericField (fieldOwner, stretchToField, "to", tempoBpm);
    fieldOwner.repaint();
}

void RollStretchBpm::closeStretchBpm (int mode)
{
    // Mode 0, a missing field or an unset callback skips this block and goes straight to the plain
    // close below, without a message.
    if (mode != 0 && stretchFromField != nullptr && stretchToField != nullptr && stretchCallback)
    {
        // Both texts become numbers here because the fields are gone by the time the callback
        // runs.
        const double from = panelFieldNumber (stretchFromField->getText());
        const double to = panelFieldNumber (stretchToField->getText());

        // Exactly 1.0 passes and 0.99 does not. A NaN also fails, since comparisons with it are
        // false.
        if (from >= 1.0 && to >= 1.0)
        {
            // The callback may open or close panels: the fields go first, so nothing it does meets them
            auto callback = stretchCallback;
            panels.close (panelView);
            removePanelField (stretchFromField);
            removePanelField (stretchToField);
            areas = {};
            // This calls the local copy, so the running function stays alive even if
            // stretchCallback is reassigned meanwhile.
            callback (from, to, mode == 2);
            fieldOwner.repaint();
            return;
        }

        // There is no return after the message: rejected tempos also close the panel and discard
        // what was typed.
        if (showStatusMessage)
            showStatusMessage ("Stretch needs two tempos above 1 BPM", 4000);
    }

    panels.close (panelView);
    removePanelField (stretchFromField);
    removePanelField (stretchToField);
    // The rectangles stay empty until the next paint fills them again.
    areas = {};
    fieldOwner.repaint();
}

void RollStretchBpm::drawStretchBpmModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                                          juce::Point<float> pointer, float uiScale)
{
    // Plain pixels inside the editor's transform: every length divided by the user's scale
    const float k = 1.0f / juce::jmax (0.25f, uiScale);
    // Centres the scaled panel. With a roll 1000 units wide at scale 2, k is 0.5, the panel takes
    // 180 units and starts 410 units from the roll's left edge; the transform then enlarges it to
    // 360 pixels. The lower limit of 0.25 on the scale rules out a division by zero and caps k at
    // 4.
    const float x = roll.getX() + (roll.getWidth() - 360.0f * k) / 2.0f;
    const float y = roll.getY() + (roll.getHeight() - 300.0f * k) / 2.0f;
    // Turns an offset and size in panel pixels, measured from the panel's top left corner, into
    // roll coordinates. All layout below goes through it.
    const auto at = [x, y, k] (float dx, float dy, float w, float h)
    { return juce::Rectangle<float> (x + dx * k, y + dy * k, w * k, h * k); };

    areas.panel = at (0, 0, 360, 300);
    canvaspanel::paintBackdrop (g, roll);
    canvaspanel::FrameStyle frame;
    frame.corner = 5.0f * k;
    frame.borderWidth = 1.0f * k;
    frame.highlightInset = 5.0f * k;
    canvaspanel::paintFrame (g, areas.panel, frame);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (18.0f * k));
    g.drawText ("Stretch MIDI to BPM", at (24, 20, 312, 24), juce::Justification::centredLeft, true);

    areas.closeBox = at (318, 18, 24, 24);
    g.setColour (areas.closeBox.contains (pointer) ? juce::Colours::white : juce::Colour (0xFF64748B));
    g.setFont (makeUiFontSemiBold (16.0f * k));
    drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x2715), g.getCurrentFont(), areas.closeBox,
                          juce::Justification::centred, false);

    g.setColour (juce::Colour (0xFF94A3B8));
    g.setFont (makeUiFont (11.0f * k));
    g.drawFittedText ("For a take transcribed while the canvas sat at the wrong tempo. Changing the BPM alone moves "
                      "the audio and leaves the MIDI on the same beats - this moves the MIDI instead. \"+ set BPM\" "
                      "also drops the project to the performed tempo, which is usually what you want.",
                      at (24, 54, 312, 46).toNearestInt(), juce::Justification::topLeft, 4);

    g.setColour (accent);
    g.setFont (makeUiFontSemiBold (13.0f * k));
    g.drawText ("Recorded while the canvas was at (BPM)", at (24, 106, 312, 18), juce::Justification::centredLeft,
                true);
    g.drawText ("Actually performed at (BPM)", at (24, 164, 312, 18), juce::Justification::centredLeft, true);

    areas.fromBox = at (24, 126, 312, 30);
    areas.toBox = at (24, 184, 312, 30);

    // The fields follow the panel on each paint, so a resized roll or a new scale moves them too.
    // Either may be null, in which case only the empty place is laid out.
    if (stretchFromField != nullptr)
        stretchFromField->setBounds (areas.fromBox.toNearestInt());

    if (stretchToField != nullptr)
        stretchToField->setBounds (areas.toBox.toNearestInt());

    g.setColour (juce::Colour (0xFF64748B));
    g.setFont (makeUiFont (10.0f * k));
    g.drawText ("Curves inside a note keep their shape. One undo step.", at (24, 222, 312, 14),
                juce::Justification::centredLeft, true);

    // Three equal buttons with 8 pixel gaps fill the 312 pixel content width. Each is about 98.67
    // wide, so they start at 24, 130.67 and 237.33, and the last ends at 336, level with the
    // fields' right edge.
    const float b = (312.0f - 16.0f) / 3.0f;
    areas.cancel = at (24, 244, b, 32);
    areas.stretch = at (32 + b, 244, b, 32);
    areas.stretchAndSet = at (40 + 2 * b, 244, b, 32);
    drawStretchBpmButton (g, areas.cancel, "Cancel", false, areas.cancel.contains (pointer), accent, k);
    drawStretchBpmButton (g, areas.stretch, "Stretch", true, areas.stretch.contains (pointer), accent, k);
    drawStretchBpmButton (g, areas.stretchAndSet, "Stretch\n+ set BPM", true, areas.stretchAndSet.contains (pointer),
                          accent, k);
}

void RollStretchBpm::press (juce::Point<float> p)
{
    // A press inside the panel that meets no button or close box matches no branch, so the panel
    // stays open.
    if (canvaspanel::hits (areas.stretch, p))
        closeStretchBpm (1);
    else if (canvaspanel::hits (areas.stretchAndSet, p))
        closeStretchBpm (2);
    else if (canvaspanel::hits (areas.closeBox, p) || canvaspanel::hits (areas.cancel, p)
             || ! canvaspanel::hits (areas.panel, p))
        closeStretchBpm (0);
}

} // namespace velmora::ui

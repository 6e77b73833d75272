/*
 * Runs the dialog that edits the start bar and the loop count. Opening it shows the panel and two
 * text fields, and painting works out the positions, moves the fields into their boxes and records
 * the rectangles in areas. Presses and hover checks then test against those rectangles, so they
 * match what was last painted. Closing reads the fields if the values are to be applied, and then
 * removes both the fields and the rectangles.
 */
#include "ui/roll/playback/RollPlaybackSettings.h"

#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPanelFields.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/tuning/CanvasPanelFrame.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const PanelFieldLook playbackFieldLook { 10, "0123456789.", 14.0f, juce::Justification::centred };

/** The notched button of the panel with its drop shadow, gradient, border and label. */
void drawPlaybackSettingsButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool primary,
                                 bool hovered, juce::Colour accent)
{
    // The half-pixel inset keeps the 0.8 border inside r.
    const auto shape = makeNotchedRectPath (r.reduced (0.5f), 4.0f, 6.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, 1.5f));

    if (primary)
        g.setGradientFill (juce::ColourGradient::vertical (hovered ? accent : accent.darker (0.12f), r.getY(),
                                                           accent.darker (0.42f), r.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hovered ? 0xE8141C28 : 0xE0101820), r.getY(),
                                                           juce::Colour (0xF0040810), r.getBottom()));

    g.fillPath (shape);
    g.setColour (primary ? accent.darker (0.55f)
                         : (hovered ? accent.withAlpha ((juce::uint8) 0xCC) : juce::Colour (0xFF475569)));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    g.setColour (primary || hovered ? juce::Colours::white : juce::Colour (0xFFE2E8F0));
    g.setFont (makeLabelFontSemiBold (11.0f));
    g.drawText (label, r, juce::Justification::centred, false);
}
} // namespace

// Connects the panel's events to this object. The handlers capture this, so the object has to stay
// alive and in place for as long as panelView can call them.
RollPlaybackSettings::RollPlaybackSettings (RollOpenPanels& openPanels, RollPlayback& playback, juce::Component& owner,
                                            canvaspanel::SharedScroll& scroll)
    : panels (openPanels)
    , rollPlayback (playback)
    , fieldOwner (owner)
    , sharedScroll (scroll)
{
    RollPanelComponent::Handlers handlers;
    // The accent colour is fetched on every paint, so a changed theme shows at the next one.
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer)
    { drawPlaybackSettingsModal (g, roll, juce::Colour (getThemeManager().getAccentColour()), pointer); };
    handlers.press = [this] (const juce::MouseEvent& e) { press (e.position); };
    handlers.isOverControl = [this] (juce::Point<float> p) { return isOverControl (p); };
    // The panel lights its buttons under the pointer
    handlers.move = [this] (juce::Point<float>) { panelView.repaint(); };
    handlers.wheel = [this] (float deltaY) { wheel (deltaY); };
    panelView.setHandlers (std::move (handlers));
}

RollPlaybackSettings::~RollPlaybackSettings()
{
    // The dialog may still be open when the object goes away, and its fields were shown inside
    // fieldOwner.
    removePanelField (startBarField);
    removePanelField (loopCountField);
}

double RollPlaybackSettings::playStartBar() const noexcept { return rollPlayback.getStartBar(); }

// Replaces unusable values instead of refusing them: a start below bar 1, or one that is not
// finite, becomes 1, and such a loop count becomes 0. A count of 0.5 is therefore stored as 0,
// while 2.5 is kept.
void RollPlaybackSettings::setPlaybackValues (double startBar, double loopCount) noexcept
{
    rollPlayback.setStartBar (std::isfinite (startBar) && startBar >= 1.0 ? startBar : 1.0);
    loopPasses = std::isfinite (loopCount) && loopCount >= 1.0 ? loopCount : 0.0;
}

bool RollPlaybackSettings::playbackSettingsOpen() const noexcept { return panelView.isOpen(); }

// Shows the stored 0 as the infinity sign. Whole counts lose their decimals and others get two, so
// 3.0 reads "3" and 2.5 reads "2.50".
juce::String RollPlaybackSettings::formatLoopCount (double count)
{
    // Negated so that NaN takes this path too.
    if (! (count > 0.0))
        return juce::String::charToString ((juce::juce_wchar) 0x221E);

    if (count == std::floor (count))
        return juce::String ((juce::int64) count);

    return juce::String (count, 2);
}

void RollPlaybackSettings::openPlaybackSettings()
{
    panels.open (panelView);
    // The fields get their text here but no position. That is set by the next paint, which the
    // repaint at the end asks for.
    auto& bar = showPanelField (fieldOwner, startBarField, "bar", playbackFieldLook);
    bar.setText (juce::String (playStartBar(), 2), juce::dontSendNotification);
    bar.setTooltip ("Start At Bar  |  Sets when Velmora's playback begins relative to the DAW timeline");
    auto& loops = showPanelField (fieldOwner, loopCountField, "loop", playbackFieldLook);
    loops.setText (formatLoopCount (loopPasses), juce::dontSendNotification);
    loops.setTooltip ("Loop Count  |  How many times Velmora loops during DAW playback");
    fieldOwner.repaint();
}

// The two values are judged separately, so a refused start bar does not hold back the loop count,
// and the dialog closes either way. Without apply the typed text is dropped.
void RollPlaybackSettings::closePlaybackSettings (bool apply)
{
    if (apply && startBarField != nullptr && loopCountField != nullptr)
    {
        // A start below 1 leaves the current bar untouched and reports it, provided a status
        // callback has been set.
        if (const double bar = panelFieldNumber (startBarField->getText()); bar >= 1.0)
            rollPlayback.setStartBar (bar);
        else if (showStatusMessage)
            showStatusMessage ("Start at bar stays " + juce::String (playStartBar(), 2)
                                   + ": the first bar is 1 (fractions work: 1.25, 1.5)",
                               3000);

        const auto loopText = loopCountField->getText().trim();
        const double loops = panelFieldNumber (loopText);
        // An empty field or a number below 1 is stored as 0, the same value setPlaybackValues
        // uses, so "0.5" gives 0 and "3" gives 3.
        loopPasses = loopText.isEmpty() || loops < 1.0 ? 0.0 : loops;
    }

    panels.close (panelView);
    removePanelField (startBarField);
    removePanelField (loopCountField);
    // Forgets the painted rectangles together with the fields they belong to.
    areas = {};
    fieldOwner.repaint();
}

// Paints the dialog and is also the one place that computes its geometry. The parts are placed
// relative to x and y, so centring and scrolling move the frame, fields and buttons together.
void RollPlaybackSettings::drawPlaybackSettingsModal (juce::Graphics& g, juce::Rectangle<float> roll,
                                                      juce::Colour accent, juce::Point<float> pointer)
{
    // Leaves at least 20 pixels on both sides: a roll 360 wide gives a panel of 320, and from 440
    // upwards it stays at 400.
    const float W = std::min (roll.getWidth() - 40.0f, 400.0f);
    // The fixed height matches the rows below: the buttons start at 56 + 65 + 14 + 65 + 18 = 218
    // and end at 248, which leaves a margin of 20.
    const float H = 268.0f;
    // Whole pixels, so the frame's lines stay sharp
    const float x = std::floor (roll.getX() + (roll.getWidth() - W) * 0.5f);
    const float y = std::floor (
        roll.getY()
        + canvaspanel::placeScrolled (sharedScroll, canvaspanel::playbackSettingsScrollOwner, H, roll.getHeight()));
    const float L = x + 20.0f, C = W - 40.0f;
    areas.panel = { x, y, W, H };

    canvaspanel::paintBackdrop (g, roll);
    canvaspanel::FrameStyle frame;
    frame.shadowAlpha = (float) 0x59 / 255.0f;
    canvaspanel::paintFrame (g, areas.panel, frame);

    g.setColour (juce::Colours::white);
    g.setFont (makeLabelFontSemiBold (13.0f));
    g.drawText ("PLAYBACK SETTINGS", juce::Rectangle<float> (L, y + 20.0f, C - 30.0f, 22.0f),
                juce::Justification::centredLeft, true);

    // The close box: a cross, on a faint fill while hovered
    areas.closeBox = { x + W - 42.0f, y + 20.0f, 22.0f, 22.0f };
    const bool closeHovered = areas.closeBox.contains (pointer);

    if (closeHovered)
    {
        g.setColour (juce::Colour (0x14FFFFFF));
        g.fillRoundedRectangle (areas.closeBox, 3.0f);
    }

    const auto centre = areas.closeBox.getCentre();
    juce::Path cross;
    cross.startNewSubPath (centre.translated (-4.5f, -4.5f));
    cross.lineTo (centre.translated (4.5f, 4.5f));
    cross.startNewSubPath (centre.translated (4.5f, -4.5f));
    cross.lineTo (centre.translated (-4.5f, 4.5f));
    g.setColour (closeHovered ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    g.strokePath (cross, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Draws one setting and returns its input box. The box starts 35 below the top and is 30 high,
    // which makes up the 65 used to place the next block and the buttons.
    const auto block = [&] (float top, const juce::String& label, const juce::String& help, juce::TextEditor* field)
    {
        g.setColour (juce::Colours::white);
        g.setFont (makeUiFontSemiBold (12.0f));
        g.drawText (label, juce::Rectangle<float> (L, top, C, 16.0f), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0xFF94A3B8));
        g.setFont (makeUiFont (10.0f));
        g.drawText (help, juce::Rectangle<float> (L, top + 16.0f, C, 14.0f), juce::Justification::centredLeft, true);

        const juce::Rectangle<float> box (L, top + 35.0f, C, 30.0f);
        g.setColour (juce::Colour (0xFF080C14));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (juce::Colour (0xFF1F2937));
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);

        // The editor is a component of its own, so it has to be moved at every paint to follow the
        // panel. The inset of 1 leaves the drawn border visible around it.
        if (field != nullptr)
            field->setBounds (box.reduced (1.0f).toNearestInt());

        return box;
    };

    const float first = y + 56.0f;
    const float second = first + 65.0f + 14.0f;
    areas.startBarBox = block (first, "Start at bar", "Fractions work: 1.25, 1.5, 1.75", startBarField.get());
    areas.loopCountBox = block (second, "Loop count", "1 plays once, 2 repeats once, and so on", loopCountField.get());

    const float buttonTop = second + 65.0f + 18.0f;
    // Two equal buttons with a gap of 10: a content width of 360 gives 175 each.
    const float b = (C - 10.0f) / 2.0f;
    areas.cancel = { L, buttonTop, b, 30.0f };
    areas.apply = { L + b + 10.0f, buttonTop, b, 30.0f };
    drawPlaybackSettingsButton (g, areas.cancel, "CANCEL", false, areas.cancel.contains (pointer), accent);
    drawPlaybackSettingsButton (g, areas.apply, "APPLY", true, areas.apply.contains (pointer), accent);
}

// APPLY is the only press that keeps the values. The close box, CANCEL and a press outside the
// panel discard them, and a press elsewhere on the panel does nothing.
void RollPlaybackSettings::press (juce::Point<float> p)
{
    if (canvaspanel::hits (areas.apply, p))
        closePlaybackSettings (true);
    else if (canvaspanel::hits (areas.closeBox, p) || canvaspanel::hits (areas.cancel, p)
             || ! canvaspanel::hits (areas.panel, p))
        closePlaybackSettings (false);
}

void RollPlaybackSettings::wheel (float deltaY) noexcept
{
    // A full step of 1 moves the panel by 60 pixels, so a delta of -0.5 adds 30. The offset cannot
    // fall below 0, and the next paint reads it through placeScrolled.
    sharedScroll.panelScroll = std::max (0.0f, sharedScroll.panelScroll - 60.0f * deltaY);
}

bool RollPlaybackSettings::isOverControl (juce::Point<float> p) const noexcept
{
    // Tests the same rectangles as press does for its buttons, so a button added there needs an
    // entry here too.
    return canvaspanel::hits (areas.closeBox, p) || canvaspanel::hits (areas.cancel, p)
           || canvaspanel::hits (areas.apply, p);
}

} // namespace velmora::ui

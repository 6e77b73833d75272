/*
 * Draws the modal card of recording options over the roll and turns presses, drags and releases on
 * it into changes of the app settings, the recording arms and, where one is passed, the host.
 * Painting is also the layout step: paintMpeRecordCard fills the control rectangles and the
 * content height, and the pointer methods test against what the last paint laid out.
 * drawMpeRecordModal can keep the painted card as an image, so a value that affects the painting
 * has to be part of the layout key or of the hovered control's index. A press may start a slider
 * or title drag, which drag carries on and release ends; closing clears the rectangles and both
 * drag states.
 */
#include "ui/roll/panels/RollRecordPanel.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/tuning/CanvasPanelFrame.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Indexed by bend cell, so the order has to match the labels drawn in paintMpeRecordCard: 0 stands
// for "Auto", the others are semitones. press stores the entry, and the paint maps the stored
// number back to a cell.
constexpr int recordBendChoices[4] = { 0, 24, 48, 96 };

// Indexed by the high sample setting: 0 for Standard, 1 for High sample.
const char* const captureHints[2] = { "Throttled event capture - the take is then reduced below",
                                      "~3x denser event capture, kept almost verbatim - heavy on purpose" };
// Indexed by the simplify mode, in the order of the cells "Musical", "Geometric", "Off".
const char* const simplifyHints[3] = { "Keeps holds flat, vibrato peaks and on-beat landmarks",
                                       "Plain shape-preserving reduction (Douglas-Peucker)",
                                       "Ships every raw sample - heavy, for forensic capture" };

/** One column's running layout: its left edge, width and y. */
struct RecordColumn
{
    // The helpers that take a column move y past what they painted and leave x and width alone, so
    // the order of the calls is the order down the card.
    float x, width, y;
};

// Takes 27 units of the column: 16 for the title, a rule at 18, and a gap below it.
void drawRecordSectionHeader (juce::Graphics& g, RecordColumn& col, const juce::String& title)
{
    g.setColour (juce::Colour (0xff5f7089));
    drawTextWithFallback (g, title, makeLabelFontSemiBold (10.0f), { col.x, col.y, col.width, 16.0f },
                          juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xff334155));
    g.fillRect (juce::Rectangle<float> (col.x, col.y + 18.0f, col.width, 1.0f));
    col.y += 27.0f;
}

/** A row of cells; on[i] lights cell i (a segment row lights one, the expression row each by itself). */
void drawRecordSegmentRow (juce::Graphics& g, RecordColumn& col, const juce::StringArray& labels, const bool* on,
                           juce::Rectangle<float>* cells, juce::Colour accent, float px)
{
    // The caller has to supply at least as many entries in on and cells as there are labels, since
    // both are indexed by label, and at least one label, since the column width is divided by the
    // count.
    const int count = labels.size();
    const float w = col.width / (float) count, h = 30.0f;
    const auto font = makeLabelFontSemiBold (12.0f);

    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<float> cell (col.x + (float) i * w, col.y, w, h);
        // The caller passes the arrays inside areas here, so the rectangle that is painted is the
        // very one that press tests.
        cells[i] = cell;
        const bool first = i == 0, last = i == count - 1;
        juce::Path shape;
        // Only the outer corners of the row are rounded (the flags run top left, top right, bottom
        // left, bottom right), so the cells read as one joined strip.
        shape.addRoundedRectangle (cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight(), 3.0f, 3.0f, first, last,
                                   first, last);

        if (on[i])
        {
            g.setColour (accent.withAlpha (0.18f));
            g.fillPath (shape);
            g.setColour (accent.withAlpha (0.85f));
            g.strokePath (shape, juce::PathStrokeType (1.0f * px));
            // The bar is 60% of the cell but at most 52 wide, and the x below takes half of the
            // same limits to keep it centred. With four cells in a 330 wide column a cell is 82.5
            // and the bar 49.5; with three cells of 110 the limit of 52 applies.
            const float bar = std::min (0.6f * w, 52.0f);
            g.setColour (accent);
            g.fillRoundedRectangle (cell.getCentreX() - std::min (0.3f * w, 26.0f), col.y + 25.5f, bar, 2.0f, 1.0f);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0080c14), 0.0f, cell.getY(),
                                                     juce::Colour (0xf0040810), 0.0f, cell.getBottom(), false));
            g.fillPath (shape);
            g.setColour (juce::Colour (0xff475569));
            g.strokePath (shape, juce::PathStrokeType (0.8f * px));
        }

        // The divider belongs to the cell on its left, so the last cell has none.
        if (! last)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRect (juce::Rectangle<float> (cell.getRight(), col.y + 2.0f, 1.0f * px, 26.0f));
        }

        g.setColour (on[i] ? juce::Colours::white : juce::Colour (0xff94a3b8));
        drawTextWithFallback (g, labels[i], font, cell, juce::Justification::centred, true);
    }

    // 30 for the cells and 13 of gap. Callers that add a hint draw it at y - 6, inside this gap,
    // and then add room of their own where more content follows.
    col.y += 43.0f;
}

// Returns the track rectangle for hit tests and for mapping the pointer to a value. It is 16 high
// although the bar painted in it is only 6, which gives the pointer more to grab. The whole row
// takes 41 units of the column.
juce::Rectangle<float> drawRecordSliderRow (juce::Graphics& g, RecordColumn& col, const juce::String& name, float value,
                                            const juce::String& text, juce::Colour accent)
{
    // The label takes the first 96 units, so a 330 wide column leaves a track of 234. The value is
    // limited here so that a setting outside 0 to 1 can't push the knob off the track.
    const float t = col.y + 6.0f, trackWidth = col.width - 96.0f, v = juce::jlimit (0.0f, 1.0f, value);
    g.setColour (juce::Colour (0xffcbd5e1));
    drawTextWithFallback (g, name, makeUiFontSemiBold (10.0f), { col.x, t, 92.0f, 16.0f },
                          juce::Justification::centredLeft);
    const juce::Rectangle<float> track (col.x + 96.0f, t, trackWidth, 16.0f);
    g.setColour (juce::Colour (0xff1a2230));
    g.fillRoundedRectangle (col.x + 96.0f, t + 5.0f, trackWidth, 6.0f, 3.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 0xd9));
    // The fill is never narrower than its two rounded ends of radius 3, so it keeps its shape at a
    // value of 0.
    g.fillRoundedRectangle (col.x + 96.0f, t + 5.0f, std::max (v * trackWidth, 6.0f), 6.0f, 3.0f);
    g.setColour (juce::Colours::white);
    // The knob's centre lies exactly at v along the track, so it hangs over by 6 units at either
    // end. setSliderFromPointer maps x by the same left edge and width, which keeps the knob under
    // the pointer.
    g.fillEllipse (col.x + 96.0f + v * trackWidth - 6.0f, t + 2.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (0xff7c8aa0));
    drawTextWithFallback (g, text, makeUiFont (9.0f), { col.x + 96.0f, t + 19.0f, trackWidth, 12.0f },
                          juce::Justification::centredLeft);
    col.y = t + 35.0f;
    return track;
}

void drawRecordCheckBox (juce::Graphics& g, juce::Rectangle<float> box, bool on, juce::Colour accent)
{
    g.setColour (on ? accent : juce::Colour (0xff475569));
    g.fillRoundedRectangle (box, 3.0f);

    if (on)
    {
        g.setColour (juce::Colours::white);
        drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x93"), makeUiFontSemiBold (10.0f), box,
                              juce::Justification::centred, false);
    }
}

// Returns just the 30 high row, so the description under it neither lights the row nor toggles it.
// The column moves by 52 with a description and by 36 without one.
juce::Rectangle<float> drawRecordToggleRow (juce::Graphics& g, RecordColumn& col, bool on, const juce::String& label,
                                            const juce::String& description, juce::Colour accent,
                                            juce::Point<float> pointer, float px)
{
    const juce::Rectangle<float> row (col.x, col.y, col.width, 30.0f);
    // The look depends on the pointer, so the row's rectangle has to be listed in
    // hoveredRecordControl; otherwise a kept image would not be repainted when the pointer enters
    // or leaves it.
    g.setColour (row.contains (pointer) ? juce::Colour (0xe8101820) : juce::Colour (0xe0080c14));
    g.fillRoundedRectangle (row, 4.0f);
    g.setColour (juce::Colour (0xff3d4a60));
    g.drawRoundedRectangle (row, 4.0f, 0.8f * px);
    drawRecordCheckBox (g, { col.x + 10.0f, col.y + 7.5f, 15.0f, 15.0f }, on, accent);
    g.setColour (juce::Colour (0xffe2e8f0));
    drawTextWithFallback (g, label, makeUiFont (12.0f), { col.x + 34.0f, col.y, col.width - 42.0f, 30.0f },
                          juce::Justification::centredLeft);
    col.y += 30.0f;

    if (description.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff7c8aa0));
        drawTextWithFallback (g, description, makeUiFont (9.0f), { col.x, col.y + 2.0f, col.width, 12.0f },
                              juce::Justification::centredLeft);
        col.y += 16.0f;
    }

    col.y += 6.0f;
    return row;
}

void drawRecordStepButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label,
                           juce::Point<float> pointer, float px)
{
    g.setColour (r.contains (pointer) ? juce::Colour (0xe8101820) : juce::Colour (0xe0080c14));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (0xff475569));
    // Moved in by half a line width to keep the outline inside the rectangle.
    g.drawRoundedRectangle (r.reduced (0.5f * px), 4.0f, 0.8f * px);
    g.setColour (juce::Colour (0xffe2e8f0));
    drawTextWithFallback (g, label, makeUiFontSemiBold (14.0f), r, juce::Justification::centred, false);
}

// Scales the three colour channels and keeps alpha. The result is limited before the cast because
// a float outside the range of juce::uint8 has no defined conversion. With k = 0.714 a channel of
// 200 becomes 142, the fraction being cut off.
juce::Colour scaledRecordAccent (juce::Colour c, float k)
{
    return juce::Colour::fromRGBA ((juce::uint8) juce::jlimit (0.0f, 255.0f, c.getRed() * k),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, c.getGreen() * k),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, c.getBlue() * k), c.getAlpha());
}
} // namespace

RollRecordPanel::RollRecordPanel (RollOpenPanels& openPanels, RollRecordArmPanel& arms) noexcept
    : panels (openPanels)
    , recordArms (arms)
{
}

bool RollRecordPanel::isMpeRecordModalOpen() const noexcept { return panelView.isOpen(); }

void RollRecordPanel::openMpeRecordModal() { panels.open (panelView); }

// Ends a drag that is still running and drops everything tied to the last paint. The title offset
// and the measured height are left as they are, so the card opens again where it was dragged to
// and at its settled height.
void RollRecordPanel::closeMpeRecordModal()
{
    panels.close (panelView);
    mpeRecordModalDragging = false;
    mpeRecordSliderDrag = -1;
    // Areas, image and key have to be cleared together: a kept image drawn with its old key would
    // skip the paint that fills the areas, and the card would show controls that can't be pressed.
    areas = {};
    mpeRecordModalBounds = {};
    cardLayer.reset();
    cardLayoutKey = 0;
}

// Takes one snapshot of the host per call. The layout key and the paint both work from it, so the
// two can't disagree within a frame even if the host's state changes meanwhile.
RollRecordPanel::Source RollRecordPanel::readSource (const processor::RollHost* host)
{
    Source source;
    // Set before the null check so that the range is filled in without a host too.
    source.autoBendRange = processor::recordBendRangeOf (nullptr);

    if (host == nullptr)
        return source;

    source.hasProcessor = true;
    source.inHost = host->transport().isRunningInHost();
    source.hostMidiIgnored = host->recording().isHostMidiIgnored();
    const int since = host->recording().getMillisSinceMidiInput();
    // A negative time counts as no input. The light stays on for two seconds after the last event:
    // at 1999 ms it is lit, at 2000 ms it is off.
    source.receiving = since >= 0 && since < 2000;
    source.armed = host->recording().isRecordArmed();
    source.inputs = host->recording().getEnabledMidiInputs();
    source.bendChoice = host->recording().getRecordBendRangeChoice();
    source.autoBendRange = processor::recordBendRangeOf (host);
    return source;
}

juce::String RollRecordPanel::pitchStrengthText (float strength)
{
    const float p = juce::jlimit (0.0f, 1.0f, strength);
    // The threshold grows tenfold over the slider: 0.8 cents at 0, about 2.5 at 0.5 and 8 at 1,
    // shown rounded as 1, 3 and 8. The 0.008 is in semitones, hence the factor of 100.
    const int cents = (int) std::lround (std::pow (10.0, (double) p) * 0.008 * 100.0);
    return juce::String ((int) (p * 100.0f)) + "% - keeps pitch detail above ~" + juce::String (cents) + " cents";
}

juce::String RollRecordPanel::expressionStrengthText (float strength)
{
    return juce::String ((int) (juce::jlimit (0.0f, 1.0f, strength) * 100.0f)) + "% - pressure / slide / pan lanes";
}

//==============================================================================
std::uint64_t RollRecordPanel::mpeRecordLayoutKey (juce::Rectangle<float> roll, const Source& source,
                                                   juce::Colour accent, juce::Colour play, float uiScale) const
{
    // Mixes in what the card's look and layout depend on, apart from the pointer, which comes in
    // later as the hovered control's index. A new setting or source field shown on the card has to
    // be added here too, or a kept image will go on showing the old value.
    auto& settings = getAppSettings();
    auto key = RollLayerImage::keyStart;
    const auto mixInt = [&key] (std::int64_t v) { key = RollLayerImage::mixKey (key, (std::uint64_t) v); };

    // The card's bounds have to be set for this frame before the key is made. Their width is left
    // out because it is fixed.
    for (const float v :
         { roll.getX(), roll.getY(), roll.getWidth(), roll.getHeight(), mpeRecordModalBounds.getX(),
           mpeRecordModalBounds.getY(), mpeRecordModalBounds.getHeight(), uiScale,
           settings.getFloat ("recordSimplifyStrength"), settings.getFloat ("recordSimplifyStrengthExpr") })
        key = RollLayerImage::mixKey (key, v);

    // Each flag has a bit of its own, so no two combinations give the same number. A further flag
    // would take 8192.
    const int flags =
        (source.hasProcessor ? 1 : 0) | (source.inHost ? 2 : 0) | (source.hostMidiIgnored ? 4 : 0)
        | (source.receiving ? 8 : 0) | (source.armed ? 16 : 0) | (recordArms.recArmPressure ? 32 : 0)
        | (recordArms.recArmSlide ? 64 : 0) | (recordArms.recArmPan ? 128 : 0)
        | (settings.getBool ("mpeHighSampleRecording") ? 256 : 0) | (settings.getBool ("recordCaptureLFOs") ? 512 : 0)
        | (settings.getBool ("preserveFineTuning") ? 1024 : 0) | (settings.getBool ("recordCountIn") ? 2048 : 0)
        | (settings.getRecordRawAndSimplified() ? 4096 : 0);

    // The input names go in as their count and as one hash of the joined text, so swapping one
    // device for another changes the key even though the count stays the same.
    for (const std::int64_t v :
         { (std::int64_t) flags, (std::int64_t) accent.getARGB(), (std::int64_t) play.getARGB(),
           (std::int64_t) source.bendChoice, (std::int64_t) source.autoBendRange, (std::int64_t) source.inputs.size(),
           (std::int64_t) source.inputs.joinIntoString ("\n").hashCode64(),
           (std::int64_t) settings.getInt ("recordSimplifyMode"), (std::int64_t) settings.getInt ("recordOffsetMs") })
        mixInt (v);

    // 0 is what closeMpeRecordModal stores for "nothing laid out yet", so a real key must not take
    // that value.
    return key == 0 ? 1 : key;
}

// Gives the 1-based place in the list of the control under the pointer, for example 5 for the
// minus button, or 0 for none. The list holds the controls whose painting changes on hover;
// segment cells and sliders look the same either way and would only cause needless repaints.
int RollRecordPanel::hoveredRecordControl (juce::Point<float> p) const noexcept
{
    int index = 0;

    for (const auto& r : { areas.close, areas.midiSettings, areas.lfoRow, areas.fineRow, areas.minus, areas.plus,
                           areas.countIn, areas.rawCard, areas.done })
    {
        ++index;

        if (r.contains (p))
            return index;
    }

    return 0;
}

bool RollRecordPanel::drawMpeRecordModal (juce::Graphics& g, juce::Rectangle<float> roll, const Source& source,
                                          juce::Colour accent, juce::Colour play, juce::Point<float> pointer,
                                          float uiScale)
{
    // Frame
    const float W = 736.0f, H = mpeRecordModalHeight > 1.0f ? mpeRecordModalHeight : 760.0f;
    // Centres the card, adds the dragged offset and keeps it 4 units inside the roll. In a roll
    // 1000 wide the 736 wide card starts at 132 and can be dragged from 4 to 260. In one 600 wide
    // both limits become 4, so the card is pinned near the left edge and runs over the right one.
    const auto place = [] (float start, float size, float span, float offset)
    {
        const float v = start + (span - size) / 2.0f + offset;
        return v < start + 4.0f ? start + 4.0f : std::min (v, start + std::max (span - size - 4.0f, 4.0f));
    };
    const float X = place (roll.getX(), W, roll.getWidth(), mpeRecordModalOffset.x);
    const float T = place (roll.getY(), H, roll.getHeight(), mpeRecordModalOffset.y);
    mpeRecordModalBounds = { X, T, W, H };

    // The areas of the last paint hold while the layout key does; another layout is painted (and laid out) afresh
    const auto layout = mpeRecordLayoutKey (roll, source, accent, play, uiScale);

    // Dropping the image makes the draw below call the paint, which is what refreshes the areas
    // and the content height.
    if (layout != cardLayoutKey)
        cardLayer.reset();

    // Worked out from the areas of the last paint, since this frame's paint has not run yet.
    const int hovered = hoveredRecordControl (pointer);

    // The roll is dimmed by one fill outside the card; under it, the kept image holds the dimming and the card.
    // At a display scale that is not a whole number (the image is not kept there) the roll is dimmed whole and the
    // card painted over it, so no seam of the two clips shows.
    const juce::Colour backdrop (0xcc0a0f1a);
    const float deviceScale = RollLayerImage::deviceScaleOf (g);

    // A display scale of 1 or 2 uses the kept image; 1.25 is 0.25 away from a whole number and
    // paints directly. The small tolerance lets a scale that is whole but for float rounding count
    // as whole.
    if (! cardLayer.isImageEnabled() || std::abs (deviceScale - std::round (deviceScale)) >= 1.0e-3f)
    {
        g.setColour (backdrop);
        g.fillRect (roll);
        paintMpeRecordCard (g, source, accent, play, pointer, uiScale);
    }
    else
    {
        // The same whole-number rectangle is cut out of the outer fill and covered by the image.
        // The backdrop is translucent, so an overlap would be dimmed twice and a gap not at all.
        const auto frameArea = mpeRecordModalBounds.getSmallestIntegerContainer();
        {
            const juce::Graphics::ScopedSaveState outside (g);
            g.excludeClipRegion (frameArea);
            g.setColour (backdrop);
            g.fillRect (roll);
        }

        cardLayer.draw (g, frameArea, RollLayerImage::mixKey (layout, (std::uint64_t) hovered),
                        [&] (juce::Graphics& lg)
                        {
                            lg.setColour (backdrop);
                            // The card is slightly translucent and has rounded corners, so the
                            // dimming has to lie under it in the image as well. The intersection
                            // keeps it from spilling past the roll when the card is larger than
                            // the roll.
                            lg.fillRect (roll.getIntersection (frameArea.toFloat()));
                            paintMpeRecordCard (lg, source, accent, play, pointer, uiScale);
                        });
    }

    // A fresh layout may put another control under the pointer than the stale areas did: the image then waits
    // for the next frame's key
    if (layout != cardLayoutKey)
    {
        cardLayoutKey = layout;

        if (hoveredRecordControl (pointer) != hovered)
            cardLayer.reset();
    }

    // The card settles to its content on the next paint
    const float content = mpeRecordContentHeight;
    // Limited to 200 to 1500 units.
    const float measured = content < 200.0f ? 200.0f : std::min (content, 1500.0f);

    // The measured height does not depend on the card's own height, so one further paint is enough
    // to settle. The tolerance of 1 keeps rounding from asking for repaints without end. True
    // tells the caller that this frame was painted at the old height.
    if (std::abs (measured - mpeRecordModalHeight) > 1.0f)
    {
        mpeRecordModalHeight = measured;
        return true;
    }

    return false;
}

// Paints the card inside mpeRecordModalBounds and rebuilds the areas on the way, so the bounds
// have to be set first. Each control's rectangle is stored before or while it is drawn, because
// its hover look is decided from it in the same pass.
void RollRecordPanel::paintMpeRecordCard (juce::Graphics& g, const Source& source, juce::Colour accent,
                                          juce::Colour play, juce::Point<float> pointer, float uiScale)
{
    auto& settings = getAppSettings();
    // The length of one plain pixel in card units, so outlines keep their thickness at any scale:
    // 0.5 at a uiScale of 2. The floor of 0.25 guards the division and limits px to 4.
    const float px = 1.0f / std::max (0.25f, uiScale);
    // Cleared first so that controls left out this time, such as the sliders when simplifying is
    // off, keep empty rectangles and can't be pressed.
    areas = {};
    const float X = mpeRecordModalBounds.getX(), T = mpeRecordModalBounds.getY();
    const float W = mpeRecordModalBounds.getWidth(), H = mpeRecordModalBounds.getHeight();

    juce::Path card;
    card.addRoundedRectangle (mpeRecordModalBounds, 6.0f);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xf2141418), 0.0f, T, juce::Colour (0xf2080c10), 0.0f, T + H, false));
    g.fillPath (card);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (X + 0.5f * px, T + 0.5f * px, W - px, H - px, 6.0f, 1.0f * px);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (juce::Rectangle<float> (X + 5.0f, T, W - 10.0f, 1.0f * px));

    // The inner width is 736 - 48 = 688, and two columns with a gap of 28 between them get 330
    // each.
    const float I = W - 48.0f, C = (I - 28.0f) / 2.0f, L = X + 24.0f;
    float y = T + 18.0f;

    // Header
    g.setColour (juce::Colour (0xffd92626));
    g.fillEllipse (L, y + 7.0f, 10.0f, 10.0f);
    g.setColour (juce::Colour (0x50d92626));
    g.drawEllipse (L - 3.0f, y + 4.0f, 16.0f, 16.0f, 1.2f * px);
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "Recording", makeUiFontSemiBold (18.0f), { L + 22.0f, y, I - 22.0f, 24.0f },
                          juce::Justification::centredLeft);
    areas.close = { X + W - 42.0f, T + 16.0f, 24.0f, 24.0f };
    drawCloseCross (g, areas.close, areas.close.contains (pointer));
    y += 44.0f;

    // MIDI status card
    {
        const juce::Rectangle<float> box (L, y, I, 44.0f);
        areas.midiStatus = box;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0080c14), 0.0f, y, juce::Colour (0xf0040810), 0.0f,
                                                 y + 44.0f, false));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (box, 4.0f, 0.8f * px);

        juce::String line1, line2;
        bool warning = false;
        const auto names = source.inputs.joinIntoString (", ");

        // Inside a host the first line tells whether its MIDI is used; otherwise it lists the
        // enabled inputs. Amber marks the case where that source gives nothing: host MIDI ignored,
        // or no input enabled.
        if (source.hasProcessor && source.inHost)
        {
            warning = source.hostMidiIgnored;
            line1 = warning ? "DAW MIDI: ignored" : "DAW MIDI: on (keys / piano roll pass through)";
        }
        else
        {
            warning = source.inputs.isEmpty();
            line1 = warning ? juce::String ("No MIDI inputs enabled") : "Inputs: " + names;
        }

        // With direct inputs inside a host their names take the second line, so only the light at
        // the left then shows whether MIDI is arriving.
        if (source.hasProcessor && source.inHost && ! source.inputs.isEmpty())
            line2 = "Also direct: " + names;
        else
            line2 = source.receiving ? "Receiving MIDI" : "Waiting for MIDI";

        g.setColour (source.receiving ? play : juce::Colour (0xff475569));
        g.fillEllipse (L + 12.0f, y + 17.5f, 9.0f, 9.0f);
        g.setColour (warning ? juce::Colour (0xfff59e0b) : juce::Colour (0xffe2e8f0));
        drawTextWithFallback (g, line1, makeUiFont (11.0f), { L + 26.0f, y + 5.0f, I - 140.0f, 16.0f },
                              juce::Justification::centredLeft);
        g.setColour (juce::Colour (0xff7c8aa0));
        drawTextWithFallback (g, line2, makeUiFont (9.5f), { L + 26.0f, y + 23.0f, I - 140.0f, 13.0f },
                              juce::Justification::centredLeft);

        areas.midiSettings = { L + I - 108.0f, y + 10.0f, 100.0f, 24.0f };
        const bool hovered = areas.midiSettings.contains (pointer);
        g.setGradientFill (juce::ColourGradient (hovered ? juce::Colour (0xe8121a2a) : juce::Colour (0xe0080c14), 0.0f,
                                                 areas.midiSettings.getY(), juce::Colour (0xf0040810), 0.0f,
                                                 areas.midiSettings.getBottom(), false));
        g.fillRoundedRectangle (areas.midiSettings, 3.0f);
        g.setColour (hovered ? accent : juce::Colour (0xff475569));
        g.drawRoundedRectangle (areas.midiSettings, 3.0f, 0.8f * px);
        g.setColour (hovered ? juce::Colours::white : juce::Colour (0xffcbd5e1));
        drawTextWithFallback (g, "MIDI Settings", makeUiFont (10.5f), areas.midiSettings, juce::Justification::centred);
        y += 60.0f;
    }

    // Left column
    RecordColumn left { L, C, y };
    drawRecordSectionHeader (g, left, "RECORD EXPRESSION");
    {
        // "Pitch" is always lit, which matches press, where cell 0 does nothing. The cell's index
        // is also the index passed to setExpressionArm, so this order must stay as it is.
        const bool on[4] = { true, recordArms.recArmPressure, recordArms.recArmSlide, recordArms.recArmPan };
        drawRecordSegmentRow (g, left, { "Pitch", "Pressure", "Slide", "Pan" }, on, areas.expressionCells.data(),
                              accent, px);
    }

    drawRecordSectionHeader (g, left, "PITCH BEND RANGE");
    {
        const int choice = source.hasProcessor ? source.bendChoice : 0;
        // A choice that is none of 24, 48 and 96 lights "Auto", so one cell is lit whatever the
        // host returns.
        const int selected = choice == 24 ? 1 : choice == 48 ? 2 : choice == 96 ? 3 : 0;
        const bool on[4] = { selected == 0, selected == 1, selected == 2, selected == 3 };
        drawRecordSegmentRow (
            g, left,
            { "Auto (" + juce::String (source.hasProcessor ? source.autoBendRange : 48) + ")", "24st", "48st", "96st" },
            on, areas.bendCells.data(), accent, px);
        g.setColour (juce::Colour (0xff94a3b8));
        drawTextWithFallback (g, "Match your controller - Seaboard, Osmose and Push 3 use 48st", makeUiFont (10.0f),
                              { left.x, left.y - 6.0f, C, 14.0f }, juce::Justification::centredLeft);
        left.y += 14.0f;
    }

    const bool highSample = settings.getBool ("mpeHighSampleRecording");
    drawRecordSectionHeader (g, left, "CAPTURE");
    {
        const bool on[2] = { ! highSample, highSample };
        drawRecordSegmentRow (g, left, { "Standard", "High sample" }, on, areas.captureCells.data(), accent, px);
        g.setColour (juce::Colour (0xff94a3b8));
        drawTextWithFallback (g, captureHints[highSample ? 1 : 0], makeUiFont (10.0f),
                              { left.x, left.y - 6.0f, C, 14.0f }, juce::Justification::centredLeft);
    }
    // The hint above is painted from y - 6 to y + 8, below where the column stands, so the extra
    // 14 counts it into the left column's height.
    const float leftBottom = left.y + 14.0f;

    // Right column
    RecordColumn right { L + C + 28.0f, C, y };
    drawRecordSectionHeader (g, right, "SIMPLIFY TAKES");

    // In this mode neither the simplify cells nor the sliders are drawn. Their areas stay empty,
    // so the simplify settings can't be changed from the card until Standard is chosen again.
    if (highSample)
    {
        g.setColour (juce::Colour (0xff94a3b8));
        drawTextWithFallback (g, "Bypassed - High sample keeps every event (~0.2 cent tolerance).", makeUiFont (11.0f),
                              { right.x, right.y, C, 16.0f }, juce::Justification::centredLeft);
        drawTextWithFallback (g, "Set Capture to Standard to reduce takes.", makeUiFont (11.0f),
                              { right.x, right.y + 18.0f, C, 16.0f }, juce::Justification::centredLeft);
        right.y += 44.0f;
    }
    else
    {
        // The limit also guards the index into simplifyHints against a stored mode outside 0 to 2.
        const int mode = juce::jlimit (0, 2, settings.getInt ("recordSimplifyMode"));
        const bool on[3] = { mode == 0, mode == 1, mode == 2 };
        drawRecordSegmentRow (g, right, { "Musical", "Geometric", "Off" }, on, areas.simplifyCells.data(), accent, px);
        g.setColour (juce::Colour (0xff94a3b8));
        drawTextWithFallback (g, simplifyHints[mode], makeUiFont (10.0f), { right.x, right.y - 6.0f, C, 14.0f },
                              juce::Justification::centredLeft);
        right.y += 16.0f;

        // "Off" has no strength to set, so both slider areas stay empty and the card gets 82 units
        // shorter.
        if (mode != 2)
        {
            const float pitch = settings.getFloat ("recordSimplifyStrength");
            const float expr = settings.getFloat ("recordSimplifyStrengthExpr");
            areas.pitchSlider = drawRecordSliderRow (g, right, "Pitch", pitch, pitchStrengthText (pitch), accent);
            areas.exprSlider =
                drawRecordSliderRow (g, right, "Expression", expr, expressionStrengthText (expr), accent);
        }
    }

    drawRecordSectionHeader (g, right, "LFO CAPTURE");
    areas.lfoRow = drawRecordToggleRow (
        g, right, settings.getBool ("recordCaptureLFOs"), "Replace performed vibrato with editable LFOs",
        "Converts when an LFO reproduces the gesture (sine or triangle)", accent, pointer, px);
    areas.fineRow = drawRecordToggleRow (
        g, right, settings.getBool ("preserveFineTuning"), "Preserve fine tuning (JI / EDO / microtonal)",
        "Cleanup keeps deliberate detunes instead of snapping levels to the nearest semitone", accent, pointer, px);

    // Timing offset
    {
        // The same limits as in press, so the number shown stays in the range that the buttons can
        // reach.
        const int v = juce::jlimit (-150, 150, settings.getInt ("recordOffsetMs"));
        g.setColour (juce::Colour (0xffe2e8f0));
        drawTextWithFallback (g, "Record timing offset", makeUiFont (12.0f), { right.x, right.y, C - 150.0f, 28.0f },
                              juce::Justification::centredLeft);
        // The group is 142 wide: a button of 26, a gap of 3, the value of 84, another gap of 3 and
        // the second button of 26. That also gives the 116 between the left edges of the two
        // buttons.
        const float bx = right.x + C - 142.0f;
        areas.minus = { bx, right.y, 26.0f, 28.0f };
        areas.plus = { bx + 116.0f, right.y, 26.0f, 28.0f };
        drawRecordStepButton (g, areas.minus, "-", pointer, px);
        drawRecordStepButton (g, areas.plus, "+", pointer, px);

        const juce::Rectangle<float> value (bx + 29.0f, right.y, 84.0f, 28.0f);
        g.setColour (juce::Colour (0xe0080c14));
        g.fillRoundedRectangle (value, 4.0f);
        g.setColour (v != 0 ? accent.withAlpha (0.55f) : juce::Colour (0xff475569));
        g.drawRoundedRectangle (value.reduced (0.5f * px), 4.0f, 0.8f * px);
        g.setColour (v != 0 ? juce::Colours::white : juce::Colour (0xff7c8aa0));
        drawTextWithFallback (g, (v > 0 ? "+" : "") + juce::String (v) + " ms", makeUiFont (12.0f), value,
                              juce::Justification::centred);
        g.setColour (juce::Colour (0xff7c8aa0));
        drawTextWithFallback (g, "Most players hit 30-80ms early on a click; + shifts recorded notes later",
                              makeUiFont (9.0f), { right.x, right.y + 30.0f, C, 12.0f },
                              juce::Justification::centredLeft);
        right.y += 48.0f;
    }

    drawRecordSectionHeader (g, right, "COUNT-IN");
    areas.countIn = drawRecordToggleRow (g, right, settings.getBool ("recordCountIn"),
                                         "4 beats of click before the take", {}, accent, pointer, px);

    // Raw and simplified
    {
        const juce::Rectangle<float> box (right.x, right.y, C, 40.0f);
        areas.rawCard = box;
        g.setColour (box.contains (pointer) ? juce::Colour (0xe8101820) : juce::Colour (0xe0080c14));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (0xff3d4a60));
        g.drawRoundedRectangle (box, 4.0f, 0.8f * px);
        drawRecordCheckBox (g, { right.x + 10.0f, right.y + 12.5f, 15.0f, 15.0f }, settings.getRecordRawAndSimplified(),
                            accent);
        g.setColour (juce::Colour (0xffe2e8f0));
        drawTextWithFallback (g, "Record raw and simplified", makeUiFont (11.0f),
                              { right.x + 32.0f, right.y + 4.0f, C - 40.0f, 15.0f }, juce::Justification::centredLeft);
        g.setColour (juce::Colour (0xff8a97a8));
        drawTextWithFallback (
            g, "Adds the untouched take as a silent red ghost - heavy curves, bigger scrivets. Off after restart.",
            makeUiFont (9.5f), { right.x + 32.0f, right.y + 20.0f, C - 40.0f, 13.0f },
            juce::Justification::centredLeft);
        right.y += 50.0f;
    }

    // Done and the status line, anchored to the card
    {
        // Placed from the card's bottom edge rather than from a column. On a paint where the
        // content has just changed, the button still sits by the old height and moves on the next
        // one.
        areas.done = { X + W - 120.0f, T + H - 60.0f, 96.0f, 36.0f };
        const bool hovered = areas.done.contains (pointer);
        const auto shape = makeNotchedRectPath (areas.done, 3.0f, 6.0f);
        g.setGradientFill (juce::ColourGradient (hovered ? accent : scaledRecordAccent (accent, 0.9090909f), 0.0f,
                                                 areas.done.getY(), scaledRecordAccent (accent, 0.71428573f), 0.0f,
                                                 areas.done.getBottom(), false));
        g.fillPath (shape);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
        g.fillRect (juce::Rectangle<float> (areas.done.getX() + 4.0f, areas.done.getY(), areas.done.getWidth() - 11.0f,
                                            1.2f * px));
        g.setColour (scaledRecordAccent (accent, 0.6666667f));
        g.strokePath (shape, juce::PathStrokeType (0.8f * px));
        g.setColour (juce::Colours::white);
        drawTextWithFallback (g, "Done", makeUiFontSemiBold (14.0f), areas.done, juce::Justification::centred);

        g.setColour (source.armed ? play : juce::Colour (0xff64748b));
        drawTextWithFallback (
            g,
            juce::String ("Status: ")
                + (source.armed ? "ARMED - play your controller to record" : "Ready - arm RECORD to capture"),
            makeUiFont (11.0f), { right.x, T + H - 48.0f, C - 110.0f, 20.0f }, juce::Justification::centredLeft);
    }

    // The 72 units under the taller column hold the Done button: it starts 12 below the content,
    // is 36 high and leaves 24 under it. With both sliders shown the right column ends at T + 582,
    // which gives 654; with simplifying off it is 572, and with High sample 557.
    mpeRecordContentHeight = 72.0f + std::max (right.y, leftBottom) - T;
}

//==============================================================================
void RollRecordPanel::setSliderFromPointer (int slider, float x, bool save)
{
    // Slider 0 is pitch; any other number is taken as expression.
    const auto track = slider == 0 ? areas.pitchSlider : areas.exprSlider;

    // The paint may have dropped the slider, and without a track there is nothing to map x to.
    if (track.isEmpty())
        return;

    // Positions beyond the ends stick to 0 or 1, so a drag can run past the track. On a 234 wide
    // track, 117 units from its left edge gives 0.5.
    const float value = juce::jlimit (0.0f, 1.0f, (x - track.getX()) / std::max (1.0f, track.getWidth()));

    if (slider == 0)
        getAppSettings().setRecordSimplifyStrength (value, save);
    else
        getAppSettings().setRecordSimplifyStrengthExpr (value, save);
}

// Tests the controls one after another and stops at the first hit, so the order decides where
// rectangles overlap. Settings are changed even without a host; parts that the host keeps, such as
// the bend range, are then left alone.
void RollRecordPanel::press (juce::Point<float> p, processor::RollHost* host, float uiScale)
{
    using canvaspanel::hits;
    auto& settings = getAppSettings();

    // Has to come before the title strip, because the close button lies inside it and a press
    // there would otherwise start a drag.
    if (hits (areas.close, p) || hits (areas.done, p))
    {
        closeMpeRecordModal();
        return;
    }

    // The title strip is 46 plain pixels high
    const auto& box = mpeRecordModalBounds;

    if (hits ({ box.getX(), box.getY(), box.getWidth(), 46.0f / std::max (0.25f, uiScale) }, p))
    {
        mpeRecordModalDragging = true;
        // Keeps the pointer's position less the current offset, so the card doesn't jump when a
        // second drag starts. With an offset of (20, 10) and a press at (520, 110) the anchor is
        // (500, 100); moving to (530, 110) gives an offset of (30, 10).
        mpeRecordModalDragAnchor = p - mpeRecordModalOffset;
        return;
    }

    for (int i = 0; i < 4; ++i)
        if (hits (areas.bendCells[(size_t) i], p))
        {
            // The choice is held by the host and not in the settings, so without a host the press
            // is taken but changes nothing.
            if (host != nullptr)
                host->recording().setRecordBendRangeChoice (recordBendChoices[i]);

            return;
        }

    for (int i = 0; i < 4; ++i)
        if (hits (areas.expressionCells[(size_t) i], p))
        {
            // "Pitch" is always recorded
            if (i > 0)
                recordArms.setExpressionArm (i, ! recordArms.getExpressionArm (i), host);

            return;
        }

    for (int i = 0; i < 2; ++i)
        if (hits (areas.captureCells[(size_t) i], p))
        {
            // The setting drives what the card shows, while the host has to be told separately so
            // that its recording follows.
            settings.setBool ("mpeHighSampleRecording", i == 1);

            if (host != nullptr)
                host->recording().setRecordFineCapture (i == 1);

            return;
        }

    for (int i = 0; i < 3; ++i)
        if (hits (areas.simplifyCells[(size_t) i], p))
        {
            settings.setInt ("recordSimplifyMode", i);
            return;
        }

    for (int slider = 0; slider < 2; ++slider)
    {
        const auto track = slider == 0 ? areas.pitchSlider : areas.exprSlider;

        // The emptiness test must come before the widening: an empty rectangle grown by 2 and 5
        // would become a real one of 4 x 10 and could be hit.
        if (! track.isEmpty() && hits (track.expanded (2.0f, 5.0f), p))
        {
            // The value jumps to the pointer at once, so a plain click sets it too. It is passed
            // with save off; release passes it again with save on.
            setSliderFromPointer (slider, p.x, false);
            mpeRecordSliderDrag = slider;
            return;
        }
    }

    if (hits (areas.midiSettings, p))
    {
        // The card is closed before the callback runs, so whatever that opens does not meet a
        // modal that is still open.
        closeMpeRecordModal();

        if (onOpenMidiSettings)
            onOpenMidiSettings();

        return;
    }

    if (hits (areas.rawCard, p))
    {
        settings.setRecordRawAndSimplified (! settings.getRecordRawAndSimplified());
        return;
    }

    if (hits (areas.lfoRow, p))
    {
        settings.setBool ("recordCaptureLFOs", ! settings.getBool ("recordCaptureLFOs"));
        return;
    }

    if (hits (areas.fineRow, p))
    {
        settings.setBool ("preserveFineTuning", ! settings.getBool ("preserveFineTuning"));
        return;
    }

    if (hits (areas.minus, p) || hits (areas.plus, p))
    {
        // Steps of 5 ms, limited to 150 either way: from 148 a plus gives 150, and a minus from
        // there gives 145.
        const int step = hits (areas.plus, p) ? 5 : -5;
        const int offset = juce::jlimit (-150, 150, settings.getInt ("recordOffsetMs") + step);
        settings.setInt ("recordOffsetMs", offset);

        if (host != nullptr)
            host->recording().setRecordOffsetMs (offset);

        return;
    }

    if (hits (areas.countIn, p))
    {
        settings.setBool ("recordCountIn", ! settings.getBool ("recordCountIn"));
        return;
    }

    // Reached only when no control was hit. A press on an empty part of the card does nothing,
    // while one outside it closes the card.
    if (! hits (mpeRecordModalBounds, p))
        closeMpeRecordModal();
}

void RollRecordPanel::drag (juce::Point<float> p)
{
    // The slider index goes first and is tested against both valid numbers, since -1 means that no
    // slider is held. The pointer's y is ignored, so it may leave the track while dragging.
    if (mpeRecordSliderDrag == 0 || mpeRecordSliderDrag == 1)
        setSliderFromPointer (mpeRecordSliderDrag, p.x, false);
    else if (mpeRecordModalDragging)
        mpeRecordModalOffset = p - mpeRecordModalDragAnchor;
}

void RollRecordPanel::release()
{
    // The drag has already set the value, so the current one is read back and passed once more
    // with save on. That way saving is asked for once per drag and not on each move.
    if (mpeRecordSliderDrag == 0 || mpeRecordSliderDrag == 1)
    {
        auto& settings = getAppSettings();

        if (mpeRecordSliderDrag == 0)
            settings.setRecordSimplifyStrength (settings.getFloat ("recordSimplifyStrength"), true);
        else
            settings.setRecordSimplifyStrengthExpr (settings.getFloat ("recordSimplifyStrengthExpr"), true);
    }

    // Both states are cleared whichever drag was running, so a release without a press before it
    // does no harm.
    mpeRecordSliderDrag = -1;
    mpeRecordModalDragging = false;
}

// True over the controls that press reacts to, but not over the title strip or the status card.
// The sliders are tested without the margin that press allows. Controls that weren't drawn have
// empty areas.
bool RollRecordPanel::isOverControl (juce::Point<float> p) const noexcept
{
    using canvaspanel::hits;

    for (const auto& r : { areas.close, areas.done, areas.midiSettings, areas.pitchSlider, areas.exprSlider,
                           areas.countIn, areas.rawCard, areas.lfoRow, areas.fineRow, areas.minus, areas.plus })
        if (hits (r, p))
            return true;

    const auto anyHit = [&p] (const auto& cells)
    { return std::any_of (cells.begin(), cells.end(), [&p] (const auto& r) { return hits (r, p); }); };
    return anyHit (areas.bendCells) || anyHit (areas.expressionCells) || anyHit (areas.captureCells)
           || anyHit (areas.simplifyCells);
}

} // namespace velmora::ui

/*
 * Draws the metronome pop-up and turns presses, drags and wheel turns into changes of its sound,
 * volume and MIDI click. The layout comes from computeAreas, which works from the component's
 * width; the constructor and each paint store its result, and the mouse handlers test against
 * those stored rectangles, so what reacts is what was drawn. A change updates the pop-up's own
 * field, already limited to its range, then calls the matching callback if one is set, then
 * repaints. The look of the call-out boxes follows at the end.
 */
#include "ui/editor/header/MetronomePopup.h"

#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour dimText (0xff555568);
const juce::Colour lightText (0xffcbd5e1);
const juce::Colour softText (0xffa0aec0);
const juce::Colour border (0xff252530);

// The height must stay the sum of the two sections, upperHeight 76 + lowerHeight 72 = 148.
constexpr float popupWidth = 214.0f;
constexpr float popupHeight = 148.0f;

void text (juce::Graphics& g, const juce::String& s, const juce::Font& font, juce::Colour colour,
           juce::Rectangle<float> area, juce::Justification j)
{
    g.setColour (colour);
    drawTextWithFallback (g, s, font, area, j, true);
}
} // namespace

// Writes the fields directly rather than through the setters, so opening the pop-up reports no
// change. jlimit would let a NaN volume through, because every comparison with NaN is false; a
// volume that is not finite therefore becomes 1.
MetronomeVolumePopup::MetronomeVolumePopup (float initialVolume, int initialSound, MidiClick initialMidiClick)
    : sound (juce::jlimit (0, 2, initialSound))
    , volume (std::isfinite (initialVolume) ? juce::jlimit (0.0f, 2.0f, initialVolume) : 1.0f)
{
    midiClick.channel = juce::jlimit (minChannel, maxChannel, initialMidiClick.channel);
    midiClick.note = juce::jlimit (minNote, maxNote, initialMidiClick.note);
    // The size comes first because computeAreas reads getWidth(), which is 0 until then.
    setSize ((int) popupWidth, (int) popupHeight);
    areas = computeAreas();
}

// Both setVolumeFromX and paint use this rectangle, which keeps the drawn handle under the mouse.
juce::Rectangle<float> MetronomeVolumePopup::getVolumeTrack() const noexcept
{
    return { 2.0f, 42.0f, (float) getWidth() - 4.0f, 6.0f };
}

MetronomeVolumePopup::Areas MetronomeVolumePopup::computeAreas() const noexcept
{
    Areas a;
    const float w = (float) getWidth();

    // Upper section: title row, then the chip row
    const float inner = w - 4.0f;
    // Three chips share the inner width with two gaps of 4. At width 214 the inner width is 210,
    // so each chip is 202 / 3 = 67.33 wide and the last one ends at x = 212.
    const float chipWidth = (inner - 8.0f) / 3.0f;

    for (size_t i = 0; i < 3; ++i)
        a.chips[i] = { 2.0f + (float) i * (chipWidth + 4.0f), 13.0f, chipWidth, 18.0f };

    // Lower section: separator, 5 gap, header 14, 4 gap, the stepper row of 18
    const float rowY = upperHeight + 5.0f + 14.0f + 4.0f;
    // Puts the minus button at the left end, plus at the right end and the value in what remains.
    // For the note, x = 30 and width 72 give minus 30..44, value 44..88 and plus 88..102. Halving
    // a narrow width keeps the two buttons from overlapping.
    const auto stepper = [rowY] (float x, float width, juce::Rectangle<float>& minus, juce::Rectangle<float>& value,
                                 juce::Rectangle<float>& plus)
    {
        const float button = std::min (14.0f, width / 2.0f);
        minus = { x, rowY + 2.0f, button, 14.0f };
        plus = { x + width - button, rowY + 2.0f, button, 14.0f };
        value = { x + button, rowY, std::max (width - 2.0f * button, 0.0f), 18.0f };
    };

    // These sums skip the label columns that paint draws: 28 for "Note", then a gap of 12 and 20
    // for "Ch". Change both places together.
    stepper (2.0f + 28.0f, 72.0f, a.noteMinus, a.noteValue, a.notePlus);
    stepper (2.0f + 28.0f + 72.0f + 12.0f + 20.0f, 58.0f, a.channelMinus, a.channelValue, a.channelPlus);
    return a;
}

//==============================================================================
void MetronomeVolumePopup::stepMidiClick (int which, int delta)
{
    // Any value of which other than 0 selects the channel. A step past a limit stops at it: note
    // 115 with +12 becomes 120.
    if (which == 0)
        midiClick.note = juce::jlimit (minNote, maxNote, midiClick.note + delta);
    else
        midiClick.channel = juce::jlimit (minChannel, maxChannel, midiClick.channel + delta);

    // Runs even when the limit left the value unchanged, so a receiver can get the same click
    // twice. The pop-up must outlive the callback, since repaint() follows.
    if (onMidiClickChange != nullptr)
        onMidiClickChange (midiClick);

    repaint();
}

void MetronomeVolumePopup::setVolumeFromX (const juce::MouseEvent& e)
{
    const auto track = getVolumeTrack();

    // Leaves the volume alone when the track is too narrow to divide by its width.
    if (track.getWidth() <= 1.0f)
        return;

    // The track's 210 pixels cover 0..2, so x = 107 gives t = 0.5 and volume 1. Positions beyond
    // either end stay at 0 or 2, which lets a drag overshoot.
    const float t = juce::jlimit (0.0f, 1.0f, (e.position.x - track.getX()) / track.getWidth());
    volume = 2.0f * t;

    if (onVolumeChange != nullptr)
        onVolumeChange (volume);

    repaint();
}

void MetronomeVolumePopup::setVolume (float value)
{
    volume = std::isfinite (value) ? juce::jlimit (0.0f, 2.0f, value) : 1.0f;

    if (onVolumeChange != nullptr)
        onVolumeChange (volume);

    repaint();
}

//==============================================================================
void MetronomeVolumePopup::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool shift = e.mods.isShiftDown();
    // Each row pairs a button's area with the which and delta that stepMidiClick takes. Shift
    // makes the step an octave for the note and 4 for the channel.
    const std::pair<juce::Rectangle<float>, std::pair<int, int>> buttons[] = {
        { areas.noteMinus, { 0, shift ? -12 : -1 } },
        { areas.notePlus, { 0, shift ? 12 : 1 } },
        { areas.channelMinus, { 1, shift ? -4 : -1 } },
        { areas.channelPlus, { 1, shift ? 4 : 1 } },
    };

    for (const auto& [area, step] : buttons)
    {
        if (area.contains (p))
        {
            stepMidiClick (step.first, step.second);
            return;
        }
    }

    // Presses between the steppers end here, so they never move the volume.
    if (p.y >= upperHeight)
        return;

    for (int i = 0; i < 3; ++i)
    {
        if (areas.chips[(size_t) i].contains (p) && i != sound)
        {
            sound = i;

            if (onSoundChange != nullptr)
                onSoundChange (sound);

            repaint();
            return;
        }
    }

    setVolumeFromX (e);
}

void MetronomeVolumePopup::mouseDrag (const juce::MouseEvent& e)
{
    // Tests where the press began, not where the mouse is now: a volume drag may wander into the
    // lower section, and one begun on a stepper leaves the volume alone.
    if (e.mouseDownPosition.y < upperHeight)
        setVolumeFromX (e);
}

void MetronomeVolumePopup::mouseDoubleClick (const juce::MouseEvent&) { setVolume (1.0f); }

void MetronomeVolumePopup::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Zero has no direction, and NaN would count as a downward turn below because it is not
    // greater than 0.
    if (! (wheel.deltaY != 0.0f) || ! std::isfinite (wheel.deltaY))
        return;

    // Only the direction counts, so each wheel event moves one step however large its delta.
    const int sign = wheel.deltaY > 0.0f ? 1 : -1;
    const bool shift = e.mods.isShiftDown();

    if (areas.noteValue.contains (e.position))
        stepMidiClick (0, sign * (shift ? 12 : 1));
    else if (areas.channelValue.contains (e.position))
        stepMidiClick (1, sign * (shift ? 4 : 1));
}

//==============================================================================
bool MetronomeVolumePopup::hovering (juce::Rectangle<float> r) const
{
    // The mouse position is known even while the pointer is over something else, so isMouseOver
    // has to hold as well. The repaint in mouseMove keeps the result current.
    return isMouseOver (false) && r.contains (getMouseXYRelative().toFloat());
}

void MetronomeVolumePopup::paintStepper (juce::Graphics& g, juce::Rectangle<float> minus, juce::Rectangle<float> value,
                                         juce::Rectangle<float> plus, const juce::String& valueText)
{
    const auto buttonFont = makeUiFontSemiBold (10.0f);

    for (const auto& [area, label] : { std::pair { minus, "-" }, std::pair { plus, "+" } })
    {
        drawMeterBar (g, area, false, hovering (area));
        text (g, label, buttonFont, lightText, area, juce::Justification::centred);
    }

    // The value is brighter while MIDI is the chosen sound; the steppers work with the other
    // sounds too.
    text (g, valueText, makeUiFontSemiBold (9.5f), sound == 2 ? lightText : softText, value,
          juce::Justification::centred);
}

void MetronomeVolumePopup::paint (juce::Graphics& g)
{
    areas = computeAreas();
    const float w = (float) getWidth();
    const bool midi = sound == 2;

    // Lower section
    g.setColour (border);
    g.fillRect (2.0f, upperHeight, w - 4.0f, 1.0f);

    // Follows the same offsets as rowY in computeAreas: 76 + 5 + 14 + 4 = 99. The labels line up
    // with the steppers only while both agree.
    float y = upperHeight + 5.0f;
    text (g, midi ? "MIDI NOTE" : "MIDI NOTE  (pick MIDI above)", makeUiFontSemiBold (9.0f), dimText,
          { 2.0f, y, w - 4.0f, 14.0f }, juce::Justification::centredLeft);
    y += 14.0f + 4.0f;

    const auto labelFont = makeUiFont (9.0f);
    text (g, "Note", labelFont, dimText, { 2.0f, y, 28.0f, 18.0f }, juce::Justification::centredLeft);
    paintStepper (g, areas.noteMinus, areas.noteValue, areas.notePlus, midiNoteName (midiClick.note, true));
    text (g, "Ch", labelFont, dimText, { 2.0f + 28.0f + 72.0f + 12.0f, y, 20.0f, 18.0f },
          juce::Justification::centredLeft);
    paintStepper (g, areas.channelMinus, areas.channelValue, areas.channelPlus, juce::String (midiClick.channel));
    y += 18.0f + 4.0f;

    const auto hintFont = makeUiFont (8.5f);
    text (g, "Beat 1 plays a fifth higher, louder", hintFont, dimText, { 2.0f, y, w - 4.0f, 11.0f },
          juce::Justification::centredLeft);
    text (g, "Plays through your synth, like your notes", hintFont, dimText, { 2.0f, y + 11.0f, w - 4.0f, 11.0f },
          juce::Justification::centredLeft);

    // Upper section
    const juce::Rectangle<float> upper (2.0f, 2.0f, w - 4.0f, upperHeight - 4.0f);
    const auto titleFont = makeUiFontSemiBold (9.0f);
    text (g, "METRONOME", titleFont, dimText, upper.withHeight (11.0f), juce::Justification::centredLeft);

    // With MIDI chosen the volume is not shown as a number. The 0.005 limit is where rounding
    // would reach 0 %: 0.006 still reads "1%", 0.004 reads "MUTED".
    if (midi)
        text (g, "no audio", titleFont, softText, upper.withHeight (11.0f), juce::Justification::centredRight);
    else if (volume > 0.005f)
        text (g, juce::String (juce::roundToInt (volume * 100.0f)) + "%", titleFont, lightText,
              upper.withHeight (11.0f), juce::Justification::centredRight);
    else
        text (g, "MUTED", titleFont, juce::Colour (0xfff87171), upper.withHeight (11.0f),
              juce::Justification::centredRight);

    static const char* const chipLabels[] = { "CLICK", "TONE", "MIDI" };

    for (int i = 0; i < 3; ++i)
    {
        const auto chip = areas.chips[(size_t) i];
        drawMeterBar (g, chip, i == sound, hovering (chip));
        text (g, chipLabels[i], makeUiFontSemiBold (8.5f), i == sound ? juce::Colours::white : softText, chip,
              juce::Justification::centred);
    }

    const auto track = getVolumeTrack();
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    g.setColour (juce::Colour (0xff16161e));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (border);
    g.drawRoundedRectangle (track.reduced (0.5f), 2.0f, 0.8f);

    // Volume 1 fills 210 * 1 / 2 = 105 pixels; very low volumes still get 2 pixels, so the fill
    // stays visible.
    const float fill = std::max (track.getWidth() * volume / 2.0f, 2.0f);

    if (volume * 0.5f > 0.001f)
    {
        g.setColour (accent.withAlpha (midi ? 0.25f : 0.85f));
        g.fillRoundedRectangle (track.withWidth (fill), 2.0f);
    }

    // Marks the middle of the track, which is 100 %, the volume a double-click sets.
    g.setColour (juce::Colour (0x66ffffff));
    g.fillRect (track.getX() + track.getWidth() / 2.0f - 0.5f, track.getY() - 3.0f, 1.0f, track.getHeight() + 6.0f);

    // The handle is centred on the end of the fill, or on the track's left edge when no fill is
    // drawn. At volume 1 it spans x = 105..109.
    const float end = track.getX() + (volume * 0.5f > 0.001f ? fill : 0.0f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (end - 2.0f, track.getY() - 4.0f, 4.0f, track.getHeight() + 8.0f, 1.5f);

    text (g, "drag  -  double-click for 100%", makeUiFont (9.0f), dimText,
          { 2.0f, upper.getBottom() - 11.0f, w - 4.0f, 11.0f }, juce::Justification::centred);
}

//==============================================================================
void GlassCallOutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                        const juce::Path& path, juce::Image&)
{
    // The gradient runs over the box's whole height, so its shades stretch with the box. The
    // border is stroked after the fill to stay on top of it.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0f0f14), 0.0f, 0.0f, juce::Colour (0xff0a0a10), 0.0f,
                                             (float) box.getHeight(), false));
    g.fillPath (path);
    g.setColour (juce::Colour (0xff3a3a48));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

int GlassCallOutLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&) { return 9; }

std::unique_ptr<GlassCallOutLookAndFeel> makeGlassCallOutLookAndFeel()
{
    return std::make_unique<GlassCallOutLookAndFeel>();
}

} // namespace velmora::ui

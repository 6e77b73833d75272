/*
 * Draws the groove tool window by hand and turns clicks, drags and double-clicks on its painted
 * rectangles into changes of one settings struct. Paint first computes those rectangles through
 * layOut, and hitAt, knobAt and tooltipAt test points against the same stored areas, so hit
 * testing follows the last paint. Knob edits run through setKnobValue, which clamps and snaps
 * them, and end like division clicks in settingsChanged, which marks the history, previews and
 * repaints. Buttons and the scope switch only raise callbacks and leave the settings alone. The
 * owner has to call bindHistory itself, since the constructor does not.
 */
#include "ui/tools/GrooveDialog.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/PanelTooltipWindow.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const char* const knobNames[] = { "SWING", "TIGHTEN", "ACCENT", "TAIL" };
// Left edges are 112 units apart for knobs 58 wide, so the 8-unit hit margin used later never
// makes two knobs overlap: knob 0 reaches 34 + 58 + 8 = 100, while knob 1 begins at 146 - 8 = 138.
constexpr float knobX[] = { 34.0f, 146.0f, 258.0f, 370.0f };
constexpr float knobSize = 58.0f;

juce::Colour accentColour() { return juce::Colour (getThemeManager().getAccentColour()); }

// Multiplies red, green and blue by the factor and keeps alpha, so a factor below 1 darkens
// without adding transparency. A factor of 0.5 turns (200, 100, 50) into about (100, 50, 25).
juce::Colour scaled (juce::Colour c, float factor)
{
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * factor, c.getFloatGreen() * factor, c.getFloatBlue() * factor,
                                        c.getFloatAlpha());
}

// The index must be 0 to 3. The table has the same order as knobNames, knobX and the cases in
// getKnobValue and setKnobValue, so a knob that moves has to move in all of them.
juce::String knobTooltip (int knob)
{
    struct Text
    {
        const char *description, *low, *high, *note;
    };
    static const Text texts[] = {
        { "How far the groove's offbeats move against the downbeats, which never move at all. This is the swing "
          "itself.",
          "-100% - offbeats land EARLY, the rushed or reverse feel (MPC 33)",
          "+150% - a hard shuffle well past the triplet (MPC 75)",
          "0 is straight and has a detent. +100% is the exact triplet, MPC 66 - the classic swing everything else is "
          "measured against. Double-click to reset." },
        { "What happens to notes that are NOT sitting exactly on the groove's grid - how strongly each one belongs "
          "to its nearest step.",
          "0% - the push is shared smoothly, so an off-grid note keeps a proportional amount of it (a true timeline "
          "warp)",
          "100% - a note anywhere inside a step takes that step's FULL push, which is how groove templates behave",
          "Only does anything on material that is already off the grid - on a perfectly quantized part the two ends "
          "look identical." },
        { "Velocity, the other half of groove: how hard the offbeats are played. Downbeats are never touched.",
          "-100% - offbeats duck away and the downbeats dominate",
          "+100% - offbeats are leant on, the pushed and syncopated feel",
          "Swing moves the offbeats, accent hits them harder. Together they are what most people actually mean by "
          "groove." },
        { "How much of a note's END travels with its start when the groove moves it.",
          "-100% - the end is pulled back a further step, finishing EARLIER than you played it: the shortest, most "
          "clipped reading of the note",
          "+100% - the end follows and the note keeps its length (the whole note simply slides)",
          "0 is the centre and has a detent: the end holds exactly where you played it, so a note pushed late is "
          "trimmed instead of overhanging the next one. Go negative on legato lines that still bleed at 0. "
          "Double-click to reset." },
    };
    const auto& t = texts[knob];
    return makeRangeTooltip (t.description, t.low, t.high, t.note);
}
} // namespace

// Keyboard focus is requested because keyPressed only gets keys while this component or a child
// has focus. The first layOut gives the areas usable positions before any paint has run; later
// ones use the real component size.
GrooveDialog::GrooveDialog()
    : history (Values {})
{
    setWantsKeyboardFocus (true);
    tooltipWindow = std::make_unique<PanelTooltipWindow> (*this, 450, this);
    tooltipWindow->setLookAndFeel (&tipLook);
    layOut (520.0f, 286.0f);
}

// The tooltip window goes first, while this component and tipLook still exist, because it refers
// to both.
GrooveDialog::~GrooveDialog() { tooltipWindow.reset(); }

// Both lambdas capture this, so they must not be called once the dialog is gone.
void GrooveDialog::bindHistory()
{
    history.capture = [this] { return settings; };
    history.restore = [this] (const Values& snapshot)
    {
        // Restoring writes the struct directly and skips settingsChanged, because that would mark
        // the history dirty as if the user had made a new edit. The preview and repaint are
        // therefore repeated here.
        settings = snapshot;
        if (onPreview)
            onPreview (settings);
        repaint();
    };
}

// Runs on a division click and after a knob write, even when the value stays the same, so
// onPreview must cope with repeated equal settings.
void GrooveDialog::settingsChanged()
{
    history.markDirty();
    if (onPreview)
        onPreview (settings);
    repaint();
}

// Computes the rectangles that painting, clicks and tooltips share. It reads selectionAvailable
// and the scope, so after a change to either one a repaint is needed before clicks land on the new
// layout.
void GrooveDialog::layOut (float w, float h)
{
    closeBox = { w - 36.0f, 10.0f, 22.0f, 22.0f };
    // The pills start at x = 120 and leave 14 at the right edge, 134 in total. At the initial
    // width of 520 each half is (520 - 134) / 2 = 193 wide.
    const float pillWidth = (w - 134.0f) / 2.0f;
    for (int i = 0; i < 2; ++i)
    {
        // Without a selection the scope segments become empty rectangles, and an empty rectangle
        // contains no point.
        scopeSegments[(std::size_t) i] =
            selectionAvailable ? juce::Rectangle<float> (120.0f + pillWidth * (float) i, 34.0f, pillWidth, 24.0f)
                               : juce::Rectangle<float>();
        divisionSegments[(std::size_t) i] = { 120.0f + pillWidth * (float) i, 80.0f, pillWidth, 24.0f };
    }
    for (int k = 0; k < 4; ++k)
        knobBoxes[(std::size_t) k] = { knobX[k], 126.0f, knobSize, knobSize };

    cancelButton = { w - 250.0f, h - 32.0f, 70.0f, 22.0f };
    if (inSelectionScope())
    {
        // Bake has no place in selection scope. Its empty rectangle makes hitAt and tooltipAt miss
        // it and makes drawButton return early, so no separate visibility flag is needed.
        bakeButton = {};
        applyButton = { w - 94.0f, h - 32.0f, 80.0f, 22.0f };
    }
    else
    {
        bakeButton = { w - 172.0f, h - 32.0f, 70.0f, 22.0f };
        applyButton = { w - 94.0f, h - 32.0f, 80.0f, 22.0f };
    }
}

// Returns the index of the knob under the point, or -1. The box is widened by 8 units on each
// side, so the caption's upper edge and the glow also count as the knob.
int GrooveDialog::knobAt (juce::Point<float> p) const
{
    for (int k = 0; k < 4; ++k)
        if (knobBoxes[(std::size_t) k].expanded (8.0f).contains (p))
            return k;
    return -1;
}

// The first match wins, from the buttons through the pills to the knobs. A default result, with
// Hit::none and index -1, means empty background, which mouseDown uses to move the window.
GrooveDialog::HitResult GrooveDialog::hitAt (juce::Point<float> p) const
{
    if (closeBox.contains (p))
        return { Hit::close };
    if (cancelButton.contains (p))
        return { Hit::cancel };
    if (bakeButton.contains (p))
        return { Hit::bake };
    if (applyButton.contains (p))
        return { Hit::apply };
    if (selectionAvailable)
        for (int i = 0; i < 2; ++i)
            if (scopeSegments[(std::size_t) i].contains (p))
                return { Hit::scope, i };
    for (int i = 0; i < 2; ++i)
        if (divisionSegments[(std::size_t) i].contains (p))
            return { Hit::division, i };
    if (const int k = knobAt (p); k >= 0)
        return { Hit::knob, k };
    return {};
}

// Any index other than 0, 1 or 2 reads the tail, so callers must keep to 0 to 3.
float GrooveDialog::getKnobValue (int knob) const noexcept
{
    switch (knob)
    {
        case 0:
            return settings.swing;
        case 1:
            return settings.tighten;
        case 2:
            return settings.accent;
        default:
            return settings.tail;
    }
}

// Clamps the value to the knob's range, stores it and reports the change. Mouse drags and
// double-clicks both write through here, so the limits and the snap to zero hold for both.
void GrooveDialog::setKnobValue (int knob, float value)
{
    switch (knob)
    {
        case 0:
            value = juce::jlimit (-1.0f, 1.5f, value);
            // Snaps values near zero to exactly 0, which makes straight timing easy to hit: 0.02
            // is stored as 0, while 0.03 stays. The test comes after the clamp and uses the
            // absolute value, so it works from both sides.
            settings.swing = std::abs (value) < 0.025f ? 0.0f : value;
            break;
        case 1:
            settings.tighten = juce::jlimit (0.0f, 1.0f, value);
            break;
        case 2:
        case 3:
        {
            // Accent and tail share the range -1 to 1 and a slightly wider snap of 0.03. Tighten
            // has no snap, as its zero is already the end of its travel.
            value = juce::jlimit (-1.0f, 1.0f, value);
            (knob == 2 ? settings.accent : settings.tail) = std::abs (value) < 0.03f ? 0.0f : value;
            break;
        }
        default:
            // An unknown index leaves without a preview or a history mark, since nothing changed.
            return;
    }
    settingsChanged();
}

juce::String GrooveDialog::knobValueText (int knob) const
{
    const float value = getKnobValue (knob);
    const int percent = juce::roundToInt (value * 100.0f);
    if (knob == 1)
        return juce::String (percent) + "%";
    // Negative numbers bring their own minus sign, so only the plus is added: 0.25 reads "+25%",
    // -0.25 reads "-25%" and 0 reads "0%". Tighten has no negative side and was handled above
    // without a sign.
    return (value > 5e-4f ? "+" : "") + juce::String (percent) + "%";
}

juce::String GrooveDialog::swingCaption() const
{
    if (std::abs (settings.swing) <= 0.001f)
        return "straight";
    // Maps swing linearly onto a percentage with one decimal: 0 would be 50, 1 gives 66.7, 1.5
    // gives 75 and -1 gives 33.3. The prefix goes through fromUTF8 because it holds bytes outside
    // ASCII.
    return juce::String::fromUTF8 ("\xe2\x89\x88") + " MPC " + juce::String (50.0 + settings.swing * 100.0 / 6.0, 1);
}

void GrooveDialog::mouseMove (const juce::MouseEvent& e)
{
    // Only the position is kept. Paint works out which item is hovered, so the hover look is
    // judged against the rectangles of that same paint.
    hoverPoint = e.position;
    repaint();
}

void GrooveDialog::mouseDown (const juce::MouseEvent& e)
{
    // Clears whatever an earlier press left behind, so a gesture whose mouseUp never arrived
    // cannot continue into this one.
    dragKnob = 0;
    windowDrag.stop();
    const auto hit = hitAt (e.position);

    switch (hit.what)
    {
        case Hit::close:
        case Hit::cancel:
            if (onCancel)
                onCancel();
            return;
        case Hit::bake:
            // The same hasNotes flag greys the button in paint, so a click on the grey button does
            // nothing.
            if (hasNotes && onBake)
                onBake();
            return;
        case Hit::apply:
            if (onApply)
                onApply();
            return;
        case Hit::scope:
        {
            const bool wanted = hit.index == 1;
            // Clicking the scope that is already chosen raises no callback. The field is set
            // before the call, so a handler that reads selectionScope sees the new value.
            if (wanted != selectionScope)
            {
                selectionScope = wanted;
                if (onScopeChanged)
                    onScopeChanged (wanted);
            }
            repaint();
            return;
        }
        case Hit::division:
            settings.divisionsPerBeat = hit.index == 0 ? 2 : 4;
            settingsChanged();
            return;
        case Hit::knob:
            // Stored as index + 1 because 0 means no knob is held. mouseDrag subtracts the 1
            // again.
            dragKnob = hit.index + 1;
            dragStartY = e.position.y;
            dragStartValue = getKnobValue (hit.index);
            return;
        case Hit::none:
            break;
    }

    // Reached only for Hit::none, as the other cases return. A press on the background therefore
    // drags the window, and a press on a control does not.
    windowDrag.start (*this, e);
}

void GrooveDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (windowDrag.drag (*this, e))
        return;
    if (dragKnob == 0)
        return;

    // Measured from the press and not from the previous event. With small steps from the stored
    // value, the snap to zero would keep pulling a slow drag back; this way the knob leaves zero
    // once the total movement is large enough. Upward movement is positive because y grows
    // downwards.
    const float delta = (dragStartY - e.position.y);
    // The rates make full travel 125 units of movement for all four knobs: swing 2.5 / 0.02,
    // tighten 1 / 0.008, accent and tail 2 / 0.016.
    const float rate = dragKnob == 1 ? 0.008f * 2.5f : (dragKnob == 2 ? 0.008f : 0.016f);
    setKnobValue (dragKnob - 1, dragStartValue + rate * delta);
}

void GrooveDialog::mouseUp (const juce::MouseEvent&)
{
    dragKnob = 0;
    windowDrag.stop();
}

void GrooveDialog::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Zero is the detent of swing, accent and tail and the lower end of tighten. The tail
    // therefore resets to 0, although a new Values starts with it at 1.
    if (const int k = knobAt (e.position); k >= 0)
        setKnobValue (k, 0.0f);
}

bool GrooveDialog::keyPressed (const juce::KeyPress& key) { return cancelOrApplyKey (key, onCancel, onApply); }

juce::String GrooveDialog::getTooltip() { return tooltipAt (getMouseXYRelative().toFloat()); }

// Tests the same areas as hitAt but returns text. The scope pill and the background yield an empty
// string, which shows no tooltip.
juce::String GrooveDialog::tooltipAt (juce::Point<float> p) const
{
    if (closeBox.contains (p) || cancelButton.contains (p))
        return "Close and put everything back (Esc)";
    if (applyButton.contains (p))
        return "Keep the groove running: the grid stays swung, notes sit in the pocket, and new notes are born in it. "
               "Re-open any time to change or remove it.";
    if (bakeButton.contains (p))
        return hasNotes
                   ? "Bake: the notes stay exactly where they are and the groove is forgotten, so the grid springs "
                     "back to straight and the notes carry the feel themselves."
                   : "Nothing to bake yet - there are no notes on the roll. The groove still runs on the grid, "
                     "and anything you draw is born in it.";
    if (divisionSegments[0].contains (p))
        return "Swing the 8th offbeats - the jazz and shuffle feel. Applying 8th swing to a 16th part is the classic "
               "mistake: it sounds like someone tripping over.";
    if (divisionSegments[1].contains (p))
        return "Swing the 16ths - what MPC, Maschine and FL swing by default, and where modern bounce lives";
    // The order has no effect on the result, because the widened boxes do not overlap.
    for (const int k : { 0, 3, 2, 1 })
        if (knobBoxes[(std::size_t) k].expanded (8.0f).contains (p))
            return knobTooltip (k);
    return {};
}

//==============================================================================
namespace
{
void drawRule (juce::Graphics& g, float y, float w)
{
    // The rule is inset by 14 on both sides, so at a width of 28 or less nothing would be left to
    // fill.
    if (w <= 28.0f)
        return;
    // The cast selects the 0 to 255 overload of withAlpha; 0x33 is 51, or 20 percent opacity.
    g.setColour (accentColour().withAlpha ((juce::uint8) 0x33));
    g.fillRect (14.0f, y, w - 28.0f, 1.0f);
    g.fillRect (14.0f, y + 2.0f, w - 28.0f, 1.0f);
}

// Draws two adjoining segments over one shared shadow. Index i links segment, label and selection,
// so the arrays must have the same order as the index hitAt returns.
void drawPill (juce::Graphics& g, const std::array<juce::Rectangle<float>, 2>& segments,
               const std::array<juce::String, 2>& labels, int selected, juce::Point<float> hover)
{
    const auto colour = accentColour();
    const auto all = segments[0].getUnion (segments[1]);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRoundedRectangle (all.translated (0.0f, 2.0f), 3.0f);

    for (int i = 0; i < 2; ++i)
    {
        const auto r = segments[(std::size_t) i];
        juce::Path shape;
        // The flags are top left, top right, bottom left and bottom right. The first segment
        // rounds its left corners and the second its right ones, so they meet in a straight edge.
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f, 3.0f, i == 0, i == 1, i == 0,
                                   i == 1);
        if (i == selected)
        {
            g.setGradientFill (juce::ColourGradient::vertical (scaled (colour, 10.0f / 11.0f), r.getY(),
                                                               scaled (colour, 5.0f / 7.0f), r.getBottom()));
            g.fillPath (shape);
            g.setColour (juce::Colours::white);
            g.setFont (makeUiFontSemiBold (12.5f));
        }
        else
        {
            const bool hovered = r.contains (hover);
            g.setColour (juce::Colour (hovered ? 0xf0121a28 : 0xf0080c14));
            g.fillPath (shape);
            g.setColour (juce::Colour (0xff475569));
            g.strokePath (shape, juce::PathStrokeType (0.8f));
            g.setColour (hovered ? juce::Colour (0xffcbd5e1) : juce::Colour (0xff94a3b8));
            g.setFont (makeUiFont (12.5f));
        }
        g.drawText (labels[(std::size_t) i], r, juce::Justification::centred, true);
    }
}

// Position and detent are both fractions of the travel, 0 to 1. The coloured arc grows from the
// detent to the position, so a two-sided knob fills to either side of its zero.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> box, float position, float detent)
{
    const auto colour = accentColour();
    const auto c = box.getCentre();
    const float r = box.getWidth() / 2.0f;
    // Distance from the detent as a fraction of the travel above it, which drives glow and dot
    // size. For swing, with its detent at 0.4, full right gives 0.6 / 0.6 = 1 and full left 0.4 /
    // 0.6 = 0.67. The lower bound of 0.05 avoids a division by zero for a detent at 1.
    const float m = juce::jlimit (0.0f, 1.0f, std::abs (position - detent) / std::max (1.0f - detent, 0.05f));

    g.setColour (colour.withAlpha (0.03f + 0.09f * m));
    const float glow = r + 2.5f + 2.5f * m;
    g.fillEllipse (c.x - glow, c.y - glow, glow * 2.0f, glow * 2.0f);
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff0e1220), c.y - r, juce::Colour (0xff060a12), c.y + r));
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 1.0f);

    const float track = r - 4.0f;
    const float pi = juce::MathConstants<float>::pi;
    // Angles run clockwise from the top. Position 0 lies at 1.2 pi, 0.5 at 2 pi, which is straight
    // up, and 1 at 2.8 pi, leaving the gap at the bottom.
    const auto angleOf = [pi] (float p) { return 1.2f * pi + 1.6f * pi * p; };
    const juce::PathStrokeType stroke (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, track, track, 0.0f, angleOf (0.0f), angleOf (1.0f), true);
    g.setColour (juce::Colour (0xff1e293b));
    g.strokePath (arc, stroke);

    const float valueAngle = angleOf (position), detentAngle = angleOf (detent);
    // At the detent no arc is drawn; the rounded stroke ends would otherwise leave a coloured blob
    // for a value of zero.
    if (std::abs (valueAngle - detentAngle) > 0.01f)
    {
        juce::Path value;
        value.addCentredArc (c.x, c.y, track, track, 0.0f, std::min (valueAngle, detentAngle),
                             std::max (valueAngle, detentAngle), true);
        g.setGradientFill (juce::ColourGradient::vertical (scaled (colour, 0.8f), c.y - track, colour, c.y + track));
        g.strokePath (value, stroke);
    }

    const auto dot = c.getPointOnCircumference (track, valueAngle);
    const float size = 3.5f + m;
    g.setColour (colour.withAlpha (0.2f + 0.35f * m));
    g.fillEllipse (dot.x - 1.7f * size, dot.y - 1.7f * size, 3.4f * size, 3.4f * size);
    g.setColour (colour);
    g.fillEllipse (dot.x - size, dot.y - size, size * 2.0f, size * 2.0f);
}

void drawButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool primary, bool enabled,
                 bool hovered)
{
    // This is how Bake disappears in selection scope, where layOut gives it an empty rectangle.
    if (r.isEmpty())
        return;
    const auto colour = accentColour();
    // Disabled is tested before primary, so a disabled primary button loses its accent fill and
    // its hover look.
    if (! enabled)
    {
        g.setColour (juce::Colour (0xe0080c14));
        g.fillRoundedRectangle (r, 2.5f);
        g.setColour (juce::Colour (0xff252530));
        g.drawRoundedRectangle (r, 2.5f, 1.0f);
        g.setColour (juce::Colour (0xff3a4152));
        g.setFont (makeUiFont (12.5f));
    }
    else if (primary)
    {
        g.setGradientFill (juce::ColourGradient::vertical (scaled (colour, hovered ? 1.0f : 10.0f / 11.0f), r.getY(),
                                                           scaled (colour, 5.0f / 7.0f), r.getBottom()));
        g.fillRoundedRectangle (r, 2.5f);
        g.setColour (juce::Colours::white);
        g.setFont (makeUiFontSemiBold (12.5f));
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0xf0121a28 : 0xf0080c14));
        g.fillRoundedRectangle (r, 2.5f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (r, 2.5f, 1.0f);
        g.setColour (hovered ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (makeUiFont (12.5f));
    }
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

void GrooveDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Must come before any drawing, because the code below reads the rectangles and the public
    // fields may have changed since the last paint.
    layOut (w, h);
    const auto colour = accentColour();

    toolframe::paintBody (g, w, h);

    toolframe::paintTitle (g, "Groove", { 14.0f, 10.0f, 200.0f, 24.0f });

    toolframe::paintGripDots (g, { w / 2.0f - 11.0f, 7.0f });

    toolframe::paintCloseBox (g, closeBox, closeBox.contains (hoverPoint));

    if (selectionAvailable)
    {
        g.setColour (colour);
        g.setFont (makeUiFont (13.0f));
        g.drawText ("APPLY TO", juce::Rectangle<float> (14.0f, 40.0f, 160.0f, 15.0f), juce::Justification::centredLeft,
                    false);
        drawPill (g, scopeSegments, { "Whole track", selectionLabel }, selectionScope ? 1 : 0, hoverPoint);
    }
    else
    {
        g.setColour (colour);
        g.setFont (makeUiFont (11.0f));
        g.drawText ("Applies to every note on this track  |  Bake writes it in",
                    juce::Rectangle<float> (14.0f, 40.0f, w - 28.0f, 14.0f), juce::Justification::centredLeft, false);
    }

    drawRule (g, 74.0f, w);
    g.setColour (colour);
    g.setFont (makeUiFont (13.0f));
    g.drawText ("SWING", juce::Rectangle<float> (14.0f, 82.0f, 100.0f, 20.0f), juce::Justification::centredLeft, false);
    drawPill (g, divisionSegments, { "1/8 pairs", "1/16 pairs" }, settings.divisionsPerBeat == 2 ? 0 : 1, hoverPoint);
    drawRule (g, 118.0f, w);

    // Converts values to knob positions, for example swing 0 to (0 + 1) / 2.5 = 0.4. The clamp
    // matters because settings is public and can be assigned without passing setKnobValue.
    const float positions[] = { juce::jlimit (0.0f, 1.0f, (settings.swing + 1.0f) / 2.5f),
                                juce::jlimit (0.0f, 1.0f, settings.tighten),
                                juce::jlimit (0.0f, 1.0f, (settings.accent + 1.0f) / 2.0f),
                                juce::jlimit (0.0f, 1.0f, (settings.tail + 1.0f) / 2.0f) };
    // These are the positions of value 0 under the formulas above. If a range in setKnobValue
    // changes, its position formula and its detent have to change with it.
    const float detents[] = { 0.4f, 0.0f, 0.5f, 0.5f };
    for (int k = 0; k < 4; ++k)
    {
        const auto box = knobBoxes[(std::size_t) k];
        drawKnob (g, box, positions[k], detents[k]);
        g.setColour (juce::Colours::white);
        g.setFont (makeUiFontSemiBold (12.0f));
        g.drawText (knobValueText (k), juce::Rectangle<float> (box.getX(), 148.0f, knobSize, 14.0f),
                    juce::Justification::centred, false);
        g.setColour (colour);
        g.setFont (makeUiFont (11.5f));
        g.drawText (knobNames[k], juce::Rectangle<float> (box.getX() - 12.0f, 188.0f, 82.0f, 14.0f),
                    juce::Justification::centred, false);
    }
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (10.0f));
    g.drawText (swingCaption(), juce::Rectangle<float> (knobX[0] - 20.0f, 203.0f, 98.0f, 13.0f),
                juce::Justification::centred, false);

    if (anyChops)
    {
        g.setColour (juce::Colour (0xbff59e0b));
        g.setFont (makeUiFont (10.0f));
        // The width ends the text at w - 254, four units before Cancel at w - 250. Longer text is
        // cut with an ellipsis.
        g.drawText ("Chops keep their own slice timing", juce::Rectangle<float> (14.0f, h - 30.0f, w - 268.0f, 18.0f),
                    juce::Justification::centredLeft, true);
    }

    drawButton (g, cancelButton, "Cancel", false, true, cancelButton.contains (hoverPoint));
    drawButton (g, bakeButton, "Bake", false, hasNotes, bakeButton.contains (hoverPoint));
    const bool selection = inSelectionScope();
    drawButton (g, applyButton, selection ? "Apply" : "Keep live", true, ! selection || hasNotes,
                applyButton.contains (hoverPoint));
}

} // namespace velmora::ui

// The mixer panel's face: header, AUTOMATION row, MIDI GEN strip, sound source with its rack rows, the effect
// slots and the MASTER strip with its fader and meter.

#include "ui/hosting/FxMixerPanel.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Draws the whole panel from its layout, the drag state and the chain's current values. paint
// refreshes the layout, fills the frame and then calls the static functions of Painter for the
// parts that touch the area being repainted. Colours go through small helpers that choose by light
// or dark theme. Fonts and stroked outlines are kept between paints in function-level statics, and
// the texts drawn are noted in a store that is open while a paint runs. All this shared state has
// no locking, so it relies on painting staying on one thread.
constexpr juce::uint32 amber = 0xfff59e0b, green = 0xff22c55e, red = 0xffef4444;
// About 135 degrees in radians. Knob arcs run this far to either side of the top and leave a gap
// of 90 degrees at the bottom.
constexpr float arcSweep = 2.356f;

ThemeManager& theme() { return getThemeManager(); }
bool light() { return theme().isLightTheme(); }
juce::Colour tint (juce::uint32 c) { return juce::Colour (theme().tintTowardsBackground (c)); }
/** The light colour on light themes, the dark one as it is on dark themes. */
juce::Colour ld (juce::uint32 l, juce::uint32 d) { return juce::Colour (light() ? l : d); }
/** The light colour on light themes, the dark one tinted towards the background on dark themes. */
juce::Colour lt (juce::uint32 l, juce::uint32 d) { return light() ? juce::Colour (l) : tint (d); }
juce::Colour accent() { return juce::Colour (theme().getAccentColour()); }
juce::Colour mixerColour (juce::uint32 c) { return juce::Colour (theme().adaptColour (c)); }

/** The texts the running paint of a mixer panel drew, by their place (FxMixerPanel::paint sets it while it runs). */
juce::DynamicObject* paintedTexts = nullptr;

// The rectangle's text is the key, so a new text at the same place replaces the old one. Outside a
// running paint the pointer is null and nothing is noted.
void notePainted (const juce::String& text, juce::Rectangle<float> r)
{
    if (paintedTexts != nullptr)
        paintedTexts->setProperty (r.toString(),
                                   juce::Array<juce::var> { text, r.getX(), r.getY(), r.getWidth(), r.getHeight() });
}

juce::var rectangleState (juce::Rectangle<float> r)
{
    return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

/** Keeps, for a test to read (the panel's "state"), the texts its paints drew with their rectangles ("labels": [text,
    x, y, w, h], a paint of part of the panel keeping the rest from the paints before), the close button, the slot rows
    and the master fader, in the panel's coordinates. */
class PaintedTextsScope
{
public:
    // Keeps references to the panel and its layout, so both must outlive the scope and the layout
    // must be up to date already.
    PaintedTextsScope (juce::Component& panel, const juce::Graphics& g, const MixerPanelLayout& placed)
        : owner (panel)
        , layout (placed)
    {
        auto& kept = owner.getProperties();

        // A paint that covers the whole panel starts an empty store, which drops texts no longer
        // drawn. A partial paint adds to the store that is there.
        if (kept["paintedTexts"].getDynamicObject() == nullptr || g.getClipBounds().contains (owner.getLocalBounds()))
            kept.set ("paintedTexts", juce::var (new juce::DynamicObject()));

        // A plain pointer. The object is kept alive by the panel's property, not by this scope.
        paintedTexts = kept["paintedTexts"].getDynamicObject();
    }

    // Runs on every way out of paint and publishes the state from the store and the layout.
    ~PaintedTextsScope()
    {
        juce::Array<juce::var> labels, slots;

        if (paintedTexts != nullptr)
            for (const auto& text : paintedTexts->getProperties())
                labels.add (text.value);

        // Closes the store, so a later notePainted cannot write into it.
        paintedTexts = nullptr;

        for (const auto& slot : layout.slots)
            slots.add (rectangleState (slot));

        // Reference counted: the var made in the last line takes it over, so it is not deleted
        // here.
        auto* state = new juce::DynamicObject();
        state->setProperty ("labels", labels);
        state->setProperty ("close", rectangleState (layout.closeButton));
        state->setProperty ("slots", slots);
        state->setProperty ("master_fader", rectangleState (layout.masterFader));
        owner.getProperties().set ("state", juce::var (state));
    }

private:
    juce::Component& owner;
    const MixerPanelLayout& layout;
};

/** The panel's fonts, each size made once (the faces are the embedded ones): a paint makes no font of its own. */
const juce::Font& panelFont (float height, bool bold)
{
    // Entries are never removed and map nodes do not move, so a returned reference stays valid
    // while later fonts are added.
    static std::map<std::pair<int, bool>, juce::Font> made;
    // Heights are told apart to a tenth: 8.5 becomes 85 and 6.8 becomes 68. Whole numbers make a
    // reliable key where floats might differ by rounding.
    const auto key = std::pair { juce::roundToInt (height * 10.0f), bold };

    if (auto found = made.find (key); found != made.end())
        return found->second;

    return made.emplace (key, bold ? makeUiFontSemiBold (height) : makeUiFont (height)).first->second;
}

const juce::Font& semiBold (float height) { return panelFont (height, true); }
const juce::Font& regular (float height) { return panelFont (height, false); }

// A gain of 0 or less gives the floor, since its logarithm is not finite. A gain of 0.5 gives
// about -6.02.
float decibelsOf (float gain, float floor) noexcept
{
    return gain > 0.0f ? juce::jmax (floor, 20.0f * std::log10 (gain)) : floor;
}

/** A gain's place on the -24..+6 dB scale of knobs, bars and the fader. */
float gainPosition (float decibels) noexcept { return juce::jlimit (0.0f, 1.0f, (decibels + 24.0f) / 30.0f); }

juce::String decibelText (float decibels) { return juce::String (decibels, 1) + " dB"; }

/** The panel's stroked outlines (frame, strips, slots, buttons, knob arcs and the dashed empty rows), each made once
    for its shape, its stroke and the pixel scale it is drawn at: a paint fills the kept outline, which gives the very
    pixels that stroking the shape again would. The shapes repeat from paint to paint (the arcs change with their
    values only), so the store stays small; it starts again should it ever grow past a few hundred. */
class MixerPanelStrokes
{
public:
    // Part of the key, so an arc and a rounded rectangle that happen to have the same numbers do
    // not share an outline.
    enum Kind
    {
        roundedKind,
        arcKind,
        dashedKind
    };

    /** The outline of a kind for up to eight numbers that fix it; make builds it when it is not kept. */
    template <typename Make>
    const juce::Path& get (Kind kind, std::array<float, 8> numbers, Make&& make)
    {
        // Whatever make uses to build the outline must be among the numbers, or a kept outline of
        // another shape would come back. They are compared exactly.
        const Key key { kind, numbers };

        if (auto found = kept.find (key); found != kept.end())
            return found->second;

        // Clearing invalidates every reference handed out before. A caller must fill its outline
        // before it asks for the next one.
        if (kept.size() >= 512)
            kept.clear();

        juce::Path made;
        make (made);
        return kept.emplace (key, std::move (made)).first->second;
    }

private:
    struct Key
    {
        Kind kind;
        std::array<float, 8> numbers;
        // Orders by kind first and then number by number, as the map needs. This is a valid order
        // only while none of the numbers is NaN.
        bool operator<(const Key& other) const noexcept
        {
            return std::tie (kind, numbers) < std::tie (other.kind, other.numbers);
        }
    };

    std::map<Key, juce::Path> kept;
};

MixerPanelStrokes& mixerPanelStrokes()
{
    static MixerPanelStrokes strokes; // message thread only, as painting is
    return strokes;
}

// The physical pixels per unit. The strokers take it as their accuracy, so curves stay smooth on
// dense displays.
float pixelScaleOf (juce::Graphics& g) { return g.getInternalContext().getPhysicalPixelScaleFactor(); }

/** strokeRoundedRectangle (g, r, corner, thickness), from the kept outline. */
void strokeRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> r, float corner, float thickness)
{
    const auto scale = pixelScaleOf (g);
    // The scale is in the key because the outline was flattened for it. The closing zero just
    // fills the eighth place.
    g.fillPath (
        mixerPanelStrokes().get (MixerPanelStrokes::roundedKind,
                                 { r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, thickness, scale, 0.0f },
                                 [&] (juce::Path& out)
                                 {
                                     juce::Path shape;
                                     shape.addRoundedRectangle (r, corner);
                                     juce::PathStrokeType (thickness).createStrokedPath (out, shape, {}, scale);
                                 }));
}

// Angles are in radians, clockwise from the top, as JUCE counts them.
void drawArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to, float stroke)
{
    const auto scale = pixelScaleOf (g);
    g.fillPath (mixerPanelStrokes().get (
        MixerPanelStrokes::arcKind, { c.x, c.y, radius, from, to, stroke, scale, 0.0f },
        [&] (juce::Path& out)
        {
            juce::Path arc;
            // The final true starts a new sub-path at the arc's first point. Without it a line
            // would lead there from the path's origin.
            arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
            juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                .createStrokedPath (out, arc, {}, scale);
        }));
}

/** The dashed outline of an empty effect row (dashes of 4 units, gaps of 3, a line of 1). */
const juce::Path& dashedRowOutline (juce::Rectangle<float> r, float s)
{
    // No pixel scale in this key, because the dashes are made without one. The unit s is there
    // since the corner and the dash lengths depend on it.
    return mixerPanelStrokes().get (MixerPanelStrokes::dashedKind,
                                    { r.getX(), r.getY(), r.getWidth(), r.getHeight(), s, 0.0f, 0.0f, 0.0f },
                                    [&] (juce::Path& out)
                                    {
                                        juce::Path outline;
                                        // Half a unit in, so the line of width 1 lies wholly
                                        // inside the row.
                                        outline.addRoundedRectangle (r.reduced (0.5f), 5.0f * s);
                                        const float dashes[] = { 4.0f * s, 3.0f * s };
                                        juce::PathStrokeType (1.0f).createDashedStroke (out, outline, dashes, 2);
                                    });
}

void drawPointer (juce::Graphics& g, juce::Point<float> c, float length, float angle, float thickness)
{
    // Takes the same clockwise angle as the arcs, so the pointer ends in line with the value arc.
    const auto end = c.getPointOnCircumference (length, angle);
    g.drawLine ({ c, end }, thickness);
}

/** A gain knob: track, value arc to the gain's angle and pointer. */
void drawKnob (juce::Graphics& g, juce::Rectangle<float> r, float radius, float stroke, float pointerWidth,
               float position, juce::Colour value, juce::Colour pointer)
{
    const auto c = r.getCentre();
    // Spreads 0..1 over the sweep: 0 gives -2.356, 0.5 points straight up and 1 gives +2.356. The
    // 0 dB position of 0.8 gives about 1.41, or 81 degrees to the right of the top.
    const auto angle = position * 2.0f * arcSweep - arcSweep;
    g.setColour (lt (0xffd3d9e1, 0xff223044));
    drawArc (g, c, radius, -arcSweep, arcSweep, stroke);
    g.setColour (value);
    drawArc (g, c, radius, -arcSweep, angle, stroke);
    g.setColour (pointer);
    drawPointer (g, c, radius - 3.0f, angle, pointerWidth);
}

void drawCross (juce::Graphics& g, juce::Point<float> c, float half, float thickness)
{
    g.drawLine (c.x - half, c.y - half, c.x + half, c.y + half, thickness);
    g.drawLine (c.x - half, c.y + half, c.x + half, c.y - half, thickness);
}

/** A rounded rectangle filled from one colour at its top to another at its bottom. A vertical gradient shows one
    colour per line, and 8-bit colours change in steps: between two opaque colours the fill is drawn as one solid
    band per step, which looks the same as the framework's gradient at a fraction of its cost per pixel. */
void fillVerticalGradient (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top,
                           juce::Colour bottom)
{
    // An empty area has nothing to fill, and returning here keeps a zero height out of the band
    // sizes.
    if (r.isEmpty())
        return;

    // The bands below overlap by a pixel. With a translucent colour the overlap would blend twice
    // and show as lines, so such colours get the real gradient.
    if (! top.isOpaque() || ! bottom.isOpaque())
    {
        g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, corner);
        return;
    }

    const auto channelStep = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };
    const auto widest =
        std::max ({ channelStep (top.getRed(), bottom.getRed()), channelStep (top.getGreen(), bottom.getGreen()),
                    channelStep (top.getBlue(), bottom.getBlue()) });
    // One band per visible step of the channel that changes most. From 0xff161d2b to 0xff0a0e18
    // the channels differ by 12, 15 and 19, so there are 20 bands. The limit of 64 keeps strong
    // gradients cheap, with larger steps between their bands.
    const auto steps = juce::jlimit (1, 64, 1 + widest);

    // Equal colours need no bands at all.
    if (steps == 1)
    {
        g.setColour (top);
        g.fillRoundedRectangle (r, corner);
        return;
    }

    const auto band = r.getHeight() / (float) steps;
    // Each band takes the colour at its middle: with 20 bands the first lies at 0.025 of the way
    // and the last at 0.975.
    const auto colourOf = [&] (int i) { return top.interpolatedWith (bottom, ((float) i + 0.5f) / (float) steps); };

    // The quick way needs both rounded ends to fit into the first and last band. With a corner of
    // 8 and 20 bands, heights under 180 are drawn here.
    if (band < corner + 1.0f || r.getWidth() < 2.0f * corner)
    {
        // Bands thinner than the corners: each is cut to the rounded shape
        juce::Path shape;
        shape.addRoundedRectangle (r, corner);
        // Restores the clip region on return, so the rounded clip does not affect later drawing.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape);

        for (int i = 0; i < steps; ++i)
        {
            g.setColour (colourOf (i));
            // Each band but the last is a pixel taller and is covered there by the next, so no
            // background shows between them.
            g.fillRect (r.getX(), r.getY() + band * (float) i, r.getWidth(), i + 1 < steps ? band + 1.0f : band);
        }

        return;
    }

    // The straight middle as plain bands, each running a pixel into the next one, which covers it (no seam shows);
    // the rounded ends, which lie inside the first and the last band, over them
    const auto middleTop = r.getY() + corner, middleBottom = r.getBottom() - corner;

    for (int i = 0; i < steps; ++i)
    {
        // Cuts the band to the part between the corners. For a height of 200 with 20 bands and a
        // corner of 8, band 0 fills 8 to 11, band 1 fills 10 to 21 and the last one 190 to 192.
        const auto from = juce::jmax (middleTop, r.getY() + band * (float) i);
        const auto to = juce::jmin (middleBottom, r.getY() + band * (float) (i + 1) + (i + 1 < steps ? 1.0f : 0.0f));

        // Small corners and bands can leave nothing of a band after the cut.
        if (to > from)
        {
            g.setColour (colourOf (i));
            g.fillRect (r.getX(), from, r.getWidth(), to - from);
        }
    }

    juce::Path ends;
    ends.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), corner + 1.0f, corner, corner, true, true, false,
                              false);
    // The same colour as the first band, so the pixel by which the end reaches into the middle
    // does not show. The lower end does the same with the last band.
    g.setColour (colourOf (0));
    g.fillPath (ends);
    ends.clear();
    ends.addRoundedRectangle (r.getX(), middleBottom - 1.0f, r.getWidth(), corner + 1.0f, corner, corner, false, false,
                              true, true);
    g.setColour (colourOf (steps - 1));
    g.fillPath (ends);
}

void drawStripBackground (juce::Graphics& g, juce::Rectangle<float> r, float s, juce::Colour outline)
{
    g.setColour (lt (0xfff3f5f8, 0x40000000));
    g.fillRoundedRectangle (r, 5.0f * s);
    g.setColour (outline);
    // Drawn half a unit inside, so a line of width 1 stays within the strip and is not cut at its
    // edge.
    strokeRoundedRectangle (g, r.reduced (0.5f), 5.0f * s, 1.0f);
}

// Sets the font but not the colour, which the caller has to set first. Text that does not fit is
// cut without an ellipsis, and the text is noted with the full rectangle it was given.
void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, const juce::Font& font,
                juce::Justification j)
{
    g.setFont (font);
    g.drawText (text, r, j, false);
    notePainted (text, r);
}
} // namespace

// Rack rows come first, then a hosted plugin that is ready, then the built-in instruments.
// hasSource turns false just for the closing prompt, which paintSource draws in a quieter colour.
juce::String FxMixerPanel::getSourceLabel (bool& hasSource) const
{
    auto& sources = side->getSoundSources();
    hasSource = true;

    if (! sourceRows.empty())
        return "Loomwork  -  " + juce::String ((int) sourceRows.size())
               + (sourceRows.size() == 1 ? " layer" : " layers");

    // A hosted plugin that is not ready yet falls through to the switch, where hostedPlugin ends
    // at the prompt.
    if (auto& host = sources.getSynthHost(); host.isPluginReady())
        return host.getPluginName();

    switch (sources.getInstrumentSource())
    {
        case processor::InstrumentSource::sampler:
            return "Sampler";
        case processor::InstrumentSource::soundFont:
            return "SF Loader";
        case processor::InstrumentSource::kit:
            return "Kit";
        case processor::InstrumentSource::builtInSynth:
            return "Synth";
        case processor::InstrumentSource::hostedPlugin:
        default:
            break;
    }

    hasSource = false;
    return "Add a synth...";
}

/** The panel's drawing of its parts (generator strip, source, source rows, slots, master and meter). */
struct FxMixerPanel::Painter
{
    // As a nested type, Painter may read the panel's private members. Its functions use the stored
    // layout without refreshing it, so paint has to update it first.
    static void paintGenerator (FxMixerPanel& panel, juce::Graphics& g);
    static void paintSource (FxMixerPanel& panel, juce::Graphics& g);
    static void paintSourceRows (FxMixerPanel& panel, juce::Graphics& g);
    static void paintSlot (FxMixerPanel& panel, juce::Graphics& g, int j, juce::Rectangle<float> r);
    static void paintMaster (FxMixerPanel& panel, juce::Graphics& g);
    static void paintMeter (FxMixerPanel& panel, juce::Graphics& g);
    static void paintMeterBar (juce::Graphics& g, juce::Rectangle<float> bar, float level, float peak);
};

void FxMixerPanel::paint (juce::Graphics& g)
{
    // Comes before everything else: the scope below keeps a reference to this layout, and the
    // parts are tested and drawn by it.
    updateLayout();
    // Must be a named object. A temporary would end on this line and close the store before any
    // text was drawn.
    const PaintedTextsScope painted (*this, g, layout);
    const auto s = layout.scale;
    const auto W = (float) getWidth();
    const auto bounds = getLocalBounds().toFloat();
    // A part outside the area being repainted (the idle tick repaints only the meter) is not laid out at all
    const auto shows = [&g] (juce::Rectangle<float> r)
    { return g.clipRegionIntersects (r.getSmallestIntegerContainer()); };

    // 1. Frame
    g.setColour (juce::Colour (theme().getShadowColour (0x58000000)));
    // Inset by half its thickness, the shadow covers the outer 2.4 units. The body starts at 2.0
    // and overlaps it, so no gap opens between them.
    strokeRoundedRectangle (g, bounds.reduced (1.2f * s), 8.6f * s, 2.4f * s);
    const auto body = bounds.reduced (2.0f * s);
    fillVerticalGradient (g, body, 8.0f * s, juce::Colour (theme().getPanelTopColour (0xff161d2b)),
                          juce::Colour (theme().getPanelBottomColour (0xff0a0e18)));
    g.setColour (lt (0xffd3d9e1, 0xff334155));
    strokeRoundedRectangle (g, bounds.reduced (2.5f * s), 8.0f * s, 1.0f);

    if (shows ({ 0.0f, 0.0f, W, 30.0f * s }))
    {
        g.setColour (juce::Colour (theme().getHighlightLineColour (0x14ffffff)));
        g.fillRect (10.0f * s, 2.0f * s, W - 20.0f * s, 1.0f);
        g.setColour (juce::Colour (theme().getDividerColour (0x50000000)));
        g.fillRect (3.0f * s, 30.0f * s - 1.0f, W - 6.0f * s, 1.0f);

        // 2. Title; 3. close button
        g.setColour (ld (0xff1f2937, 0xffe2e8f0));
        drawLabel (g, "Mixer", { 14.0f * s, 1.0f, 100.0f * s, 30.0f * s - 2.0f }, semiBold (13.0f),
                   juce::Justification::centredLeft);

        // Taken from the state that mouseMove keeps, so painting does not look up the pointer
        // here.
        const bool closeHovered = drag.hoverPart == MixerDragState::hoverClose;

        if (closeHovered)
        {
            g.setColour (juce::Colour (0xd9d92626));
            g.fillRoundedRectangle (layout.closeButton, 4.0f * s);
        }

        g.setColour (closeHovered ? juce::Colours::white : lt (0xff5b6675, 0xff94a3b8));
        drawCross (g, layout.closeButton.getCentre(), 4.0f * s, 1.4f);
    }

    // 4, 5, 6
    if (shows (layout.generatorStrip))
        Painter::paintGenerator (*this, g);

    if (shows (layout.sourceStrip))
        Painter::paintSource (*this, g);

    // The area from the first to the last row stands for the whole list, so the rows are drawn
    // together or not at all.
    if (! layout.rows.empty() && shows (layout.rows.front().getUnion (layout.rows.back())))
        Painter::paintSourceRows (*this, g);

    // 7. FX CHAIN header and its notice
    const auto chainTop = layout.chainTop;

    if (shows ({ 12.0f * s, chainTop + 6.0f * s, W - 24.0f * s, 12.0f * s }))
    {
        g.setColour (mixerColour (theme().getAccentColour()));
        drawLabel (g, "FX CHAIN", { 12.0f * s, chainTop + 6.0f * s, 100.0f * s, 12.0f * s }, semiBold (10.0f),
                   juce::Justification::centredLeft);

        // The notice shares the line with the heading, set to the right, and is left out once its
        // time is over.
        if (notice.isShowing (juce::Time::getMillisecondCounter()))
        {
            g.setColour (mixerColour (amber));
            drawLabel (g, notice.getText(), { 12.0f * s, chainTop + 6.0f * s, W - 24.0f * s, 12.0f * s },
                       regular (8.5f), juce::Justification::centredRight);
        }
    }

    // 8. The slots
    for (int j = 0; j < getEffectRowCount(); ++j)
        if (shows (layout.slots[(size_t) j]))
            Painter::paintSlot (*this, g, j, layout.slots[(size_t) j]);

    // 9. Dividers and the master strip
    const auto divider = ld (0x1a000000, 0x22ffffff);
    g.setColour (divider);
    g.fillRect (12.0f * s, layout.masterTop, W - 24.0f * s, 1.0f);

    // The area is stretched to the panel's left edge, because paintMaster also draws the label to
    // the left of the fader.
    if (shows (layout.masterFader.withLeft (0.0f)))
        Painter::paintMaster (*this, g);

    if (shows (layout.meterArea().toFloat()))
        Painter::paintMeter (*this, g);

    g.setColour (divider);
    g.fillRect (12.0f * s, 84.0f * s, W - 24.0f * s, 1.0f);

    // 10. Learn glow
    if (auto* learn = mappingSlots[2];
        callbacks.getLearnFlash && learn != nullptr && learn->getParentComponent() == this)
    {
        // A negative value means no flash. The value serves as the opacity: 0.5 draws the inner
        // ring at 0.5 and the outer one at 0.2.
        if (const auto v = callbacks.getLearnFlash(); v >= 0.0f)
        {
            const auto r = learn->getBounds().toFloat();
            g.setColour (juce::Colour (green).withAlpha (juce::jlimit (0.0f, 1.0f, v)));
            strokeRoundedRectangle (g, r.expanded (3.0f * s), 6.0f * s, 2.5f * s);
            g.setColour (juce::Colour (green).withAlpha (juce::jlimit (0.0f, 1.0f, 0.4f * v)));
            strokeRoundedRectangle (g, r.expanded (6.0f * s), 8.0f * s, 1.5f * s);
        }
    }

    // 11. AUTOMATION
    if (shows ({ 12.0f * s, layout.automationTop, W - 24.0f * s, 12.0f * s }))
    {
        g.setColour (mixerColour (theme().getAccentColour()));
        drawLabel (g, "AUTOMATION", { 12.0f * s, layout.automationTop, 120.0f * s, 12.0f * s }, semiBold (10.0f),
                   juce::Justification::centredLeft);
        g.setColour (lt (0xff5b6675, 0xff8a99ad));
        drawLabel (g, "DAW params -> synth", { 12.0f * s, layout.automationTop, W - 24.0f * s, 12.0f * s },
                   regular (8.5f), juce::Justification::centredRight);
    }

    // 12. The mapping row's hint while the parameter box is elsewhere or hidden
    auto* box = mappingSlots[0];

    // Two cases share this place: the box is not with the panel at all, or it is here but hidden.
    // The text below tells them apart.
    if ((box == nullptr || ! box->isVisible()) && shows (layout.mappingRow))
    {
        g.setColour (lt (0xff5b6675, 0xff8a99ad));
        drawLabel (g,
                   box != nullptr ? "Load a synth to map its parameters"
                                  : "On the Sound page's left edge while an instrument is open",
                   layout.mappingRow, regular (10.0f), juce::Justification::centredLeft);
    }
}

void FxMixerPanel::Painter::paintGenerator (FxMixerPanel& panel, juce::Graphics& g)
{
    const auto s = panel.layout.scale;
    const auto r = panel.layout.generatorStrip;
    auto& gen = panel.generator();
    // The name decides whether a generator is there, the same test that mouseDown uses for the
    // strip's buttons.
    const bool present = gen.getName().isNotEmpty();
    const bool bypassed = gen.bypass.load();
    const bool triggerMode = panel.side->getSettings().playbackMode.load() == 1;

    // The accent outline says that the generator takes effect: it is present, not bypassed and not
    // overruled by trigger mode.
    drawStripBackground (
        g, r, s, present && ! bypassed && ! triggerMode ? accent().withAlpha (0.55f) : lt (0xffd3d9e1, 0xff2a3648));
    g.setColour (mixerColour (theme().getAccentColour()));
    drawLabel (g, "MIDI GEN", { r.getX() + 8.0f * s, r.getY(), 52.0f * s, r.getHeight() }, semiBold (9.0f),
               juce::Justification::centredLeft);

    if (! present)
    {
        g.setColour (lt (0xff5b6675, 0xff94a3b8));
        drawLabel (g, "Add MIDI generator (chords/arps)...",
                   { r.getX() + 66.0f * s, r.getY(), r.getWidth() - 76.0f * s, r.getHeight() }, regular (10.5f),
                   juce::Justification::centredLeft);
        return;
    }

    const auto last = (juce::uint32) gen.getLastProcessTime();
    // Zero stands for never processed. Otherwise the light stays on for less than 400 ms after the
    // last processing, and the unsigned difference stays right across a wrap of the counter.
    const bool active = last != 0 && juce::Time::getMillisecondCounter() - last < 400;
    g.setColour (active ? accent() : lt (0xffd3d9e1, 0xff39404d));
    g.fillEllipse (juce::Rectangle<float> (6.0f * s, 6.0f * s).withCentre ({ r.getX() + 66.0f * s, r.getCentreY() }));

    const auto pill = panel.layout.generatorBypass;
    g.setColour (bypassed ? lt (0xff8a94a3, 0xff64748b) : ld (0xff1f2937, 0xffe2e8f0));
    g.setFont (semiBold (11.0f));
    // The name starts 76 units in and ends 6 units before the bypass button. One line at a scale
    // of 1 means that a long name is shortened and not squeezed.
    g.drawFittedText (
        gen.getName(),
        juce::Rectangle<float> (r.getX() + 76.0f * s, r.getY(), pill.getX() - r.getX() - 82.0f * s, r.getHeight())
            .toNearestInt(),
        juce::Justification::centredLeft, 1, 1.0f);

    if (triggerMode)
    {
        g.setColour (mixerColour (amber));
        drawLabel (g, "trigger mode: bypassed", { pill.getX() - 118.0f * s, r.getY(), 112.0f * s, r.getHeight() },
                   regular (8.5f), juce::Justification::centredRight);
    }

    g.setColour (bypassed ? juce::Colour (amber).withAlpha (0.3f)
                          : juce::Colour (theme().getPanelTopColour (0xff1a2235)));
    g.fillRoundedRectangle (pill, 4.0f * s);
    g.setColour (bypassed ? juce::Colour (amber) : lt (0xffd3d9e1, 0xff334155));
    strokeRoundedRectangle (g, pill, 4.0f * s, 0.8f);
    g.setColour (ld (0xff1f2937, 0xffe2e8f0));
    drawLabel (g, "BYP", pill, semiBold (8.5f), juce::Justification::centred);

    g.setColour (lt (0xff5b6675, 0xff94a3b8));
    drawCross (g, panel.layout.generatorRemove.getCentre(), 3.5f * s, 1.2f);
}

void FxMixerPanel::Painter::paintSource (FxMixerPanel& panel, juce::Graphics& g)
{
    const auto s = panel.layout.scale;
    const auto r = panel.layout.sourceStrip;
    drawStripBackground (g, r, s, lt (0xffd3d9e1, 0xff2a3648));
    g.setColour (mixerColour (theme().getAccentColour()));
    drawLabel (g, "GEN", { r.getX() + 8.0f * s, r.getY(), 30.0f * s, r.getHeight() }, semiBold (9.0f),
               juce::Justification::centredLeft);

    // Filled in by getSourceLabel. It separates a real source from the prompt to add one, and each
    // has its own hover colours.
    bool hasSource = false;
    const auto name = panel.getSourceLabel (hasSource);
    const bool hovered = panel.drag.hoverPart == MixerDragState::hoverSource;

    if (hasSource)
        g.setColour (hovered ? (light() ? mixerColour (theme().getAccentColour()) : juce::Colours::white)
                             : ld (0xff1f2937, 0xffe2e8f0));
    else
        g.setColour (hovered ? ld (0xff1f2937, 0xffcbd5e1) : lt (0xff5b6675, 0xff94a3b8));

    const auto area = panel.layout.sourceName;
    // The first 34 units of the area are left to the label in front of the name, and 4 more stay
    // free on the right. jmax keeps a narrow panel from giving a negative width.
    g.setFont (semiBold (11.0f));
    g.drawFittedText (name,
                      juce::Rectangle<float> (area.getX() + 34.0f * s, area.getY(),
                                              juce::jmax (0.0f, area.getWidth() - 38.0f * s), area.getHeight())
                          .toNearestInt(),
                      juce::Justification::centredLeft, 1, 1.0f);

    // The floor is the bottom of the knob's scale, so any gain below it, zero included, is shown
    // as -24.0 dB with the knob fully left.
    const auto decibels = decibelsOf (panel.chain().generatorGain.load(), -24.0f);
    const auto knob = panel.layout.sourceKnob;
    drawKnob (g, knob, 9.0f * s, 2.2f * s, 1.5f * s, gainPosition (decibels), accent().withAlpha (0.95f),
              ld (0xff1f2937, 0xffffffff));

    // The number stands out while its knob is being dragged.
    g.setColour (panel.drag.dragMode == MixerDragState::dragSourceGain ? ld (0xff1f2937, 0xffffffff)
                                                                       : lt (0xff5b6675, 0xff8a99ad));
    drawLabel (g, decibelText (decibels), { knob.getX() - 46.0f * s, r.getY(), 42.0f * s, r.getHeight() },
               regular (7.5f), juce::Justification::centredRight);
}

void FxMixerPanel::Painter::paintSourceRows (FxMixerPanel& panel, juce::Graphics& g)
{
    const auto s = panel.layout.scale;
    // The rows and their areas are separate lists, so the shorter one sets the count.
    const auto n = juce::jmin (panel.sourceRows.size(), panel.layout.rows.size());

    for (size_t i = 0; i < n; ++i)
    {
        const auto& row = panel.sourceRows[i];
        const auto r = panel.layout.rows[i];
        const auto colour = juce::Colour (row.colour);

        g.setColour (lt (0xfff3f5f8, 0x30000000));
        g.fillRoundedRectangle (r, 4.0f * s);
        g.setColour (colour);
        g.fillRect (r.getX(), r.getY() + 5.0f * s, 2.0f * s, r.getHeight() - 10.0f * s);

        g.setColour (row.muted ? lt (0xff8a94a3, 0xff64748b) : ld (0xff1f2937, 0xffcbd5e1));
        drawLabel (g, row.name, { r.getX() + 9.0f * s, r.getY(), 0.42f * r.getWidth(), r.getHeight() }, semiBold (9.5f),
                   juce::Justification::centredLeft);

        const auto mute = panel.layout.rowMutes[i];
        // Starts 3 units after the name's box, which takes 42 percent of the width. For a row at x
        // = 0 and 300 wide at scale 1 that is 138; with the mute button at 250 the track ends at
        // 242.
        const auto trackX = r.getX() + 12.0f * s + 0.42f * r.getWidth();
        const juce::Rectangle<float> track (trackX, r.getCentreY() - 2.0f * s,
                                            juce::jmax (0.0f, mute.getX() - 8.0f * s - trackX), 4.0f * s);
        g.setColour (lt (0xffd3d9e1, 0xff1b2232));
        g.fillRoundedRectangle (track, 2.0f * s);

        const auto levelDb = decibelsOf (row.level, -60.0f);
        // The level meter runs from -60 to 0 dB, unlike the gain scale: -30 dB fills half of the
        // track and anything above 0 dB fills it all.
        const auto t = juce::jlimit (0.0f, 1.0f, (levelDb + 60.0f) / 60.0f);

        // A muted row keeps its empty track, whatever level it reports.
        if (t > 0.0f && ! row.muted)
        {
            // The whole bar changes colour above -3 dB, not just its end.
            g.setColour (levelDb > -3.0f ? juce::Colour (amber) : colour);
            g.fillRoundedRectangle (track.withWidth (track.getWidth() * t), 2.0f * s);
        }

        if (row.muted)
        {
            g.setColour (juce::Colour (amber).withAlpha (0.25f));
            g.fillRoundedRectangle (mute, 3.0f * s);
        }

        const auto outline = row.muted ? juce::Colour (amber) : lt (0xffd3d9e1, 0xff475569);
        g.setColour (outline);
        strokeRoundedRectangle (g, mute.reduced (0.5f), 3.0f * s, 1.0f);
        g.setColour (light() ? (row.muted ? mixerColour (amber) : juce::Colour (0xff5b6675)) : outline);
        drawLabel (g, "M", mute, semiBold (8.5f), juce::Justification::centred);

        drawKnob (g, panel.layout.rowKnobs[i], 8.0f * s, 2.0f * s, 1.4f * s,
                  gainPosition (decibelsOf (row.gain, -24.0f)), colour.withAlpha (0.95f), ld (0xff1f2937, 0xffffffff));
    }
}

void FxMixerPanel::Painter::paintSlot (FxMixerPanel& panel, juce::Graphics& g, int j, juce::Rectangle<float> r)
{
    const auto s = panel.layout.scale;
    const auto& slot = panel.chain().getSlot (j);
    // A slot lights up under the pointer or while it is pressed. During a reorder dragSlot follows
    // the effect, so the highlight moves along with it.
    const bool highlighted = (panel.drag.hoverPart == MixerDragState::hoverSlot && panel.drag.hoverSlotIndex == j)
                             || (panel.drag.dragMode == MixerDragState::dragSlotPress && panel.drag.dragSlot == j);

    if (slot.instance == nullptr)
    {
        const bool hovered = panel.drag.hoverPart == MixerDragState::hoverSlot && panel.drag.hoverSlotIndex == j;
        auto dim = juce::Colour (theme().getDimTextColour (0x20ffffff));

        if (light())
            dim = dim.withMultipliedAlpha (0.6f);

        // withAlpha takes a float from 0 to 1 or a juce::uint8 from 0 to 255. The cast picks the
        // second, and 0x8c is about 55 percent.
        g.setColour (hovered ? accent().withAlpha ((juce::uint8) 0x8c) : dim);
        g.fillPath (dashedRowOutline (r, s));

        g.setColour (hovered ? (light() ? mixerColour (theme().getAccentColour()) : accent().brighter (0.3f))
                             : lt (0xff5b6675, 0xff64748b));
        drawLabel (g, "+ Add effect", r, regular (11.0f), juce::Justification::centred);
        return;
    }

    const bool bypassed = slot.bypass.load();
    // Read once into a local, so the text and the knob of one paint agree even if the value
    // changes meanwhile.
    const auto mix = slot.mix.load();
    // The number can go down to -60 dB, while the bar below stops at -24 dB, where its scale
    // begins.
    const auto gainDb = decibelsOf (slot.gain.load(), -60.0f);

    g.setGradientFill (juce::ColourGradient (
        juce::Colour (theme().getHoverFillColour (highlighted ? 0xe81a2233 : 0xe0111726, highlighted)), 0.0f, r.getY(),
        juce::Colour (theme().getHoverFillColour (0xf00a0e18, highlighted)), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 5.0f * s);
    g.setColour (bypassed ? lt (0xffd3d9e1, 0xff475569) : accent().withAlpha (highlighted ? 0.9f : 0.5f));
    strokeRoundedRectangle (g, r.reduced (0.5f), 5.0f * s, 1.0f);

    // Power dot
    g.setColour (bypassed ? lt (0xffd3d9e1, 0xff475569) : juce::Colour (green));
    // The dot spans 7 to 15 units from the left edge, inside the 18 units where pressSlot switches
    // the bypass.
    g.fillEllipse (r.getX() + 7.0f * s, r.getCentreY() - 4.0f * s, 8.0f * s, 8.0f * s);

    const auto knob = panel.layout.mixKnobs[(size_t) j];
    const auto bar = panel.layout.gainBars[(size_t) j];
    // Ends 30 units before the knob, just short of the grip's press area, which begins at 28.
    const juce::Rectangle<float> nameArea (r.getX() + 20.0f * s, r.getY(),
                                           juce::jmax (0.0f, knob.getX() - r.getX() - 50.0f * s), r.getHeight());
    g.setFont (semiBold (11.0f));

    // While its mix or gain is dragged, the slot shows the value in place of the name, so a mix of
    // 0.37 reads 37%.
    if (panel.drag.dragSlot == j && panel.drag.dragMode == MixerDragState::dragSlotMix)
    {
        g.setColour (mixerColour (theme().getAccentColour()));
        g.drawText (juce::String (juce::roundToInt (mix * 100.0f)) + "%", nameArea, juce::Justification::centredLeft,
                    true);
    }
    else if (panel.drag.dragSlot == j && panel.drag.dragMode == MixerDragState::dragSlotGain)
    {
        g.setColour (mixerColour (theme().getAccentColour()));
        g.drawText (decibelText (gainDb), nameArea, juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (bypassed ? lt (0xff8a94a3, 0xff7c8a9c) : ld (0xff1f2937, 0xffffffff));
        g.drawText (slot.name, nameArea, juce::Justification::centredLeft, true);
        notePainted (slot.name, nameArea);
    }

    // Grip
    g.setColour (highlighted ? accent().withAlpha (0.95f)
                             : juce::Colour (theme().getMutedTextColour (0xff94a3b8)).withAlpha (0.45f));

    // Three short lines from 24 to 10 units before the knob. pressSlot accepts the wider range
    // from 28 to 4, and the two should be changed together.
    for (const auto dy : { -4.0f, 0.0f, 4.0f })
        g.fillRoundedRectangle (knob.getX() - 24.0f * s, r.getCentreY() + dy * s - 0.75f * s, 14.0f * s, 1.5f * s,
                                0.75f * s);

    // Mix knob
    const auto dot = lt (0xff5b6675, 0xff64748b);
    drawKnob (g, knob, 12.0f * s, 2.4f * s, 1.6f * s, juce::jlimit (0.0f, 1.0f, mix),
              bypassed ? lt (0xff8a94a3, 0xff64748b) : accent().withAlpha ((juce::uint8) 0xf2),
              bypassed ? lt (0xff8a94a3, 0xff7c8a9c) : ld (0xff1f2937, 0xffffffff));
    g.setColour (dot);
    g.fillEllipse (juce::Rectangle<float> (3.2f * s, 3.2f * s).withCentre (knob.getCentre()));
    drawLabel (g, "MIX", { knob.getX() - 4.0f * s, knob.getBottom() + s, knob.getWidth() + 8.0f * s, 8.0f * s },
               regular (6.8f), juce::Justification::centred);

    // Gain bar
    g.setColour (lt (0xffd3d9e1, 0xff060a12));
    g.fillRoundedRectangle (bar, 2.0f * s);
    // The same inside, one pixel in at each end, that setSlotGainFromX uses, so the bar's end lies
    // under the pointer.
    const auto x0 = bar.getX() + 1.0f, span = bar.getWidth() - 2.0f;
    const auto value = x0 + span * gainPosition (gainDb);
    // 0 dB lies at (0 + 24) / 30 = 0.8 of the scale.
    const auto mark = x0 + 0.8f * span;
    // The fill runs between the 0 dB mark and the value, to the left for a cut and to the right
    // for a boost. With the inside starting at 11 and 50 wide, the mark is at 51 and -6 dB at 41,
    // so 41 to 51 is filled.
    const auto left = juce::jmin (value, mark);
    // At 0 dB the two meet, and the minimum keeps a sliver visible.
    const auto width = juce::jmax (1.5f, std::abs (value - mark));
    // Amber marks a boost. It starts at 0.05 dB, so a rounding error just above 0 dB does not
    // count as one.
    g.setColour (juce::Colour (gainDb >= 0.05f ? 0xd9f59e0b : 0xd97c8a9c));
    g.fillRoundedRectangle (left, bar.getY() + 1.0f, width, bar.getHeight() - 2.0f, s);
    g.setColour (lt (0xff5b6675, 0x80ffffff));
    g.fillRect (mark, bar.getY(), 1.0f, bar.getHeight());
    g.setColour (lt (0xff5b6675, 0xff64748b));
    drawLabel (g, "GAIN", { bar.getX(), bar.getBottom() + s, bar.getWidth(), 8.0f * s }, regular (6.8f),
               juce::Justification::centred);

    // Remove
    const auto remove = panel.layout.removeButtons[(size_t) j];
    // The hover state knows the slot but not the button within it, so the pointer's position is
    // asked for here.
    const bool overRemove = panel.isMouseOver() && remove.contains (panel.getMouseXYRelative().toFloat());
    g.setColour (overRemove ? juce::Colour (red) : lt (0xff8a94a3, 0xff64748b));
    drawCross (g, remove.getCentre(), 3.5f * s, 1.3f);
}

void FxMixerPanel::Painter::paintMaster (FxMixerPanel& panel, juce::Graphics& g)
{
    const auto s = panel.layout.scale;
    const auto B = panel.layout.slotsBottom;
    auto master = accent();

    if (light())
        master = juce::Colour (theme().darkenForLightTheme (master.getARGB()));

    g.setColour (master);
    drawLabel (g, "MASTER", { 12.0f * s, B + 16.0f * s, 60.0f * s, 22.0f * s }, semiBold (9.0f),
               juce::Justification::centredLeft);

    // Fader
    const auto f = panel.layout.masterFader;
    const bool hovered = panel.drag.hoverPart == MixerDragState::hoverMaster;
    g.setColour (light() ? juce::Colour (hovered ? 0xffeef2f7 : 0xfff3f5f8) : tint (hovered ? 0xe81a2233 : 0xe0111726));
    g.fillRoundedRectangle (f, 4.0f * s);
    g.setColour (lt (0xffd3d9e1, 0xff475569));
    strokeRoundedRectangle (g, f, 4.0f * s, 0.8f);

    // The scale lies 2 pixels inside the fader at each end. The ticks, the fill and the value line
    // all use this pair.
    const auto x0 = f.getX() + 2.0f, span = f.getWidth() - 4.0f;
    g.setColour (ld (0x1a000000, 0x28ffffff));

    // 0 dB is missing from the list because it gets its own stronger line below.
    for (const auto db : { -24.0f, -18.0f, -12.0f, -6.0f, 6.0f })
        g.fillRect (x0 + gainPosition (db) * span, f.getY() + 2.0f, 1.0f, f.getHeight() - 4.0f);

    g.setColour (lt (0xff8a94a3, 0x60ffffff));
    // The 0 dB line, at 0.8 of the scale as on the slots' gain bars.
    g.fillRect (x0 + 0.8f * span, f.getY() + 1.0f, 1.0f, f.getHeight() - 2.0f);

    // The text follows the gain down to -60 dB, while gainPosition holds the fill at the left end
    // from -24 dB downwards.
    const auto decibels = decibelsOf (panel.chain().masterGain.load(), -60.0f);
    const auto t = gainPosition (decibels);
    g.setColour (accent().withAlpha ((juce::uint8) 0x47));
    // At least one pixel wide, so the fill does not vanish at the left end.
    g.fillRoundedRectangle (x0, f.getY() + 2.0f, juce::jmax (1.0f, t * span), f.getHeight() - 4.0f, 3.0f * s);
    g.setColour (accent());
    // Two pixels wide and centred on the value.
    g.fillRect (x0 + t * span - 1.0f, f.getY() + 1.0f, 2.0f, f.getHeight() - 2.0f);
    g.setColour (ld (0xff1f2937, 0xffffffff));
    // Zero counts as positive here, so a gain of 1 reads +0.0 dB.
    drawLabel (g, (decibels >= 0.0f ? "+" : "") + decibelText (decibels), f, semiBold (10.0f),
               juce::Justification::centred);
}

void FxMixerPanel::Painter::paintMeter (FxMixerPanel& panel, juce::Graphics& g)
{
    const auto s = panel.layout.scale;
    const auto m = panel.layout.masterMeter;
    g.setColour (lt (0xfff3f5f8, 0xff060a12));
    g.fillRoundedRectangle (m, 3.0f * s);
    // The bars stop 12 units short of the right end, where the clip light sits.
    const auto mx0 = m.getX() + 1.0f, mspan = m.getWidth() - 12.0f * s - 2.0f;
    // The 5 pixels are 1.5 above, 2 between and 1.5 below the bars. A meter 15 high gets bars of
    // 5, at 1.5 and 8.5 from its top.
    const auto barHeight = (m.getHeight() - 5.0f) / 2.0f;

    for (int ch = 0; ch < 2; ++ch)
        Painter::paintMeterBar (g, { mx0, m.getY() + 1.5f + (float) ch * (barHeight + 2.0f), mspan, barHeight },
                                panel.meters.level[(size_t) ch], panel.meters.peak[(size_t) ch]);

    // The meter covers -60 to +6 dB, 66 dB in all, so -24 dB lies at 36 / 66 = 0.545 and 0 dB at
    // 0.909. These ticks must stay in step with the colour limits in paintMeterBar.
    const auto tickX = [mx0, mspan] (float db) { return mx0 + (db + 60.0f) / 66.0f * mspan; };
    g.setColour (ld (0x1a000000, 0x30ffffff));

    for (const auto db : { -24.0f, -12.0f, -6.0f, 0.0f })
        g.fillRect (tickX (db), m.getY() + 1.0f, 1.0f, m.getHeight() - 2.0f);

    // The light is latched, not tied to the current level. A press on the meter clears it together
    // with the peaks.
    g.setColour (panel.meters.clipLatched ? juce::Colour (red) : lt (0xffd3d9e1, 0xff1a2230));
    g.fillRoundedRectangle (m.getRight() - 12.0f * s + 1.0f, m.getY() + 1.5f, 12.0f * s - 2.0f, m.getHeight() - 3.0f,
                            2.0f * s);
    g.setColour (lt (0xffd3d9e1, 0xff334155));
    strokeRoundedRectangle (g, m.reduced (0.5f), 3.0f * s, 0.8f);

    // The numbers below the meter do not change with the level, so a repaint of the bars alone
    // ends here and saves the text drawing.
    if (! g.clipRegionIntersects (
            juce::Rectangle<float> (m.getX() - 10.0f * s, m.getBottom() + 4.0f * s, m.getWidth() + 20.0f * s, 10.0f * s)
                .getSmallestIntegerContainer()))
        return;

    g.setColour (lt (0xff5b6675, 0xff8a9bb2));
    g.setFont (semiBold (8.0f));

    for (const auto& [db, text] : { std::pair { -24.0f, "-24" }, std::pair { -12.0f, "-12" }, std::pair { -6.0f, "-6" },
                                    std::pair { 0.0f, "0" } })
    {
        // Each number is centred under its tick, in a box that reaches 10 units to either side.
        const juce::Rectangle<float> place (tickX (db) - 10.0f * s, m.getBottom() + 4.0f * s, 20.0f * s, 10.0f * s);
        g.drawText (text, place, juce::Justification::centred, false);
        notePainted (text, place);
    }
}

void FxMixerPanel::Painter::paintMeterBar (juce::Graphics& g, juce::Rectangle<float> bar, float level, float peak)
{
    const auto t = MixerMeterState::position (level);
    // The colour limits as parts of the 66 dB scale: amber from -12 dB, which is 48 above its
    // bottom, and red from 0 dB, which is 60 above it.
    constexpr float amberFrom = 48.0f / 66.0f, redFrom = 60.0f / 66.0f;
    const auto segment = [&] (float from, float to, juce::uint32 colour)
    {
        // A level that does not reach a segment gives it an end at or before its start, and
        // nothing is drawn.
        if (to - from > 0.0f)
        {
            g.setColour (juce::Colour (colour).withAlpha ((juce::uint8) 0xeb));
            g.fillRect (bar.getX() + from * bar.getWidth(), bar.getY(), (to - from) * bar.getWidth(), bar.getHeight());
        }
    };

    // At a position of 0.8 green runs to 0.727, amber from there to 0.8, and red stays empty
    // because it would begin at 0.909.
    segment (0.0f, juce::jmin (t, amberFrom), green);
    segment (amberFrom, juce::jmin (t, redFrom), amber);
    segment (redFrom, t, red);

    // As a linear gain 0.001 is -60 dB, the bottom of the scale. Below it the mark would just
    // stick to the left edge.
    if (peak > 0.001f)
    {
        g.setColour (ld (0xff1f2937, 0xffffffff).withAlpha ((juce::uint8) 0xbf));
        g.fillRect (bar.getX() + MixerMeterState::position (peak) * bar.getWidth() - 0.5f, bar.getY(), 1.0f,
                    bar.getHeight());
    }
}

} // namespace velmora::ui

/*
 * Draws the synth editor and turns mouse and key input into engine edits. Painting comes first in
 * the cycle: it fits a fixed canvas to the component, draws the cards and stores in hits the
 * rectangles, knob centres and handles that the mouse handlers later test in the same canvas
 * units. A press picks at most one drag, kept in pointer; mouseDrag feeds that drag and mouseUp
 * clears it. Handlers finish with a repaint, which reads the new values back from the engine. The
 * order of drawing matters, because knobs are numbered as they are drawn and overlays must come
 * last.
 */
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/settings/AppSettings.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/BuiltInSynthModulation.h"
#include "ui/instruments/PanelStrokeOutlines.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float cardMargin = 8.0f, cardGap = 6.0f, cardHeight = 264.0f;
// Two columns share the width left after both margins and the gap: (960 - 16 - 6) / 2 = 469. The
// right column then starts at 8 + 469 + 6 = 483 and ends at 952, one margin from the edge.
constexpr float columnWidth = (BuiltInSynthPanel::canvasWidth - 2.0f * cardMargin - cardGap) / 2.0f;

juce::Font uiFont (float height) { return uiScaledFont (makeUiFont (height)); }
juce::Font labelFont (float height) { return uiScaledFont (makeLabelFontSemiBold (height)); }

/** The shape an outline is drawn on: inset by half a unit, never below 0. */
juce::Rectangle<float> outlineArea (juce::Rectangle<float> r)
{
    // The half-unit inset keeps a 1-unit stroke inside the shape instead of straddling its edge. A
    // rectangle narrower than one unit gets width 0 rather than a negative one.
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
             juce::jmax (0.0f, r.getHeight() - 1.0f) };
}

/** A card's body: a vertical gradient over its rounded rectangle. */
void fillSynthCardBody (juce::Graphics& g, juce::Rectangle<float> card)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0d1322), card.getY(),
                                                       juce::Colour (0xff0a0e18), card.getBottom()));
    g.fillRoundedRectangle (card, 8.0f);
}

juce::uint32 sectionColour (const juce::String& title)
{
    if (title == "OSCILLATOR")
        return 0xff22c55e;
    if (title == "UNISON")
        return 0xff22d3ee;
    if (title == "ENVELOPE")
        return 0xfffbbf24;
    if (title == "FILTER")
        return 0xff38bdf8;
    // Any other title falls back to violet, the accent the MODULATION card also uses.
    return 0xffa78bfa;
}
} // namespace

BuiltInSynthPanel::BuiltInSynthPanel()
{
    // The callback is moved into the menu call, which returns at once; the chosen id arrives
    // later, so code after a showMenu call can't rely on the choice having been made.
    showMenu = [this] (juce::PopupMenu menu, std::function<void (int)> done) {
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                            std::move (done));
    };

    // Without this the grabKeyboardFocus call in mouseDown would have no effect and keyPressed
    // would not receive the space bar.
    setWantsKeyboardFocus (true);
    startTimer (33);
}

BuiltInSynthPanel::~BuiltInSynthPanel()
{
    stopTimer();
    // Clearing the master reference first makes every WeakReference to the panel read null before
    // its members are destroyed, so a late callback that holds one can tell the panel is gone.
    masterReference.clear();
}

void BuiltInSynthPanel::setEngine (BuiltInSynthEngine* newEngine)
{
    // The pointer is borrowed and never deleted here. Paint, the timer and the mouse handlers
    // dereference it whenever it is not null, so it must be replaced or set to null before the
    // engine goes away.
    engine = newEngine;
    repaint();
}

juce::Point<float> BuiltInSynthPanel::toCanvas (juce::Point<float> p) const noexcept { return view.toCanvas (p); }

//==============================================================================
void BuiltInSynthPanel::paint (juce::Graphics& g)
{
    // Below 100 pixels nothing is drawn, and view and hits keep what the previous paint left in
    // them.
    if (getWidth() < 100)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    // Must be set before any drawing or hit recording: toCanvas uses this same mapping, which
    // keeps pointer positions in step with what was last painted.
    view = PanelCanvasMapping::fit (w, h, canvasWidth, canvasHeight);

    // The background and the cards' bodies are gradients over most of the panel that change only with its size:
    // they are drawn once into an image at the screen's pixel scale
    const float pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The image is sized in physical pixels so it stays sharp: a 960 x 756 panel at scale 1.5
    // needs 1440 x 1134.
    const int backdropW = juce::roundToInt (w * pixelScale), backdropH = juce::roundToInt (h * pixelScale);

    // Gaining or losing the engine also forces a redraw, because the card bodies belong in the
    // image only while an engine is set.
    if (backdrop.getWidth() != backdropW || backdrop.getHeight() != backdropH || backdropBound != (engine != nullptr))
    {
        backdrop = juce::Image (juce::Image::RGB, backdropW, backdropH, false);
        backdropBound = engine != nullptr;
        juce::Graphics bg (backdrop);
        bg.addTransform (juce::AffineTransform::scale (pixelScale));
        bg.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (0xff0c1120), 0.0f, juce::Colour (0xff090d18), h));
        bg.fillAll();

        if (backdropBound)
        {
            // Stacks on the pixel scale above, so from here the image is drawn in canvas units,
            // while the background before it was drawn in component units.
            bg.addTransform (view.toComponent());
            const float left = cardMargin, right = cardMargin + columnWidth + cardGap;

            // These rectangles must match the positions given to drawSectionCard and
            // paintModulationCard below, otherwise the outlines would no longer sit on their
            // bodies.
            for (const auto& card : { juce::Rectangle<float> (left, 44.0f, columnWidth, cardHeight),
                                      juce::Rectangle<float> (right, 44.0f, columnWidth, cardHeight),
                                      juce::Rectangle<float> (left, 315.0f, columnWidth, cardHeight),
                                      juce::Rectangle<float> (right, 315.0f, columnWidth, cardHeight),
                                      juce::Rectangle<float> (8.0f, 584.0f, 944.0f, 150.0f) })
                fillSynthCardBody (bg, card);

            for (const auto& box : synthDisplayBoxes())
                fillSynthDisplayBox (bg, box);
        }
    }

    // At scale 1 the image maps pixel for pixel and needs no resampling. Otherwise it is shrunk by
    // the inverse scale, so 1440 pixels at 1.5 cover 960 units again.
    if (pixelScale == 1.0f)
        g.drawImageAt (backdrop, 0, 0);
    else
        g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1.0f / pixelScale));
    g.addTransform (view.toComponent());

    // Cleared before the engine check, so a panel without an engine offers no handles left from an
    // earlier paint; drawing the rings fills the list again.
    hits.depthHandles.clear();

    if (engine == nullptr)
        return;

    // Tells the card code that the bodies are already in the image. The old value returns when
    // paint ends, so a drawSectionCard call made outside paint still fills its own body.
    const juce::ScopedValueSetter<bool> bodiesDrawn (cardBodiesInBackdrop, true);

    // drawKnob gives each knob the next free index, so the count restarts here and the sections
    // must keep their order: the four cards take 0 to 18, the macros 19 to 22 and GLIDE 23. Moving
    // or adding a knob shifts every later index.
    hits.knobCount = 0;
    paintHeader (g);

    const float left = cardMargin, right = cardMargin + columnWidth + cardGap;
    drawSectionCard (
        g, "OSCILLATOR", 44.0f, left, columnWidth,
        [&] (juce::Graphics& cg, float top) { return paintOscillatorSection (cg, left, columnWidth, top); },
        cardHeight);
    drawSectionCard (
        g, "UNISON", 44.0f, right, columnWidth,
        [&] (juce::Graphics& cg, float top) { return paintUnisonSection (cg, right, columnWidth, top); }, cardHeight);
    drawSectionCard (
        g, "ENVELOPE", 315.0f, left, columnWidth,
        [&] (juce::Graphics& cg, float top) { return paintEnvelopeSection (cg, left, columnWidth, top); }, cardHeight);
    drawSectionCard (
        g, "FILTER", 315.0f, right, columnWidth,
        [&] (juce::Graphics& cg, float top) { return paintFilterSection (cg, right, columnWidth, top); }, cardHeight);

    paintModulationCard (g);
    paintFooter (g);
    // The dragged source and the tooltip are drawn after the cards so that they lie on top. The
    // state is recorded last because it needs the knob centres and grips of this paint.
    paintSourceDrag (g);
    paintTooltip (g);
    recordPaintedState();
}

void BuiltInSynthPanel::recordPaintedState()
{
    // The knob whose caption shows its value instead of its label (as drawKnob highlights it) with that value, and
    // the Velocity, Pressure and Slide grips in the panel's own coordinates, in the properties' "state" a test reads
    int shown = pointer.dragKnob;

    // A dragged knob takes precedence and skips the search; otherwise the first knob whose centre
    // is less than 26 units from the pointer is shown, or -1 if none is.
    for (int i = 0; shown < 0 && i < hits.knobCount; ++i)
        if (pointer.hoverPos.getDistanceFrom (hits.knobCentres[(size_t) i]) < 26.0f)
            shown = i;

    const auto caption = shown >= 0 ? knobValueText (shown) : juce::String();
    juce::Array<juce::var> grips;

    for (const auto& grip : hits.sourceGripBounds)
    {
        const auto placed = grip.transformedBy (view.toComponent());
        grips.add (juce::Array<juce::var> { placed.getX(), placed.getY(), placed.getWidth(), placed.getHeight() });
    }

    const char* const gripNames[] = { "velocity_grip", "pressure_grip", "slide_grip" };

    // When nothing changed, the stored object stays in place, so the frequent repaints don't
    // allocate a new one each time.
    if (const auto& now = getProperties()["state"];
        now.isObject() && (int) now["caption_knob"] == shown && now["caption"].toString() == caption)
    {
        bool same = true;

        for (int i = 0; i < grips.size(); ++i)
            same = same && now[gripNames[i]] == grips[i];

        if (same)
            return;
    }

    // The object is reference counted: the var made from it at the end takes ownership, so it is
    // not deleted here.
    auto* state = new juce::DynamicObject();
    state->setProperty ("caption_knob", shown);
    state->setProperty ("caption", caption);

    for (int i = 0; i < grips.size(); ++i)
        state->setProperty (gripNames[i], grips[i]);

    getProperties().set ("state", juce::var (state));
}

void BuiltInSynthPanel::paintHeader (juce::Graphics& g)
{
    // The strip writes its tab rectangles into hits.tabBounds, which has room for four; mouseDown
    // indexes it up to engineTabCount, so a fifth tab needs a larger array.
    drawEngineTabStrip (g, 628.0f, 9.0f, 0, labelFont (11.0f), hits.tabBounds.data());

    hits.gearBounds = { 924.0f, 10.0f, 22.0f, 22.0f };
    drawBuiltInGearButton (g, hits.gearBounds, hits.gearBounds.contains (pointer.hoverPos));
}

float BuiltInSynthPanel::drawSectionCard (juce::Graphics& g, const juce::String& title, float y, float x, float width,
                                          const std::function<float (juce::Graphics&, float)>& content, float height)
{
    // A height of 1 or less stands for the default of 184.
    if (height <= 1.0f)
        height = 184.0f;

    const juce::Rectangle<float> card (x, y, width, height);

    if (! cardBodiesInBackdrop)
        fillSynthCardBody (g, card);

    g.setColour (juce::Colour (0xff242f47));
    drawKeptRoundedRectangle (g, outlineArea (card), 8.0f, 1.0f);

    g.setColour (juce::Colour (sectionColour (title)));
    g.fillRoundedRectangle (x + 12.0f, y + 7.0f, 3.0f, 10.0f, 1.5f);

    const auto titleFont = labelFont (11.5f);
    g.setFont (titleFont);
    g.setColour (juce::Colour (0xffa8b8ce));
    g.drawText (title, juce::Rectangle<int> ((int) (x + 22.0f), (int) y + 2, (int) width - 30, 20),
                juce::Justification::centredLeft, true);

    // Only this title gets a switch. It is placed after the measured title width, so it follows
    // the font.
    if (title == "FILTER")
    {
        const float bx = x + 22.0f + titleFont.getStringWidthFloat (title) + 10.0f, by = y + 4.5f;
        const juce::Rectangle<float> box (bx, by, 13.0f, 13.0f);
        const bool on = engine != nullptr && engine->getSettings().filterEnabled;

        g.setColour (juce::Colour (on ? 0xff22c55eu : 0xff2d3a4fu));
        g.fillRoundedRectangle (box, 2.5f);
        g.setColour (juce::Colour (0xff475569));
        drawKeptRoundedRectangle (g, outlineArea (box), 2.5f, 1.0f);

        if (on)
        {
            juce::Path tick;
            tick.startNewSubPath (bx + 2.5f, by + 6.5f);
            tick.lineTo (bx + 5.2f, by + 10.0f);
            tick.lineTo (bx + 10.5f, by + 2.5f);
            g.setColour (juce::Colours::white);
            g.strokePath (tick, juce::PathStrokeType (1.5f));
        }

        // The clickable area reaches 4 units beyond the 13-unit box on each side: 13 + 8 = 21.
        hits.filterToggleBounds = { bx - 4.0f, by - 4.0f, 21.0f, 21.0f };
    }

    // Content starts 28 units below the card's top and 6 more are left under it, hence the 34.
    // Content that uses 230 units gives 264, equal to cardHeight, and the second outline then
    // falls exactly on the first.
    const float used = content ? content (g, y + 28.0f) : 0.0f;
    g.setColour (juce::Colour (0xff242f47));
    drawKeptRoundedRectangle (g, outlineArea (card.withHeight (used + 34.0f)), 8.0f, 1.0f);
    return used + 34.0f;
}

void BuiltInSynthPanel::paintModulationCard (juce::Graphics& g)
{
    const juce::Rectangle<float> card (8.0f, 584.0f, 944.0f, 150.0f);

    if (! cardBodiesInBackdrop)
        fillSynthCardBody (g, card);

    g.setColour (juce::Colour (0xff242f47));
    drawKeptRoundedRectangle (g, outlineArea (card), 8.0f, 1.0f);
    g.setColour (juce::Colour (0xffa78bfa));
    g.fillRoundedRectangle (20.0f, 591.0f, 3.0f, 10.0f, 1.5f);
    g.setFont (labelFont (11.5f));
    g.setColour (juce::Colour (0xffa8b8ce));
    g.drawText ("MODULATION", juce::Rectangle<float> (30.0f, 586.0f, 914.0f, 20.0f), juce::Justification::centredLeft,
                true);

    // The macro knobs and GLIDE
    const float knobTop = 612.0f + 34.0f;
    // drawKnob takes no colour argument, so the accent is set before the knobs it is meant for and
    // changed again ahead of GLIDE.
    knobAccent = juce::Colour (0xffec4899);

    // The value index 19 + i must equal the index drawKnob registers, which holds only when
    // exactly 19 knobs were drawn before. The centres fall at x = 52, 114, 176 and 238.
    for (int i = 0; i < 4; ++i)
        drawKnob (g, 52.0f + 62.0f * (float) i, knobTop, "MACRO " + juce::String (i + 1), knobValueText (19 + i),
                  knobPosition (19 + i));

    knobAccent = juce::Colour (0xff8496ad);
    drawKnob (g, canvasWidth - 2.0f * cardMargin + 8.0f - 96.0f, knobTop, "GLIDE", knobValueText (23),
              knobPosition (23));

    paintMacroGrips (g);
    paintExpressionPads (g);
    g.setColour (juce::Colour (0xff242f47));
    drawKeptRoundedRectangle (g, outlineArea (card.withHeight (116.0f + 34.0f)), 8.0f, 1.0f);
}

void BuiltInSynthPanel::paintFooter (juce::Graphics& g)
{
    g.setFont (labelFont (8.5f));
    g.setColour (juce::Colour (0xff54627a));
    // Uses the engine unchecked, relying on paint having returned already when it is null.
    g.drawText ("Pitch bend: +/-" + juce::String (juce::roundToInt (engine->getMpeBendRange()))
                    + "st  |  Drag knobs  |  Fully MPE compatible",
                juce::Rectangle<float> (0.0f, 738.0f, canvasWidth, 18.0f), juce::Justification::centred, true);
}

void BuiltInSynthPanel::paintTooltip (juce::Graphics& g)
{
    // The tooltip waits until the pointer has been on one control for at least 450 ms, and a knob
    // drag hides it. The unsigned subtraction stays correct when the millisecond counter wraps
    // round to 0.
    if (pointer.hoverControl < 0 || pointer.dragKnob >= 0 || millisecondCounter() - pointer.hoverSince <= 449)
        return;

    const auto [title, text] = tooltipFor (pointer.hoverControl);

    if (title.isEmpty())
        return;

    const auto textFont = uiFont (10.5f);
    const int lines = textFont.getStringWidthFloat (text) > 212.0f ? 2 : 1;
    const float boxH = 13.0f * (float) lines + 32.0f, boxW = 232.0f;
    // The upper limit of 724 is 960 - 232 - 4, which keeps the box 4 units inside the right edge.
    const float boxX = juce::jlimit (4.0f, 724.0f, pointer.hoverPos.x + 14.0f);
    float boxY = pointer.hoverPos.y - boxH - 10.0f;
    // The box sits above the pointer unless that would leave the canvas: at y = 40 a one-line box
    // would start at -15 and is moved to 4.
    boxY = boxY < 4.0f ? 4.0f : juce::jmin (boxY, canvasHeight - boxH - 4.0f);

    const juce::Rectangle<float> box (boxX, boxY, boxW, boxH);
    g.setColour (juce::Colour (0xf20d1322));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colour (0xff334155));
    drawKeptRoundedRectangle (g, outlineArea (box), 6.0f, 1.0f);

    g.setFont (labelFont (10.5f));
    g.setColour (juce::Colour (0xffc4d0e2));
    g.drawText (title, juce::Rectangle<int> ((int) boxX + 10, (int) boxY + 5, 212, 13),
                juce::Justification::centredLeft, true);
    g.setFont (textFont);
    g.setColour (juce::Colour (0xff9fb0c8));
    g.drawFittedText (text, juce::Rectangle<int> ((int) boxX + 10, (int) boxY + 20, 212, 13 * lines),
                      juce::Justification::topLeft, lines, 0.9f);
}

//==============================================================================
int BuiltInSynthPanel::controlAt (juce::Point<float> c) const
{
    if (hits.filterToggleBounds.contains (c))
        return filterToggleControl;

    if (hits.filterTypeBounds.contains (c))
        return filterTypeControl;

    // Entries pair with hits.padBounds by position, so index 0 is velocity here, whereas
    // synthmod::Pad numbers pressure as 0. The two numberings must not be mixed.
    static constexpr int padIds[] = { velocityPadControl, pressurePadControl, slidePadControl, panPadControl };

    for (size_t i = 0; i < hits.padBounds.size(); ++i)
        if (hits.padBounds[i].getWidth() > 0.0f && hits.padBounds[i].getHeight() > 0.0f
            && hits.padBounds[i].contains (c))
            return padIds[i];

    return -1;
}

void BuiltInSynthPanel::mouseMove (const juce::MouseEvent& e)
{
    pointer.hoverPos = toCanvas (e.position);
    const int knob = knobIndexAt (pointer.hoverPos);
    // A knob within reach wins over a switch or pad under the same point.
    const int control = knob >= 0 ? knob : controlAt (pointer.hoverPos);

    // The tooltip delay restarts only when the control changes, so moving about within one control
    // doesn't postpone it.
    if (control != pointer.hoverControl)
    {
        pointer.hoverControl = control;
        pointer.hoverSince = millisecondCounter();
    }

    // Macro knobs 19 to 22 stand for sources 0 to 3, so knob 20 gives source 1. A source grip
    // under the pointer overrides this below.
    pointer.hoverSource = knob >= 19 && knob <= 22 ? knob - 19 : -1;

    if (const int grip = sourceGripAt (pointer.hoverPos, 3.0f); grip >= 0)
        pointer.hoverSource = grip;

    repaint();
}

void BuiltInSynthPanel::mouseExit (const juce::MouseEvent&)
{
    // Hides the tooltip and ends the timer's repaints on behalf of hovering.
    pointer.hoverControl = -1;
    repaint();
}

void BuiltInSynthPanel::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    const auto c = toCanvas (e.position);

    // Tab 0 is this panel's own, so pressing it is swallowed without a callback.
    if (hits.tabBounds[0].contains (c))
        return;

    for (int tab = 1; tab < engineTabCount; ++tab)
    {
        if (hits.tabBounds[(size_t) tab].contains (c))
        {
            if (onEngineTabSelected)
                onEngineTabSelected (tab);

            return;
        }
    }

    if (engine == nullptr)
        return;

    // True means the press was taken, so whatever the modulation code claims goes ahead of the
    // gear, release handle, filter controls and knobs below.
    if (modulationMouseDown (e, c))
        return;

    if (hits.gearBounds.contains (c))
    {
        showGearMenu();
        return;
    }

    // The handle position starts at -100, so the x test rejects it until a paint has placed it.
    if (hits.releaseHandlePos.x > 0.0f && c.getDistanceFrom (hits.releaseHandlePos) < 9.0f
        && ! e.mods.isRightButtonDown())
    {
        pointer.draggingReleaseHandle = true;
        return;
    }

    if (hits.filterToggleBounds.contains (c))
    {
        engine->setFilterEnabled (! engine->getSettings().filterEnabled);
        repaint();
        return;
    }

    if (hits.filterTypeBounds.contains (c))
    {
        stepFilterType (c);
        return;
    }

    const int knob = knobIndexAt (c);

    if (knob >= 0 && ! e.mods.isRightButtonDown())
        beginKnobDrag (knob, c.y);
}

void BuiltInSynthPanel::mouseDrag (const juce::MouseEvent& e)
{
    const auto c = toCanvas (e.position);

    // The chain lets only one drag act per event, with modulation drags tested before the release
    // handle and knobs.
    if (pointer.dragSource >= 0)
        pointer.dragSourcePos = c;
    else if (pointer.dragRoute >= 0)
        dragRouteTo (c);
    else if (pointer.dragPad >= 0)
        dragPadTo (c);
    else if (pointer.draggingReleaseHandle)
        dragReleaseCurve (c.y);
    else if (pointer.dragKnob >= 0)
        dragKnobTo (c.y);

    repaint();
}

void BuiltInSynthPanel::mouseUp (const juce::MouseEvent& e)
{
    // dropSource receives only the drop point, so it has to run while dragSource still names the
    // source; the resets below come after it.
    if (pointer.dragSource >= 0)
        dropSource (toCanvas (e.position));

    pointer.dragKnob = -1;
    pointer.draggingReleaseHandle = false;
    pointer.dragRoute = -1;
    pointer.dragSource = -1;
    pointer.dragPad = -1;
    repaint();
}

void BuiltInSynthPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (engine == nullptr)
        return;

    const auto c = toCanvas (e.position);

    // Targets are tested from pads through depth handles and the release handle to knobs, and the
    // first match ends the handling, so one double-click never resets two things.
    if (const int pad = padAt (c); pad >= 0)
    {
        synthmod::resetPad (*engine, pad);
        repaint();
        return;
    }

    if (const int route = depthHandleAt (c); route >= 0)
    {
        // The index comes from the handles recorded at the last paint and is used directly on the
        // engine's current route list.
        engine->modulation().setModRouteBipolar (route, ! engine->modulation().getModRoutes()[route].bipolar);
        repaint();
        return;
    }

    if (hits.releaseHandlePos.x > 0.0f && c.getDistanceFrom (hits.releaseHandlePos) < 9.0f)
    {
        engine->setReleaseCurve (5.0);
        repaint();
        return;
    }

    if (const int knob = knobIndexAt (c); knob >= 0)
    {
        resetKnob (knob);
        repaint();
    }
}

bool BuiltInSynthPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    // Without synthSpaceLock the space bar is consumed here and does nothing. With it, the key
    // goes straight to the enclosing plug-in editor, whose answer is returned; false is left for a
    // panel outside any editor.
    if (! getAppSettings().getBool ("synthSpaceLock"))
        return true;

    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor->keyPressed (key);

    return false;
}

void BuiltInSynthPanel::timerCallback()
{
    // The hover case is what lets a tooltip appear while the pointer rests, since no mouse event
    // arrives when its delay runs out.
    if ((engine != nullptr && engine->getNewestVoiceStage() != 0) || pointer.hoverControl >= 0)
        repaint();
}

} // namespace velmora::ui

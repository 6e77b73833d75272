/*
 * Paints the kit panel's detail area for the current pad and tells the owner when a gesture there
 * has changed the kit. Each repaint reads the pad afresh, draws the sections at fixed coordinates
 * and registers hit regions as it goes, so what can be clicked follows what was last drawn. Other
 * panel code acts on those regions; this class only watches the press, remembers the kit's edit
 * generation, and on release calls onKitChanged once if the generation has moved. On the slice
 * page, or without a kit, it paints nothing.
 */
#include "ui/instruments/KitPadDetail.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/synth/VoiceFilter.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/KitNoteLearn.h"
#include "ui/instruments/KitPadMenus.h"
#include "ui/instruments/KitRouteDrag.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 kitDetailGreen = 0xff22c55e, kitDetailAmber = 0xfffbbf24, kitDetailSky = 0xff38bdf8,
                       kitDetailViolet = 0xffa78bfa, kitDetailRed = 0xfff0a39a, kitDetailGrey = 0xff8a96a8,
                       kitDetailHint = 0xff6f7c8f;

/** The name of a file from a stored path, whatever the path looks like (a document may name a relative one). */
juce::String kitDetailFileName (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path).getFileName();
}

/** A section's box: 0x0affffff over the background, outlined in 0x1affffff. The fill is the opaque colour that
    gives over the background at the box's middle (the background's gradient moves by about one level across a
    box), which saves blending every pixel of the three boxes on each repaint.
*/
void drawKitDetailBox (juce::Graphics& g, const BuiltInKitPanel& panel, juce::Rectangle<float> r)
{
    // The box is in view units while the panel's height is in component pixels, so the centre is
    // multiplied by the view scale before the gradient is looked up.
    const auto scale = panel.getViewScale();
    const auto under = BuiltInKitPanel::backgroundColourAt (r.getCentreY() * scale, (float) panel.getHeight());
    g.setColour (under.overlaidWith (juce::Colour (0x0affffff)));
    g.fillRect (r);
    g.setColour (juce::Colour (0x1affffff));
    g.drawRect (r, 1.0f);
}

/** The graph's level axis: +18 dB at the top of the inner area, -24 dB at its bottom. */
float kitGraphLevelY (float y0, float h, double db)
{
    // Levels outside the axis are held at its edge. The span is 42 dB, so 0 dB falls 18/42, or
    // 3/7, of the way down, which is where drawFilterGraph puts its zero line.
    return y0 + h * (float) (18.0 - juce::jlimit (-24.0, 18.0, db)) / 42.0f;
}

/** The graph's logarithmic frequency axis, 20 Hz at the left of the inner area to 20 kHz at its right. */
float kitGraphFrequencyX (float x0, float w, double hz)
{
    // The axis covers a factor of 1000, so 200 Hz sits a third of the way across. The lower limit
    // on hz keeps the logarithm finite for zero or negative input, but frequencies off the axis
    // aren't clamped and land outside the area.
    return x0 + w * (float) (std::log (juce::jmax (hz, 1.0e-6) / 20.0) / std::log (1000.0));
}
} // namespace

juce::String kitBendStyleName (int style)
{
    static const char* const names[] = { "SMOOTH", "FRETTED", "GLISSANDO" };
    // An out-of-range style shows the nearest name rather than reading past the table.
    return names[juce::jlimit (0, 2, style)];
}

KitPadOutputButton KitPadOutputButton::make (int output, const std::function<bool (int bus)>& isOutputBusActive)
{
    KitPadOutputButton button;
    // Main is never marked off, and without a callback no output is, so the label changes only
    // when the host has answered no.
    button.off = output > 0 && isOutputBusActive != nullptr && ! isOutputBusActive (output);
    button.text = "OUTPUT  " + engine::kitOutputBusName (output) + (button.off ? " (off)" : "")
                  + juce::String::fromUTF8 (" \xe2\x96\xbe");
    return button;
}

juce::String kitPadKeyLine (const engine::KitPad& pad)
{
    // A highest key of 127, the last MIDI note, means no upper limit, so the line ends in "up"
    // instead of naming it.
    if (pad.keyMode == 1)
        return "Plays in tune from " + engine::midiNoteName (pad.note, true)
               + (pad.highestKey > 126 ? juce::String (" up") : " to " + engine::midiNoteName (pad.highestKey, true));

    return "Plays as recorded on " + engine::midiNoteName (pad.note, true);
}

//==============================================================================
KitPadDetail::KitPadDetail (BuiltInKitPanel& owner, const KitNoteLearn* noteLearn)
    : panel (owner)
    , learn (noteLearn)
{
}

void KitPadDetail::paintPage (juce::Graphics& g, KitPanelPage page)
{
    if (page != KitPanelPage::slice && panel.getKit() != nullptr)
        drawPadDetail (g);
}

// Only takes note of what the press may edit and always returns false, so the press goes on to the
// code that handles it. Both flags are cleared first, so a press elsewhere can't inherit a gesture
// whose release never came.
bool KitPadDetail::pressBeforeRegions (const juce::MouseEvent&, juce::Point<float> p)
{
    const auto* kit = panel.getKit();
    gestureActive = false;
    graphGesture = false;

    if (kit == nullptr || panel.getPage() == KitPanelPage::slice || p.x < areaLeft || p.y < areaTop)
        return false;

    // The area's controls whose presses and drags the frame and the pages part edit without telling the owner. The
    // menus, the sound buttons and the waveform view tell it themselves.
    if (const auto* hit = panel.findHitRegion (p))
    {
        const int id = hit->id;
        gestureActive = id == KitRegion::knob || id == KitRegion::selector || id == KitRegion::filterOnOff
                        || id == KitRegion::filterGraph || id == KitRegion::clearSound || id == KitRegion::sourceChip;
        // Keeps the cutoff handle lit while the drag goes outside the graph.
        graphGesture = id == KitRegion::filterGraph;
    }

    // The starting value that release compares with; it is taken before the press is acted on, so
    // a change made by the press itself counts too.
    gestureGeneration = kit->getEditGeneration();

    // The frame and the pages part act on the press itself.
    return false;
}

void KitPadDetail::release (const juce::MouseEvent&, juce::Point<float>)
{
    const bool wasActive = gestureActive;
    gestureActive = false;
    graphGesture = false;

    // Every move published the pads for the sound; the kit changed once, by the whole gesture.
    if (wasActive && panel.getKit() != nullptr && panel.getKit()->getEditGeneration() != gestureGeneration
        && panel.onKitChanged != nullptr)
        panel.onKitChanged();
}

//==============================================================================
void KitPadDetail::drawPadDetail (juce::Graphics& g)
{
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return;

    const int padIndex = juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad());
    const auto& pad = kit->getPad (padIndex);
    const auto accent = panel.getAccentColour();
    const bool loaded = pad.hasSample();
    // Missing means that the pad remembers a file but has no sound; it changes LOAD to LOCATE and
    // turns the file line red. An empty pad without such a file just offers LOAD.
    const bool missing = ! loaded && pad.missingFile.isNotEmpty();
    const auto arrow = juce::String::fromUTF8 (" \xe2\x96\xbe");

    // Name row.
    g.setColour (juce::Colour (pad.colour));
    g.fillRect (388.0f, 53.0f, 16.0f, 16.0f);
    g.setColour (juce::Colour (0x66000000));
    g.drawRect (388.0f, 53.0f, 16.0f, 16.0f, 1.0f);
    panel.addHitRegion ({ 385.0f, 50.0f, 22.0f, 22.0f }, KitRegion::colourSwatch, 0);

    const auto nameFont = uiScaledFont (makeUiFontSemiBold (14.0f));
    // The name takes its measured width plus 6, at most 150, and the file line starts 10 after it.
    // That line's width shrinks by the same amount, so its right edge stays at 708, just left of
    // the NOTE button at 714.
    const auto nameWidth = juce::jmin (nameFont.getStringWidthFloat (pad.name) + 6.0f, 150.0f);
    g.setFont (nameFont);
    g.setColour (juce::Colour (0xffeef1f5));
    g.drawFittedText (pad.name, juce::Rectangle<float> (412.0f, 50.0f, nameWidth, 22.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);
    panel.addHitRegion ({ 412.0f, 50.0f, nameWidth, 22.0f }, KitRegion::padName, 0);

    const bool learning = learn != nullptr && learn->isLearning (padIndex);
    panel.drawPillButton (g, { 714.0f, 50.0f, 102.0f, 22.0f },
                          learning ? juce::String::fromUTF8 ("PLAY A KEY\xe2\x80\xa6")
                                   : "NOTE " + engine::midiNoteName (pad.note, true),
                          accent, learning, KitRegion::padNote, 0);

    if (missing)
        panel.drawPillButton (g, { 820.0f, 50.0f, 72.0f, 22.0f }, juce::String::fromUTF8 ("LOCATE\xe2\x80\xa6"),
                              juce::Colour (kitDetailRed), true, KitRegion::locateSound, 0);
    else
        panel.drawPillButton (g, { 820.0f, 50.0f, 72.0f, 22.0f }, loaded ? "REPLACE" : "LOAD", accent, ! loaded,
                              KitRegion::loadSound, 0);

    panel.drawPillButton (g, { 896.0f, 50.0f, 52.0f, 22.0f }, "CLEAR", juce::Colour (0xff94a3b8), false,
                          KitRegion::clearSound, 0);

    juce::String fileLine = "No sound - drop a file here";
    auto fileColour = juce::Colour (kitDetailGrey);

    if (loaded)
    {
        fileLine = kitDetailFileName (pad.filePath);
    }
    else if (missing)
    {
        fileLine = kitDetailFileName (pad.missingFile) + " not found";
        fileColour = juce::Colour (kitDetailRed);
    }

    g.setFont (uiScaledFont (makeUiFont (11.0f)));
    g.setColour (fileColour);
    g.drawFittedText (fileLine,
                      juce::Rectangle<float> (422.0f + nameWidth, 50.0f, 286.0f - nameWidth, 22.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.75f);

    // The waveform in (388, 90, 560, 110) is painted by the waveform view.

    // SOUND.
    drawSectionHeader (g, 388.0f, 228.0f, 410.0f, "SOUND", juce::Colour (kitDetailGreen));
    const auto output = KitPadOutputButton::make (pad.output, panel.isOutputBusActive);
    panel.drawPillButton (g, { 808.0f, 224.0f, 140.0f, 20.0f }, output.text,
                          output.off ? juce::Colour (0xffe8b04a) : accent, pad.output > 0, KitRegion::padOutput, 0);

    // The knob ids are counted up along the row, so the five KitKnob values from level on must
    // stand in the order of these x positions. The rows starting at atk and glide rely on the same
    // rule, so a value inserted inside one of these runs would shift the knobs after it.
    int knob = (int) KitKnob::level;

    for (const float x : { 416.0f, 470.0f, 524.0f, 578.0f, 632.0f })
        panel.drawKnob (g, x, 242.0f, knob++, juce::Colour (kitDetailGreen));

    // The last argument tells the four selectors apart, 0 to 3 across the sections. The pad's
    // stored number picks the option, so the texts must keep the order of those numbers, as with
    // keyMode, where 1 is "Across keys".
    panel.drawSegmentedSelector (g, { 688.0f, 242.0f, 260.0f, 36.0f }, "PLAY",
                                 { "One-shot", "Gate", "Loop", "Ping-pong" }, pad.playMode, 0);
    panel.drawSegmentedSelector (g, { 688.0f, 284.0f, 260.0f, 36.0f }, "CHOKE GROUP", { "Off", "1", "2", "3", "4" },
                                 pad.chokeGroup, 1);

    // ENVELOPE.
    drawKitDetailBox (g, panel, { 388.0f, 330.0f, 274.0f, 112.0f });
    drawSectionHeader (g, 396.0f, 336.0f, 258.0f, "ENVELOPE", juce::Colour (kitDetailAmber));
    knob = (int) KitKnob::atk;

    for (const float x : { 418.0f, 468.0f, 518.0f, 568.0f, 618.0f })
        panel.drawKnob (g, x, 356.0f, knob++, juce::Colour (kitDetailSky));

    // FILTER.
    const auto violet = juce::Colour (kitDetailViolet);
    drawKitDetailBox (g, panel, { 674.0f, 330.0f, 274.0f, 112.0f });
    drawSectionHeader (g, 682.0f, 336.0f, 136.0f, "FILTER", violet);
    panel.drawPillButton (g, { 902.0f, 334.0f, 40.0f, 18.0f }, pad.filterOn ? "ON" : "OFF", violet, pad.filterOn,
                          KitRegion::filterOnOff, 0);
    panel.drawPillButton (g, { 828.0f, 334.0f, 70.0f, 18.0f }, KitPadMenus::filterTypeName (pad.filterType) + arrow,
                          violet, false, KitRegion::filterType, 0);
    drawFilterGraph (g, { 684.0f, 358.0f, 156.0f, 76.0f });
    panel.drawKnob (g, 870.0f, 356.0f, (int) KitKnob::cutoff, violet);
    panel.drawKnob (g, 920.0f, 356.0f, (int) KitKnob::reso, violet);

    // PITCH + MPE.
    drawKitDetailBox (g, panel, { 388.0f, 456.0f, 560.0f, 138.0f });
    drawSectionHeader (g, 396.0f, 462.0f, 544.0f, "PITCH + MPE", accent);
    panel.drawSegmentedSelector (g, { 400.0f, 480.0f, 168.0f, 34.0f }, "KEYS", { "One note", "Across keys" },
                                 pad.keyMode, 2);
    panel.drawPillButton (g, { 576.0f, 494.0f, 96.0f, 20.0f },
                          (pad.followBend ? "BEND " + kitBendStyleName (pad.bendStyle) : juce::String ("FIXED PITCH"))
                              + arrow,
                          accent, pad.followBend, KitRegion::bendButton, 0);
    drawModulationStrip (g, { 678.0f, 480.0f, 258.0f, 34.0f });
    panel.drawSegmentedSelector (g, { 400.0f, 526.0f, 168.0f, 34.0f }, "VOICES", { "Poly", "Mono", "Legato" },
                                 pad.voiceMode, 3);
    knob = (int) KitKnob::glide;

    for (const float x : { 602.0f, 658.0f, 714.0f, 770.0f })
        panel.drawKnob (g, x, 520.0f, knob++, accent);

    const bool acrossKeys = pad.keyMode == 1;
    // A negative rootNote means none was set, and the pad's own note is shown as the root. With
    // one note per pad the root is just a dash.
    panel.drawPillButton (g, { 832.0f, 530.0f, 104.0f, 20.0f },
                          (acrossKeys
                               ? "ROOT " + engine::midiNoteName (pad.rootNote < 0 ? pad.note : pad.rootNote, true)
                               : juce::String ("ROOT -"))
                              + arrow,
                          accent, false, KitRegion::rootButton, 0);

    g.setFont (uiScaledFont (makeUiFont (9.5f)));
    g.setColour (juce::Colour (kitDetailHint));
    g.drawFittedText (kitPadKeyLine (pad), juce::Rectangle<int> (832, 554, 104, 30), juce::Justification::topLeft, 2,
                      0.75f);
}

void KitPadDetail::drawFilterGraph (juce::Graphics& g, juce::Rectangle<float> r)
{
    auto* kit = panel.getKit();
    // The bounds are handed over and the handle is emptied before anything else, so with the
    // filter off or no kit, no rectangle from an earlier paint remains.
    panel.setFilterGraphBounds (r);
    cutoffHandle = {};

    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRect (r);
    g.setColour (juce::Colour (0xff2c3750));
    g.drawRect (r, 1.0f);

    if (kit != nullptr)
    {
        const auto& pad = panel.currentPadRecord();
        const bool on = pad.filterOn;
        const float x0 = r.getX() + 2.0f, y0 = r.getY() + 2.0f;
        const float w = juce::jmax (r.getWidth() - 4.0f, 0.0f), h = juce::jmax (r.getHeight() - 4.0f, 0.0f);
        // With the filter off the response is a flat 0 dB, so the curve becomes a dim line in the
        // place of the zero line.
        const auto responseAt = [&] (double hz)
        { return on ? engine::filterResponseDb (pad.filterType, pad.cutoff, pad.resonance, hz, 48000.0) : 0.0; };

        if (h > 0.0f)
        {
            g.setColour (juce::Colour (0x12ffffff));

            for (const double hz : { 100.0, 1000.0, 10000.0 })
                g.fillRect (std::floor (kitGraphFrequencyX (x0, w, hz)), y0, 1.0f, h);
        }

        g.setColour (juce::Colour (0x22ffffff));
        g.fillRect (x0, std::floor (y0 + 3.0f * h / 7.0f), w, 1.0f);

        // One segment per unit of width and at least two: the 156-wide graph has an inner width of
        // 152, so 153 points. Each step multiplies the frequency by the same factor, which spaces
        // the points evenly on the logarithmic axis; halfway, at i = 76, hz is 20 times the root
        // of 1000, about 632.
        const int n = juce::jmax ((int) w, 2);
        juce::Path curve;

        for (int i = 0; i <= n; ++i)
        {
            const double hz = 20.0 * std::pow (1000.0, (double) i / (double) n);
            const juce::Point<float> point (x0 + (float) i * w / (float) n, kitGraphLevelY (y0, h, responseAt (hz)));

            if (i == 0)
                curve.startNewSubPath (point);
            else
                curve.lineTo (point);
        }

        // The fill is a copy of the curve closed along the bottom edge; the curve itself stays
        // open so that the outline isn't drawn down the sides.
        auto area = curve;
        area.lineTo (x0 + w, y0 + h);
        area.lineTo (x0, y0 + h);
        area.closeSubPath();

        const auto violet = juce::Colour (kitDetailViolet);
        g.setColour (violet.withAlpha (on ? 0.14f : 0.05f));
        g.fillPath (area);
        g.setColour (violet.withAlpha (on ? 0.95f : 0.3f));
        g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved));

        if (on)
        {
            // The handle uses the same axis functions and response as the curve, so it sits on the
            // line at the cutoff.
            const juce::Point<float> centre (kitGraphFrequencyX (x0, w, pad.cutoff),
                                             kitGraphLevelY (y0, h, responseAt (pad.cutoff)));
            cutoffHandle = juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre);
            g.setColour (graphGesture || r.contains (panel.getMousePos()) ? juce::Colours::white : violet);
            g.fillRect (cutoffHandle);
        }
        else
        {
            g.setFont (uiScaledFont (makeLabelFontSemiBold (8.5f)));
            g.setColour (juce::Colour (kitDetailHint));
            g.drawText ("OFF - drag to switch on", juce::Rectangle<float> (x0, y0, w, h).toNearestInt(),
                        juce::Justification::centred, false);
        }
    }

    // Registered even with the filter off, because the text invites a drag on the graph to switch
    // it on.
    panel.addHitRegion (r, KitRegion::filterGraph, 0);
}

void KitPadDetail::drawModulationStrip (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setFont (uiScaledFont (makeLabelFontSemiBold (8.5f)));
    g.setColour (juce::Colour (0xff8496ad));
    g.drawText (juce::String::fromUTF8 ("MODULATE \xe2\x80\x94 drag onto a knob"), r.withHeight (12.0f),
                juce::Justification::centredLeft, false);

    // Four chips and three gaps of 6 fill the width: at 258 that is (258 - 18) / 4 = 60 each, with
    // a new chip every 66.
    const float chipWidth = (r.getWidth() - 18.0f) * 0.25f;
    const float top = r.getY() + 14.0f;
    const float height = juce::jmax (0.0f, r.getBottom() - top);
    const auto chipFont = uiScaledFont (makeLabelFontSemiBold (9.5f));
    const auto mouse = panel.getMousePos();

    for (int i = 0; i < 4; ++i)
    {
        const juce::Rectangle<float> chip (r.getX() + (float) i * (chipWidth + 6.0f), top, chipWidth, height);
        const auto colour = kitModSourceColour (i);
        const auto shape = makeChamferedRectPath (chip, 4.0f);
        const bool lit = chip.contains (mouse) || panel.getSourceDrag() == i;

        g.setColour (colour.withAlpha (lit ? 0.30f : 0.16f));
        g.fillPath (shape);
        g.setColour (colour.withAlpha ((juce::uint8) 217));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setFont (chipFont);
        g.setColour (juce::Colours::white);
        g.drawText (KitRouteDrag::sourceChipName (i), chip, juce::Justification::centred, false);

        // The chip's index goes with the region; it is the same number that kitModSourceColour,
        // sourceChipName and getSourceDrag use, so their orders must agree.
        panel.addHitRegion (chip, KitRegion::sourceChip, i);
    }
}

} // namespace velmora::ui

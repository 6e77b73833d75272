/*
 * Draws the page that turns the active scan layer into notes, its footer and the strip that picks
 * what is heard, and answers the presses on them. Painting moves the cursor c.y down the page and
 * writes each control's rectangle into scanPanelHits; the press handlers test those rectangles, so
 * they act on what was last painted. Conversion choices are kept in RollScan and most changes are
 * announced to it through onExtractSliderChanged, after the new value is stored. What is heard is
 * kept in the analyser's atomics and the shared audio-only flag instead.
 */
#include "ui/roll/scan/RollScanPanel.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/scan/ScanPanelControls.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

// The scan panel's CONVERT page, its footer and the hear strip under both pages.

namespace velmora::ui
{

namespace
{
using juce::Colour;
using juce::Rectangle;

// The order is the preset index: pill i fills sound[i], and a press on it passes i to
// applySoundPreset.
const juce::StringArray soundPills { "VOICE", "BASS", "LEAD", "ALL", "POLYPHONIC" };
} // namespace

// Rows are laid out from the top down, each starting where c.y was left. In heatmap mode the pitch
// tracker's rows are skipped, so their rectangles stay as the paint's reset left them.
void RollScanPanel::drawConvertPage (ScanPanelControls& c)
{
    auto& g = c.g;
    const float s = c.s;
    const bool heatMap = scan.extractMethod == 1;
    const bool poly = scan.polyphonic;
    const auto* layer = activeLayer();

    // Where the conversion reads from
    juce::String from = "From  " + (layer != nullptr ? layer->name : juce::String ("-")) + "  -  ";
    double start = 0.0, end = 0.0;
    // The selection is asked for only with the pitch tracker; the heatmap method reads "whole
    // layer" even while a time selection exists.
    if (! heatMap && scan.getTimeSelection (start, end))
    {
        const int n = context.snapping.getTimeSigNumerator(), d = context.snapping.getTimeSigDenominator();
        from << "selection " << formatBarBeat (start, n, d) << " - " << formatBarBeat (end, n, d);
    }
    else
    {
        from << "whole layer";
    }
    g.setFont (makeUiFont (10.5f * s));
    g.setColour (Colour (0xFF94A3B8));
    g.drawText (from, Rectangle<float> (c.x, c.y, c.w, 16.0f * s), juce::Justification::centredLeft, true);
    c.y += 20.0f * s;

    // One index ties together the row, its value in extractSliders and its rectangle in sliders;
    // pressConvert uses the same index for the held slider.
    const auto slider = [&] (int i)
    { drawFineTuneRow (c, i, scan.extractSliders[(size_t) i], poly, &scanPanelHits.sliders[(size_t) i]); };

    if (! heatMap)
    {
        drawPillRow (c, "Sound", soundPills, scan.soundPreset,
                     { &scanPanelHits.sound[0], &scanPanelHits.sound[1], &scanPanelHits.sound[2],
                       &scanPanelHits.sound[3], &scanPanelHits.sound[4] });
        // Sliders 0, 4 and 7 stay in view, while 1, 2, 3, 5 and 6 wait under Fine-tune; those are
        // the "5 more" of the expander's label, and together they cover all eight.
        for (int i : { 0, 4, 7 })
            slider (i);
    }

    // Drawn for both methods, because the Method row lies inside it and is this page's way back
    // from the heatmap.
    drawExpanderRow (c, "Fine-tune", fineTuneOpen, scan.soundPreset == -1 || heatMap,
                     fineTuneOpen ? juce::String() : juce::String ("5 more + method"), &scanPanelHits.fineTune);

    if (fineTuneOpen)
    {
        if (! heatMap)
        {
            drawSectionHeader (c, "NOTE FINDING");
            for (int i : { 1, 2, 3 })
                slider (i);

            if (poly)
            {
                drawToggleRow (c, "Vibrato from the audio", scan.vibratoFromAudio, &scanPanelHits.vibratoFromAudio);
                drawToggleRow (c, "Slides from the audio", scan.slidesFromAudio, &scanPanelHits.slidesFromAudio);
            }

            drawSectionHeader (c, "SHAPING");
            drawToggleRow (c, "Keep tuning (cents off the grid)", scan.keepTuning, &scanPanelHits.keepTuning);
            drawToggleRow (c, "Vibrato as an LFO (editable)", scan.vibratoAsLfo, &scanPanelHits.vibratoAsLfo);
            for (int i : { 5, 6 })
                slider (i);
            const bool hasKey = context.keyScale.isKeyChosen();
            drawToggleRow (c, hasKey ? "Snap to the key" : "Snap to the key (set a key first)", scan.snapToKey,
                           &scanPanelHits.snapToKey);
        }

        // The clamp lights one of the two pills even if the stored method is outside 0..1.
        drawPillRow (c, "Method", { "PITCH TRACKER", "HEATMAP (OLD)" }, juce::jlimit (0, 1, scan.extractMethod),
                     { &scanPanelHits.method[0], &scanPanelHits.method[1] });
    }

    // The hint
    juce::String hint;
    // The heatmap has just a running and an idle text. The pitch tracker shows RollScan's status
    // text when there is one and falls back to the general hint.
    if (heatMap)
        hint = scan.isExtractRunning() ? "Heatmap: converting..."
                                       : "Heatmap (old): inserts straight into the scrivet (undo to revert).";
    else
        hint = scan.getExtractStatusText().isNotEmpty()
                   ? scan.getExtractStatusText()
                   : juce::String ("Convert the active layer; the notes preview on the roll.");
    g.setFont (makeUiFont (10.5f * s));
    g.setColour (Colour (0xFFB4C0D0));
    g.drawFittedText (hint, Rectangle<float> (c.x, c.y, c.w, 28.0f * s).toNearestInt(),
                      juce::Justification::centredLeft, 2, 0.9f);
    c.y += 30.0f * s;

    const auto& warnings = scan.getPreviewWarnings();
    if (! warnings.empty())
    {
        const int count = (int) warnings.size();
        g.setColour (Colour (0xFFF59E0B));
        // Only the first warning is spelled out after the count: three warnings give "3 warnings:
        // " and the text of the first.
        g.drawText (juce::String (count) + " warning" + (count > 1 ? "s: " : ": ") + juce::String (warnings.front()),
                    Rectangle<float> (c.x, c.y, c.w, 16.0f * s), juce::Justification::centredLeft, true);
        c.y += 16.0f * s;
    }
}

// One rectangle, convert, serves as Convert, cancel and Accept in turn. The conditions that choose
// its label must agree with those in pressConvert, or the button would do something other than
// what it says.
void RollScanPanel::drawConvertFooter (ScanPanelControls& c, juce::Rectangle<float> footer)
{
    const float s = c.s;
    // The 16 px margins and the 32 px taken off the width are the same inset: at scale 1 a 300 px
    // footer gives a centred row of 268 by 28.
    const auto row = footer.reduced (16.0f * s, 0.0f).withSizeKeepingCentre (footer.getWidth() - 32.0f * s, 28.0f * s);
    const auto a = analyser();
    const bool hasSnapshot = a != nullptr && a->getSnapshot() != nullptr;
    const bool running = scan.isExtractRunning();

    if (scan.extractMethod == 1)
    {
        // The heatmap has no preview to throw away, so one button takes the whole row, and
        // returning here leaves the discard rectangle unset.
        drawFooterButton (c, row, running ? "Converting...  (click to cancel)" : "Convert (heatmap)", hasSnapshot, true,
                          &scanPanelHits.convert);
        return;
    }

    const int previews = (int) scan.getPreviewNotes().size();
    // A 268 px row at scale 1 splits into 166.16 px on the left, a 6 px gap and 95.84 px on the
    // right.
    const auto left = row.withWidth (row.getWidth() * 0.62f);
    const auto right = row.withTrimmedLeft (left.getWidth() + 6.0f * s);

    // A running conversion wins over existing previews, so the button offers cancel until the run
    // ends. It counts as available while running even without a snapshot.
    if (previews == 0 || running)
        drawFooterButton (c, left, running ? "Converting...  (cancel)" : "Convert", hasSnapshot || running, true,
                          &scanPanelHits.convert);
    else
        drawFooterButton (c, left, "Accept " + juce::String (previews) + " notes", true, true, &scanPanelHits.convert);

    drawFooterButton (c, right, "Discard", previews > 0 || running, false, &scanPanelHits.discard);
}

// The label and the three pills are placed from the left and TRACE from the right; the level
// slider takes the space between them.
void RollScanPanel::drawHearStrip (ScanPanelControls& c, juce::Rectangle<float> strip)
{
    auto& g = c.g;
    const float s = c.s;
    scanPanelHits.hearStrip = strip;
    g.setColour (Colour (0x0AFFFFFF));
    g.fillRect (strip.withTrimmedTop (1.0f).reduced (1.0f, 0.0f));

    g.setFont (makeLabelFontSemiBold (9.0f * s));
    g.setColour (Colour (0xFF8291A6));
    const float left = strip.getX() + 16.0f * s;
    g.drawText ("HEAR", Rectangle<float> (left, strip.getY(), 32.0f * s, strip.getHeight()),
                juce::Justification::centredLeft, false);

    const int lit = litHear();
    const auto pillFont = makeUiFontSemiBold (10.5f * s);
    float x = left + 34.0f * s;
    const float top = strip.getCentreY() - 9.5f * s;
    Rectangle<float>* slots[] = { &scanPanelHits.hearAudio, &scanPanelHits.hearSynth, &scanPanelHits.hearBoth };
    const char* names[] = { "AUDIO", "SYNTH", "BOTH" };
    for (int i = 0; i < 3; ++i)
    {
        const float width = pillFont.getStringWidthFloat (names[i]) + 14.0f * s;
        drawPillButton (c, { x, top, width, 19.0f * s }, names[i], lit == i, slots[i]);
        x += width + 3.0f * s;
    }

    const float traceWidth = pillFont.getStringWidthFloat ("TRACE") + 14.0f * s;
    // Set before the button is drawn because the level track's width below is measured back from
    // this rectangle's left edge.
    scanPanelHits.trace = { strip.getRight() - 16.0f * s - traceWidth, top, traceWidth, 19.0f * s };
    drawPillButton (c, scanPanelHits.trace, "TRACE", trace.traceOn, &scanPanelHits.trace);

    // The level of the layer's audio
    const auto a = analyser();
    const bool plays = a != nullptr && a->playbackEnabled.load();
    // Clamped for display only: a gain of 1.5 draws a full track and the stored gain is left
    // alone.
    const float level = a != nullptr ? juce::jlimit (0.0f, 1.0f, a->playbackGain.load()) : 0.0f;
    const float trackLeft = x + 6.0f * s;
    // At least 20 px at scale 1, so a narrow strip can't give the track a zero or negative width.
    const float trackWidth = std::max (20.0f * s, scanPanelHits.trace.getX() - 10.0f * s - trackLeft);
    const Rectangle<float> track (trackLeft, strip.getCentreY() - 2.0f * s, trackWidth, 4.0f * s);
    // The pressable area is taller than the 4 px track: 7 px more above and below make it 18 px at
    // scale 1.
    scanPanelHits.level = track.expanded (0.0f, 7.0f * s);
    g.setColour (Colour (plays ? 0x33FFFFFFu : 0x14FFFFFFu));
    g.fillRoundedRectangle (track, 2.0f * s);
    g.setColour (plays ? c.accent : c.accent.withAlpha (0.35f));
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * level), 2.0f * s);
    g.setColour (plays ? juce::Colours::white : Colour (0xFF8B99AD));
    g.fillRoundedRectangle (Rectangle<float> (7.0f * s, 12.0f * s)
                                .withCentre ({ track.getX() + track.getWidth() * level, track.getCentreY() }),
                            2.0f * s);
}

// Playback is tested first, so without an analyser or with playback off SYNTH is lit whatever the
// audio-only flag says. With playback on, a set flag means AUDIO, and a clear or null flag means
// BOTH.
int RollScanPanel::litHear() const
{
    const auto a = analyser();
    if (a == nullptr || ! a->playbackEnabled.load())
        return 1;

    return scanAudioOnly != nullptr && scanAudioOnly->load() ? 0 : 2;
}

// Writes the pair that litHear reads back: AUDIO is playback on with the flag set, SYNTH is
// playback off with it clear, BOTH is playback on with it clear.
void RollScanPanel::chooseHear (int choice)
{
    if (const auto a = analyser())
        a->playbackEnabled.store (choice != 1);

    if (scanAudioOnly != nullptr)
        scanAudioOnly->store (choice == 0);

    repaint();
}

void RollScanPanel::chooseSoundPreset (int index) { scan.applySoundPreset (index); }

void RollScanPanel::setFineTune (int index, float value)
{
    if (index < 0 || index > 7)
        return;

    auto& slider = scan.extractSliders[(size_t) index];
    const float v = juce::jlimit (0.0f, 1.0f, value);
    // During a slider drag, a move of 0.0001 or less is dropped, so a pointer resting at one end
    // doesn't announce the same value again and again. Outside a drag an equal value still goes
    // through.
    if (held.kind == DragKind::fineTune && std::abs (v - slider) <= 0.0001f)
        return;

    // -1 is no pill's index: a value set by hand no longer counts as one of the presets.
    scan.soundPreset = -1;
    slider = v;
    scan.onExtractSliderChanged (index);
}

bool RollScanPanel::pressHear (juce::Point<float> p)
{
    if (scanPanelHit (scanPanelHits.hearAudio, p))
        chooseHear (0);
    else if (scanPanelHit (scanPanelHits.hearSynth, p))
        chooseHear (1);
    else if (scanPanelHit (scanPanelHits.hearBoth, p))
        chooseHear (2);
    else if (scanPanelHit (scanPanelHits.trace, p))
        trace.traceOn = ! trace.traceOn;
    else if (scanPanelHit (scanPanelHits.level, p))
    {
        // The kind is set before drag is called, so the press itself already moves the level to
        // the pointer.
        held.kind = DragKind::level;
        drag (p);
        return true;
    }
    else
        return false;

    repaint();
    return true;
}

bool RollScanPanel::pressConvert (juce::Point<float> p)
{
    if (scanPanelHit (scanPanelHits.convert, p))
    {
        // Accept needs the pitch tracker, some preview notes and no run in progress; in every
        // other case the same button starts or cancels a conversion.
        if (scan.extractMethod != 1 && ! scan.getPreviewNotes().empty() && ! scan.isExtractRunning())
            scan.acceptExtractPreview();
        else
            scan.startOrCancelExtraction (false);
        repaint();
        return true;
    }

    if (scanPanelHit (scanPanelHits.discard, p))
    {
        scan.discardExtraction();
        repaint();
        return true;
    }

    // The footer buttons are tested above and are not bound by this check. The page's rows answer
    // only inside the body, so a part of a row that reaches past it can't be pressed.
    if (! scanPanelHit (scanPanelHits.body, p) || getAppSettings().getInt ("scanPanelTab") != 4)
        return false;

    for (int i = 0; i < 5; ++i)
    {
        if (scanPanelHit (scanPanelHits.sound[(size_t) i], p))
        {
            chooseSoundPreset (i);
            return true;
        }
    }

    for (int i = 0; i < 8; ++i)
    {
        if (scanPanelHit (scanPanelHits.sliders[(size_t) i], p))
        {
            held.kind = DragKind::fineTune;
            held.index = i;
            const auto& r = scanPanelHits.sliders[(size_t) i];
            scan.soundPreset = -1;
            // The value jumps to the pointer: on a row from x 100 with width 200, a press at 150
            // gives 0.25. It is stored directly because setFineTune, with the drag already held,
            // would ignore a press that leaves the value unchanged.
            scan.extractSliders[(size_t) i] = juce::jlimit (0.0f, 1.0f, (p.x - r.getX()) / r.getWidth());
            scan.onExtractSliderChanged (i);
            return true;
        }
    }

    if (scanPanelHit (scanPanelHits.keepTuning, p))
    {
        // Unlike the other switches here, this one also drops the chosen preset. The switches have
        // no slider index of their own, so they announce their change under index 4 or 0.
        scan.keepTuning = ! scan.keepTuning;
        scan.soundPreset = -1;
        scan.onExtractSliderChanged (4);
    }
    else if (scanPanelHit (scanPanelHits.vibratoAsLfo, p))
    {
        scan.vibratoAsLfo = ! scan.vibratoAsLfo;
        scan.onExtractSliderChanged (4);
    }
    else if (scanPanelHit (scanPanelHits.vibratoFromAudio, p) || scanPanelHit (scanPanelHits.slidesFromAudio, p))
    {
        auto& flag = scanPanelHit (scanPanelHits.vibratoFromAudio, p) ? scan.vibratoFromAudio : scan.slidesFromAudio;
        flag = ! flag;
        scan.onExtractSliderChanged (0);
    }
    else if (scanPanelHit (scanPanelHits.snapToKey, p))
    {
        scan.snapToKey = ! scan.snapToKey;
        // The switch stays on without a key; the message only tells the user what is still needed.
        if (scan.snapToKey && ! context.keyScale.isKeyChosen())
            context.services.showStatusMessage ("Snap to the key needs a key: set one in the key / scale menu", 3000);
        scan.onExtractSliderChanged (4);
    }
    else if (scanPanelHit (scanPanelHits.fineTune, p))
    {
        fineTuneOpen = ! fineTuneOpen;
    }
    else if (scanPanelHit (scanPanelHits.method[0], p) || scanPanelHit (scanPanelHits.method[1], p))
    {
        // Only the choice is stored and repainted here; no conversion is started or cancelled by
        // changing the method.
        scan.extractMethod = scanPanelHit (scanPanelHits.method[1], p) ? 1 : 0;
    }
    else
    {
        return false;
    }

    repaint();
    return true;
}

} // namespace velmora::ui

/*
 * Works out which control of the panel lies under the pointer and turns the answer into a hint
 * line, a help card, a cursor and a lit tab. One lookup, controlHelpAt, tests the rectangles in
 * scanPanelHits in a fixed order and gives back a help text together with the rectangle it belongs
 * to. isOverControl reduces that to yes or no, while hover hands it on to RollHover and the canvas
 * cursor. Nothing here measures the layout, so scanPanelHits has to match what the panel currently
 * draws. A locked panel, a point off the card and a point between controls all give the same null
 * result.
 */
#include "ui/roll/scan/RollScanPanel.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/ScanPanelControls.h"

#include <iterator>
#include <tuple>

// The scan panel's hover: the pointing hand over its controls, each control's one-line hint and its help card
// (the roll's delayed card), and the hovered tab's look. Every text lives in one table, so a control that is
// drawn and pressable always explains itself.

namespace velmora::ui
{

namespace
{
using juce::Rectangle;

/** The gap between the panel and the card drawn under it (logical pixels: the editor's transform scales the roll). */
constexpr float cardGap = 6.0f;

// The places of the help table below, in its order
enum ScanHelpIndex
{
    // The values count up from 0 and are used directly as row numbers of scanPanelHelpTexts, so a
    // new control needs its name here and its text there at the same position. A name added in the
    // middle moves the ones after it down by one row.
    helpClear,
    helpCompare,
    helpFft,
    helpViewTab,
    helpConvertTab,
    helpVisibility,
    helpSwatch,
    helpName,
    helpSolo,
    helpSettings,
    helpAudioTempo,
    helpStretch,
    helpStartOffset,
    helpSnapStart,
    helpShift,
    helpTune,
    helpOpacity,
    helpChannel0,
    helpChannel1,
    helpChannel2,
    helpMoveUp,
    helpMoveDown,
    helpRemove,
    helpPitchLines,
    helpSpectrum,
    helpBehind,
    helpAbove,
    helpDimNotes,
    helpTraceSmoothing,
    helpTraceQuantize,
    helpLookExpander,
    helpEachMoment,
    helpWholeFile,
    helpHideBelow,
    helpBrightness,
    helpLevelCurve,
    helpLevelCurveWholeFile,
    helpColourStrip,
    helpSimple,
    helpCustom,
    helpRangeChip,
    helpLineExpander,
    helpLineReset,
    helpLineBlur,
    helpNoise,
    helpLineSmoothing,
    helpSound0,
    // The sound buttons have one name for five rows: helpSound0 is 46, the sounds take 46 to 50 as
    // helpSound0 + 0 to + 4, and Fine-tune follows at 51. A sixth sound needs this 5 raised along
    // with its row in the table.
    helpFineTune = helpSound0 + 5,
    helpKeepTuning,
    helpVibratoAsLfo,
    helpVibratoFromAudio,
    helpSlidesFromAudio,
    helpSnapToKey,
    helpMethod0,
    // The same scheme for the two conversion methods: helpMethod0 is 57, the second method is 58,
    // and Convert continues at 59.
    helpConvert = helpMethod0 + 2,
    helpAccept,
    helpDiscard,
    helpHearAudio,
    helpHearSynth,
    helpHearBoth,
    helpLevel,
    helpTrace,
    // Has to stay last: it is no control but the number of rows, 67, which sizes the check on the
    // table and the clamp on the index.
    scanHelpCount
};

/** A control that explains itself by its card alone: the hint line is the card's title and body. */
ScanPanelControlHelp card (const char* title, const char* body, const char* tip)
{
    // The first part is made a juce::String so that + joins text; two plain character pointers
    // could not be added. Trace, for example, gets the hint "Trace  |  Pitch-point drags snap onto
    // the scan's lines.", so the hint line already tells the whole card except its tip.
    return { juce::String (title) + "  |  " + body, title, body, tip };
}

/** A control with a hint line of its own and a card without a tip line. */
ScanPanelControlHelp hinted (const char* hint, const char* title, const char* body)
{
    // The fields go in the order hint, title, body, tip; the empty last one leaves the card
    // without a tip line.
    return { hint, title, body, {} };
}

// Gives a reference into a table that lives until the program ends, so callers may keep a pointer
// to the row and need not copy the texts.
const ScanPanelControlHelp& scanPanelHelp (int index)
{
    // Built once, on the first call, and fixed from then on. A text that depends on the state of
    // the scan therefore needs a row for each case, with the caller choosing between them: the
    // level curve has two rows, and Convert and Accept are separate ones. The rows follow
    // ScanHelpIndex exactly.
    static const ScanPanelControlHelp scanPanelHelpTexts[] = {
        // Header and tabs
        card ("Clear scan",
              "Removes every scan layer and its audio (asks once). The notes in the scrivet are untouched.",
              "TIP: One layer goes with Remove in its settings."),
        card ("Compare layers", "Flips the top two scan layers and follows the newly visible one.",
              "TIP: Shows with two or more layers."),
        card ("FFT size",
              "The analysis window: longer resolves pitch, shorter resolves time; BLEND merges several (re-scans).",
              "TIP: 2048 is the default; 4096 for bass, 512 for fast runs."),
        card ("View",
              "The scanned files and how they're drawn. Each file's tempo, offset, tuning, channel and detail open "
              "from its row's menu.",
              "TIP: Up to 8 layers; Compare flips the top two."),
        card ("Convert",
              "Audio to notes: pick a sound, convert the active layer, preview on the roll, accept in one step.",
              "TIP: Sliders update the preview live."),
        // Layer rows
        hinted ("Show or hide this layer", "Layer visibility",
                "A hidden layer stays in the list but is not drawn or heard."),
        hinted ("Layer colours: click to select, right-click for colour maps and custom gradients", "Layer colour",
                "Right-click for the colour maps, the custom gradient and its stop colours."),
        hinted ("Click to make this the active layer", "Layer",
                "The active layer is the one the settings below change."),
        hinted ("Solo: show only this layer", "Solo", "While a layer is soloed only soloed layers are drawn."),
        hinted ("Open this layer's settings", "Layer settings",
                "Tempo, start offset, octave shift, tuning and channel."),
        // Layer settings
        card ("Audio tempo", "The file's own tempo (BPM). Empty or 0 follows the project.",
              "TIP: Needed for Stretch to project tempo."),
        card ("Stretch to project tempo",
              "Fits this layer to the project tempo from its audio tempo: the picture is re-placed and the monitor "
              "audio is time-stretched (pitch kept). Follows tempo changes.",
              "TIP: Per layer."),
        card ("Start offset", "Where the file starts, in beats.", "TIP: Or drag the tab on the scan's start."),
        card ("Snap start to grid", "The tab at the scan's start snaps to the grid while you drag it.",
              "TIP: Hold Alt for the finer step."),
        card ("Shift display", "Shifts the picture by octaves - playback and your notes are untouched.",
              "TIP: Use it when a bass scan reads an octave off."),
        card ("A4 tuning", "The reference pitch the file was played at (re-scans).",
              "TIP: 440 Hz unless the recording is detuned."),
        hinted ("Opacity of the active layer: drag", "Layer opacity", "How strongly the layer is drawn over the roll."),
        card ("Channel: mono", "Scans both channels mixed (re-scans).", "TIP: Left / Right isolate a side."),
        card ("Channel: left", "Scans the left channel only (re-scans).", "TIP: For stereo-split recordings."),
        card ("Channel: right", "Scans the right channel only (re-scans).", "TIP: For stereo-split recordings."),
        hinted ("Move this layer up the list", "Move up", "Layers higher in the list are drawn first."),
        hinted ("Move this layer down the list", "Move down", "Layers lower in the list are drawn over the others."),
        hinted ("Remove this layer", "Remove layer", "Removes the layer and any conversion preview made from it."),
        // Display
        card ("Show as pitch lines", "Draws the scan's peaks as thin lines at their exact pitch, sharp at any zoom.",
              "TIP: Best for reading melodies and bends."),
        card ("Show as spectrum", "Draws the full spectrum image - every partial and the noise.",
              "TIP: Look & colours shapes how it reads."),
        card ("Draw scan behind notes", "The scan draws under your notes.", "TIP: Roll-wide view setting."),
        card ("Draw scan above notes", "The scan draws over your notes, for tracing against dense material.",
              "TIP: Roll-wide view setting."),
        card ("Dim unselected notes",
              "Unselected notes recede while a scan is loaded. Visual only - nothing is ghosted or muted.",
              "TIP: Select a note to bring it forward."),
        hinted ("Trace smoothing: drag", "Trace smoothing", "How much the traced pitch line is smoothed."),
        hinted ("Trace quantize: drag", "Trace quantize", "How strongly traced notes snap to the grid."),
        // Look & colours
        card ("Look & colours",
              "Loudness reference, Hide below, Brightness, the level curve and colours, and line blur / noise / "
              "smoothing.",
              "TIP: CHANGED means something is off its default."),
        hinted ("Loudness from each moment: every column at full range", "Each moment",
                "Each moment is scaled on its own, so quiet passages show as clearly as loud ones."),
        hinted ("Loudness from the whole file: one range for all", "Whole file",
                "The whole file shares one range, so quiet passages stay dark."),
        hinted ("Hide below: drag to hide quiet sound", "Hide below", "Sound quieter than this level is not drawn."),
        hinted ("Brightness: drag", "Brightness", "Lifts the quiet parts of the scan."),
        card ("Level curve",
              "x = dB below the moment's peak, y = how strongly it draws, painted in the layer's colours.",
              "TIP: Click to add a point, drag one out of the box to remove it."),
        card ("Level curve",
              "x = dB below the layer's loudest, y = how strongly it draws, painted in the layer's colours.",
              "TIP: Click to add a point, drag one out of the box to remove it."),
        card ("Colour strip",
              "The gradient along the level axis. Click a stop to pick its colour, drag to move it, right-click to "
              "remove; click the strip to add one.",
              "TIP: The first click keeps the preset's colours."),
        card ("Simple curve", "Hide below and Brightness shape the curve.",
              "TIP: This is the way back from a custom curve."),
        card ("Custom curve", "Edit the curve by its points; the sliders hide.",
              "TIP: Starts from the current slider curve, nothing changes until you drag."),
        card ("Pitch range shown", "Clips what the layer shows on the keyboard. Display only - not a conversion band.",
              "TIP: Full range = 0 / 0."),
        card ("Line blur, noise, smoothing", "Representation controls a level curve cannot express.",
              "TIP: RESET puts them back."),
        card ("Reset", "Puts line blur, noise suppression, line smoothing and the hidden knee back to their defaults.",
              "TIP: Only these four change."),
        hinted ("Line blur: drag", "Line blur", "Blurs the found lines across neighbouring pitches."),
        hinted ("Noise suppression: drag", "Noise suppression", "Removes the hiss between the lines."),
        hinted ("Line smoothing: drag", "Line smoothing", "Joins the lines over neighbouring moments."),
        // Convert page
        hinted ("Sound: voice", "Voice", "For singing and other single melodic lines with vibrato."),
        hinted ("Sound: bass", "Bass", "For bass lines: low notes, no cents off the grid."),
        hinted ("Sound: lead", "Lead", "For a lead instrument: clean melodic lines."),
        hinted ("Sound: all", "All", "For a full mix: finds the strongest line."),
        hinted ("Sound: polyphonic", "Polyphonic", "For chords: finds several notes at once."),
        card ("Fine-tune", "The other conversion settings and the method.",
              "TIP: CHANGED means the sliders left their preset."),
        hinted ("Keep tuning: notes keep their cents off the grid", "Keep tuning",
                "Off: every note lands exactly on the pitch grid."),
        card ("Vibrato as an LFO",
              "A sustained vibrato becomes one editable LFO (rate, depth and their envelopes) instead of points - as "
              "recording does.",
              "TIP: Off keeps it as drawn points."),
        card ("Vibrato from the audio",
              "Polyphonic reads pitch in 1/3-semitone steps - too coarse for vibrato. Each note's vibrato is traced "
              "from the audio itself and added to its curve; steady notes stay steady.",
              "TIP: Turn off if a pad or chorus makes notes wobble."),
        card ("Slides from the audio",
              "A slide or scoop into a note, and a fall off its end, followed in the audio itself - the model loses "
              "them in a mix, so notes started at the top of their slide.",
              "TIP: Off keeps notes to what the model found."),
        hinted ("Snap the found notes to the key", "Snap to the key", "Needs a key set on the roll."),
        card ("Pitch tracker",
              "The current engine: pitch evidence + note segmenter (or the polyphonic model), previewed before "
              "anything enters the scrivet.",
              "TIP: The default."),
        card ("Heatmap (old)", "The previous extractor: reads the heatmap on screen and inserts notes straight away.",
              "TIP: Undo reverts the whole insertion."),
        card ("Convert", "Converts the active layer in the background; the notes preview on the roll.",
              "TIP: Click again to cancel."),
        card ("Accept", "Inserts the previewed notes into the scrivet as one undo step.",
              "TIP: Ctrl+Z removes all of them."),
        card ("Discard", "Drops the preview and cancels any conversion still running.",
              "TIP: Nothing in the scrivet changes."),
        // Hear strip
        card ("Hear: audio", "You hear the scanned audio alone.", "TIP: The slider sets its level."),
        card ("Hear: synth", "You hear Velmora's own output alone.", "TIP: Both stacks them to compare."),
        card ("Hear: both", "The scanned audio and Velmora's output together.", "TIP: Balance with the level slider."),
        card ("Audio level", "Volume of the scanned audio while you listen.", "TIP: Not a master mix."),
        card ("Trace", "Pitch-point drags snap onto the scan's lines.",
              "TIP: Its smoothing and quantize appear on VIEW while it's on."),
    };
    // Stops the build when a row is added or dropped on one side only. It compares counts, not
    // order: two swapped rows still compile and would show each other's text.
    static_assert (std::size (scanPanelHelpTexts) == (size_t) scanHelpCount);
    // An index outside the table is pulled to its nearest end, so -1 reads row 0 and 80 reads row
    // 66 instead of memory past the array.
    return scanPanelHelpTexts[juce::jlimit (0, scanHelpCount - 1, index)];
}

/** The Fine-tune sliders' cards name the slider; the hint says what dragging does. */
const char* const fineTuneHelpBodies[] = {
    "How readily a held sound is split into several notes.", "Notes shorter than this are dropped.",
    "Gaps shorter than this are joined into one note.",      "Pitch wobble within this range stays one note.",
    "How much of the audio's pitch bends the notes keep.",   "Notes quieter than this are dropped.",
    "How much the notes' pressure follows the loudness.",    "How strongly the notes' starts snap to the grid."
};
} // namespace

// Returns the help for the control at p, or null, and writes the control's rectangle to anchor
// only on a match. The result points either into the static table or at scratch, so the caller's
// scratch must outlive its use of the pointer. The first match wins, which makes the order of the
// tests part of the behaviour: the frame controls, then inside the body the curve points, gradient
// stops, layer rows, Fine-tune sliders, steppers and the remaining controls.
const ScanPanelControlHelp* RollScanPanel::controlHelpAt (juce::Point<float> p, juce::Rectangle<float>& anchor,
                                                          ScanPanelControlHelp& scratch) const
{
    // The lock is tested here rather than in the callers, so hover and isOverControl agree that a
    // locked panel has no controls.
    if (scanPanelLocked || ! scanPanelHits.card.contains (p))
        return nullptr;

    // The comma expression stores the rectangle and then yields true, so a single call both tests
    // and records. On a miss anchor keeps its old value, which lets the loops below try one
    // rectangle after another.
    const auto take = [&anchor, p] (const Rectangle<float>& r)
    { return scanPanelHit (r, p) ? (anchor = r, true) : false; };

    // The footer's left button converts, or accepts the preview it made
    const bool accepting = scan.extractMethod != 1 && ! scan.isExtractRunning() && ! scan.getPreviewNotes().empty();

    // The header, the tabs, the footer and the hear strip lie outside the scrolled page body
    const std::pair<const Rectangle<float>*, int> frameControls[] = {
        { &scanPanelHits.clearButton, helpClear },
        { &scanPanelHits.compare, helpCompare },
        { &scanPanelHits.fft, helpFft },
        { &scanPanelHits.viewTab, helpViewTab },
        { &scanPanelHits.convertTab, helpConvertTab },
        { &scanPanelHits.convert, accepting ? helpAccept : helpConvert },
        { &scanPanelHits.discard, helpDiscard },
        { &scanPanelHits.hearAudio, helpHearAudio },
        { &scanPanelHits.hearSynth, helpHearSynth },
        { &scanPanelHits.hearBoth, helpHearBoth },
        { &scanPanelHits.level, helpLevel },
        { &scanPanelHits.trace, helpTrace },
    };

    // By now the footer button's index is already chosen. With extractMethod 0, no extraction
    // running and 12 preview notes it is helpAccept; while an extraction runs, with an empty
    // preview, or with extractMethod 1 it is helpConvert. These controls have to be tested before
    // the body check that follows, because that check returns null for points outside the page
    // body.
    for (const auto& [r, index] : frameControls)
        if (take (*r))
            return &scanPanelHelp (index);

    // A page control scrolled out of the body (or a row of a closed section that kept its place) is not under the
    // pointer
    if (! scanPanelHits.body.contains (p))
        return nullptr;

    // There may be no analyser, hence the null test before its setting is read.
    const auto a = analyser();
    // The x axis of the curve is measured from the moment's peak in one mode and from the layer's
    // loudest in the other, so the card text has to follow the mode. Without an analyser the
    // per-moment text is used.
    const int levelCurve = a != nullptr && a->wholeFileLoudness ? helpLevelCurveWholeFile : helpLevelCurve;

    // The drawn points and stops lie over the graph and the strip and belong to them: the card stays while the
    // pointer moves between a point and its graph
    const auto within = [&anchor, p] (const Rectangle<float>& part, const Rectangle<float>& whole)
    { return scanPanelHit (part, p) ? (anchor = whole.getUnion (part), true) : false; };

    // A point inside the graph adds nothing to the union, so the anchor remains the graph. One at
    // the edge widens it: with a graph from x 20 to 220 and a point from 215 to 225, the anchor
    // runs from 20 to 225 and the pointer at 223 still gets the curve's card.
    for (const auto& r : scanPanelHits.curvePoints)
        if (within (r, scanPanelHits.curveGraph))
            return &scanPanelHelp (levelCurve);

    // Markers are tried before the strip itself, which comes much later in the controls list. One
    // that hangs over the strip's edge thus still answers with the strip's text.
    for (const auto& r : scanPanelHits.stopMarkers)
        if (within (r, scanPanelHits.colourStrip))
            return &scanPanelHelp (helpColourStrip);

    for (const auto& row : scanPanelHits.layers)
    {
        // The whole row comes last because it is the fallback: tested earlier, it would answer for
        // a button lying inside it. The name and the row share a text but give different anchors,
        // the name's own rectangle or the full row.
        const std::pair<const Rectangle<float>*, int> parts[] = {
            { &row.visibility, helpVisibility }, { &row.swatch, helpSwatch }, { &row.solo, helpSolo },
            { &row.settings, helpSettings },     { &row.name, helpName },     { &row.row, helpName }
        };
        for (const auto& [r, index] : parts)
            if (take (*r))
                return &scanPanelHelp (index);
    }

    // The slider's position in the array also selects its label and its entry in
    // fineTuneHelpBodies. That table has eight entries and i is not checked against it, so another
    // slider needs another body at the same position.
    for (size_t i = 0; i < scanPanelHits.sliders.size(); ++i)
    {
        if (take (scanPanelHits.sliders[i]))
        {
            // This help is put together in the caller's scratch because the label depends on
            // scan.polyphonic, which the fixed table cannot express.
            scratch.hint = "Drag to set this Fine-tune value";
            scratch.title = fineTuneLabel ((int) i, scan.polyphonic);
            scratch.body = fineTuneHelpBodies[i];
            // Cleared explicitly so that a scratch used before cannot carry an old tip into this
            // card.
            scratch.tip = {};
            return &scratch;
        }
    }

    // The two buttons of a stepper are one control: moving between them keeps the card and its time
    for (const auto& [minus, plus, index] :
         { std::tuple (&scanPanelHits.shiftMinus, &scanPanelHits.shiftPlus, helpShift),
           std::tuple (&scanPanelHits.tuneMinus, &scanPanelHits.tunePlus, helpTune) })
        if (within (*minus, minus->getUnion (*plus)) || within (*plus, minus->getUnion (*plus)))
            return &scanPanelHelp (index);

    // Pairs each remaining rectangle of the page with its row. The graph takes the levelCurve
    // chosen above, so the graph and its points show the same text. The array is built anew on
    // each call, as it holds that choice and the addresses of this panel's rectangles.
    const std::pair<const Rectangle<float>*, int> controls[] = {
        { &scanPanelHits.audioTempo, helpAudioTempo },
        { &scanPanelHits.stretch, helpStretch },
        { &scanPanelHits.startOffset, helpStartOffset },
        { &scanPanelHits.snapStart, helpSnapStart },
        { &scanPanelHits.opacity, helpOpacity },
        { &scanPanelHits.channel[0], helpChannel0 },
        { &scanPanelHits.channel[1], helpChannel1 },
        { &scanPanelHits.channel[2], helpChannel2 },
        { &scanPanelHits.moveUp, helpMoveUp },
        { &scanPanelHits.moveDown, helpMoveDown },
        { &scanPanelHits.remove, helpRemove },
        { &scanPanelHits.pitchLines, helpPitchLines },
        { &scanPanelHits.spectrum, helpSpectrum },
        { &scanPanelHits.behind, helpBehind },
        { &scanPanelHits.above, helpAbove },
        { &scanPanelHits.dimNotes, helpDimNotes },
        { &scanPanelHits.traceSmoothing, helpTraceSmoothing },
        { &scanPanelHits.traceQuantize, helpTraceQuantize },
        { &scanPanelHits.lookExpander, helpLookExpander },
        { &scanPanelHits.eachMoment, helpEachMoment },
        { &scanPanelHits.wholeFile, helpWholeFile },
        { &scanPanelHits.hideBelow, helpHideBelow },
        { &scanPanelHits.brightness, helpBrightness },
        { &scanPanelHits.curveGraph, levelCurve },
        { &scanPanelHits.colourStrip, helpColourStrip },
        { &scanPanelHits.simple, helpSimple },
        { &scanPanelHits.custom, helpCustom },
        { &scanPanelHits.rangeChip, helpRangeChip },
        { &scanPanelHits.lineReset, helpLineReset },
        { &scanPanelHits.lineExpander, helpLineExpander },
        { &scanPanelHits.lineBlur, helpLineBlur },
        { &scanPanelHits.noise, helpNoise },
        { &scanPanelHits.lineSmoothing, helpLineSmoothing },
        { &scanPanelHits.sound[0], helpSound0 },
        { &scanPanelHits.sound[1], helpSound0 + 1 },
        { &scanPanelHits.sound[2], helpSound0 + 2 },
        { &scanPanelHits.sound[3], helpSound0 + 3 },
        { &scanPanelHits.sound[4], helpSound0 + 4 },
        { &scanPanelHits.fineTune, helpFineTune },
        { &scanPanelHits.keepTuning, helpKeepTuning },
        { &scanPanelHits.vibratoAsLfo, helpVibratoAsLfo },
        { &scanPanelHits.vibratoFromAudio, helpVibratoFromAudio },
        { &scanPanelHits.slidesFromAudio, helpSlidesFromAudio },
        { &scanPanelHits.snapToKey, helpSnapToKey },
        { &scanPanelHits.method[0], helpMethod0 },
        { &scanPanelHits.method[1], helpMethod0 + 1 },
    };

    // The order counts here too: lineReset stands before lineExpander, so wherever the two overlap
    // the reset button answers.
    for (const auto& [r, index] : controls)
        if (take (*r))
            return &scanPanelHelp (index);

    // The point is inside the page body but on none of its controls; anchor is still as the caller
    // passed it.
    return nullptr;
}

// Uses the same lookup as hover, so the two cannot disagree about what counts as a control. It
// changes neither the hint, the card, the cursor nor the lit tab.
bool RollScanPanel::isOverControl (juce::Point<float> p) const
{
    // The lookup requires both outputs; here they are thrown away and only the null test counts.
    Rectangle<float> anchor;
    ScanPanelControlHelp scratch;
    return controlHelpAt (p, anchor, scratch) != nullptr;
}

// Takes 0 for the View tab, 1 for the Convert tab and -1 for neither.
void RollScanPanel::setHoveredTab (int tab)
{
    // hover calls this for each position it is given, so without the early return a pointer
    // resting on one tab would ask for a repaint each time.
    if (tab == hoveredTab)
        return;

    hoveredTab = tab;
    repaint();
}

// Returns whether the pointer is on the card, not whether it found a control: a locked panel or
// the space between controls still gives true. Only a point off the card gives false.
bool RollScanPanel::hover (juce::Point<float> p, RollHover& pointer)
{
    // Off the card only the lit tab is undone. The cursor, the hint texts and any card are left as
    // they are, since they may belong to another place on the roll by now.
    if (! scanPanelHits.card.contains (p))
    {
        setHoveredTab (-1);
        return false;
    }

    // Starts as an empty rectangle and stays so when nothing is hit. A tab without a rectangle
    // would compare equal to it, which is why the tab choice below tests help for null before it
    // compares anchors.
    Rectangle<float> anchor;
    ScanPanelControlHelp scratch;
    // help may point at scratch, so scratch has to stay alive and unchanged until the card has
    // been set at the end. A hit on a tab copies that tab's rectangle into anchor unaltered, which
    // is what makes the exact comparison below work.
    const auto* help = controlHelpAt (p, anchor, scratch);

    // While locked the controls ignore the pointer: no hand, no card, no lit tab
    setHoveredTab (help == nullptr                      ? -1
                   : anchor == scanPanelHits.viewTab    ? 0
                   : anchor == scanPanelHits.convertTab ? 1
                                                        : -1);
    // Set in both cases, so that moving from a control to the space beside it takes the hand away
    // again.
    context.services.setCanvasCursor (help != nullptr ? juce::MouseCursor::PointingHandCursor
                                                      : juce::MouseCursor::NormalCursor);

    // The panel's lines are the panels' hint line; a header or timeline hint left from before would hide it
    pointer.setHoverHintText ({});

    // Reached both between controls and while the panel is locked; the idle hint replaces the text
    // of the control last hovered.
    if (help == nullptr)
    {
        pointer.setDragHintText (RollHoverHints::scanIdle());

        // Off the controls this panel's card goes (another place's card is not the panel's to drop); the gap inside
        // a stepper's two buttons keeps it
        if (pointer.hasCard() && ! pointer.getCard().anchor.contains (p)
            && scanPanelHits.card.contains (pointer.getCard().anchor.getCentre()))
        {
            // The stepper case in numbers: with minus from x 10 to 30 and plus from 36 to 56, the
            // card's anchor runs from 10 to 56. At x 33 neither button is hit, but the anchor
            // contains the point and the card stays; at x 60 it goes. The centre of the anchor
            // tells whose card it is, and the repaint is needed to take it off the screen.
            pointer.clearCard();
            repaint();
        }

        return true;
    }

    // The hint line changes at once, while the card receives the current time along with its texts
    // because it appears with a delay.
    pointer.setDragHintText (help->hint);
    pointer.setHoverCard (anchor, help->title, help->body, help->tip, nowMs());

    // The card is drawn under the panel at its width (above it where the roll ends first)
    const auto& panelArea = scanPanelHits.card;
    // For a panel at x 100 with top 100, width 240 and height 300, the bottom is 400 and this
    // passes 100, 406, 240 and 306. The last value is the panel's height plus the gap, not the
    // card's height: going back 306 from 406 leads to the panel's top edge, the reference for a
    // card placed above.
    pointer.setCardPlacement (
        { panelArea.getX(), panelArea.getBottom() + cardGap, panelArea.getWidth(), panelArea.getHeight() + cardGap });
    repaint();
    return true;
}

} // namespace velmora::ui

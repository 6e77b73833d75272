#include "ui/roll/scan/RollScanPanel.h"

#include "engine/tuning/NoteNames.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollHoverHints.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/ScanPanelControls.h"

#include <iterator>

// The scan panel's hover: the pointing hand over its controls, each control's one-line hint and its help card
// (the roll's delayed card), and the hovered tab's look. Every text lives in one table, so a control that is
// drawn and pressable always explains itself.

namespace velmora::ui
{

namespace
{
using juce::Rectangle;

// The places of the help table below, in its order
enum ScanHelpIndex
{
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
    helpShiftMinus,
    helpShiftPlus,
    helpTuneMinus,
    helpTunePlus,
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
    helpCurveGraph,
    helpColourStrip,
    helpSimple,
    helpCustom,
    helpRangeChip,
    helpLineExpander,
    helpLineReset,
    helpLineBlur,
    helpNoise,
    helpLineSmoothing,
    helpCurvePoint,
    helpStopMarker,
    helpSound0,
    helpFineTune = helpSound0 + 5,
    helpKeepTuning,
    helpVibratoAsLfo,
    helpVibratoFromAudio,
    helpSlidesFromAudio,
    helpSnapToKey,
    helpMethod0,
    helpConvert = helpMethod0 + 2,
    helpDiscard,
    helpHearAudio,
    helpHearSynth,
    helpHearBoth,
    helpLevel,
    helpTrace,
    scanHelpCount
};

const ScanPanelControlHelp& scanPanelHelp (int index)
{
    static const ScanPanelControlHelp scanPanelHelpTexts[] = {
        // Header and tabs
        { "CLEAR: press twice within 3 s to remove every scan layer", "Clear all layers",
          "Removes every scan layer from the roll. The first press arms it (\"CLEAR ALL?\"); a second press within "
          "3 seconds clears." },
        { "Compare: swap the two layers being compared", "Compare layers",
          "Swaps which of the two compared layers is shown on top, so you can hear and see one against the other." },
        { "FFT: the analysis detail and the blend of several sizes", "Analysis detail",
          "Larger sizes separate close pitches better; smaller ones follow fast notes better. BLEND mixes the sizes." },
        { "VIEW: the layers, their settings and their look", "View page",
          "Lists the scan layers and sets how the active one lines up with the roll and how it looks." },
        { "CONVERT: turn the active layer into notes", "Convert page",
          "Chooses the kind of sound, fine-tunes the note finding and converts the active layer into notes you can "
          "accept or discard." },
        // Layer rows
        { "Show or hide this layer", "Layer visibility",
          "A hidden layer stays in the list but is not drawn or heard." },
        { "Layer colours: click to select, right-click for colour maps and custom gradients", "Layer colour",
          "Right-click for the colour maps, the custom gradient and its stop colours." },
        { "Click to make this the active layer", "Layer", "The active layer is the one the settings below change." },
        { "Solo: show only this layer", "Solo", "While a layer is soloed only soloed layers are drawn." },
        { "Open this layer's settings", "Layer settings", "Tempo, start offset, octave shift, tuning and channel." },
        // Layer settings
        { "Audio tempo: click to type the file's BPM", "Audio tempo",
          "The tempo the audio was played at. With it the scan lines up with the roll's beats." },
        { "Stretch the scan to the project tempo", "Stretch to project tempo",
          "Needs the file's BPM: the audio is read as if it were played at the project tempo." },
        { "Start offset: where the audio starts, in beats", "Start offset",
          "Moves the audio's start on the roll. Click to type a number of beats; 0 = no offset." },
        { "Snap the layer's start to the grid when it is dragged", "Snap start to grid",
          "The start handle lands on the grid while this is on." },
        { "Shift display down one octave (to -4)", "Shift display",
          "Draws the scan octaves lower or higher, -4 to +4." },
        { "Shift display up one octave (to +4)", "Shift display", "Draws the scan octaves lower or higher, -4 to +4." },
        { "A4 tuning down 1 Hz (to 420 Hz)", "A4 tuning",
          "The pitch of A4 the scan's rows are read against, 420 to 460 Hz, for audio tuned off 440." },
        { "A4 tuning up 1 Hz (to 460 Hz)", "A4 tuning",
          "The pitch of A4 the scan's rows are read against, 420 to 460 Hz, for audio tuned off 440." },
        { "Opacity of the active layer: drag", "Layer opacity", "How strongly the layer is drawn over the roll." },
        { "Channel: read both channels mixed", "Channel", "MONO mixes the channels; LEFT or RIGHT reads one of them." },
        { "Channel: read the left channel", "Channel", "MONO mixes the channels; LEFT or RIGHT reads one of them." },
        { "Channel: read the right channel", "Channel", "MONO mixes the channels; LEFT or RIGHT reads one of them." },
        { "Move this layer up the list", "Move up", "Layers higher in the list are drawn first." },
        { "Move this layer down the list", "Move down", "Layers lower in the list are drawn over the others." },
        { "Remove this layer", "Remove layer", "Removes the layer and any conversion preview made from it." },
        // Display
        { "Show as pitch lines: one line per found pitch", "Pitch lines",
          "Draws the pitches the scan found as lines. Needs a scan with peak records." },
        { "Show as spectrum: the whole picture of the sound", "Spectrum", "Draws the full spectrogram." },
        { "Draw the scan behind the notes", "Behind notes", "The notes stay on top of the scan." },
        { "Draw the scan above the notes", "Above notes", "The scan covers the notes, for tracing." },
        { "Dim the unselected notes while a scan is shown", "Dim unselected notes",
          "Makes the scan easier to read behind the notes." },
        { "Trace smoothing: drag", "Trace smoothing", "How much the traced pitch line is smoothed." },
        { "Trace quantize: drag", "Trace quantize", "How strongly traced notes snap to the grid." },
        // Look & colours
        { "Look & colours: the loudness curve and the colour strip", "Look & colours",
          "Opens the section that sets how loudness turns into brightness and colour." },
        { "Loudness from each moment: every column at full range", "Each moment",
          "Each moment is scaled on its own, so quiet passages show as clearly as loud ones." },
        { "Loudness from the whole file: one range for all", "Whole file",
          "The whole file shares one range, so quiet passages stay dark." },
        { "Hide below: drag to hide quiet sound", "Hide below", "Sound quieter than this level is not drawn." },
        { "Brightness: drag", "Brightness", "Lifts the quiet parts of the scan." },
        { "Loudness curve: drag a point, click to add, right-click a point for its menu", "Loudness curve",
          "Maps loudness (left to right) to brightness (bottom to top). Drag a point out of the graph to remove it." },
        { "Colour strip: drag a stop, right-click a stop to remove it", "Colour strip",
          "The colours loudness is drawn in. Double-click to add a stop (8 stops maximum)." },
        { "Simple curve: from the floor and the brightness", "Simple curve",
          "The curve follows Hide below and Brightness." },
        { "Custom curve: edit the curve by its points", "Custom curve",
          "Starts from the simple curve; edit its points in the graph." },
        { "Pitch range shown: click to limit the band", "Pitch range shown",
          "Draws only the frequencies between a minimum and a maximum, in Hz." },
        { "Line blur, noise, smoothing", "Line options",
          "Opens the line blur, noise suppression and smoothing sliders." },
        { "Reset the line options", "Reset", "Line blur 0, noise suppression 50 %, smoothing 1." },
        { "Line blur: drag", "Line blur", "Blurs the found lines across neighbouring pitches." },
        { "Noise suppression: drag", "Noise suppression", "Removes the hiss between the lines." },
        { "Line smoothing: drag", "Line smoothing", "Joins the lines over neighbouring moments." },
        { "Drag this point; right-click for its menu", "Curve point", "Drag it out of the graph to remove it." },
        { "Drag this stop; right-click to remove it", "Colour stop", "Double-click the stop to pick its colour." },
        // Convert page
        { "Sound: voice", "Voice", "For singing and other single melodic lines with vibrato." },
        { "Sound: bass", "Bass", "For bass lines: low notes, no cents off the grid." },
        { "Sound: lead", "Lead", "For a lead instrument: clean melodic lines." },
        { "Sound: all", "All", "For a full mix: finds the strongest line." },
        { "Sound: polyphonic", "Polyphonic", "For chords: finds several notes at once." },
        { "Fine-tune: the note finding settings", "Fine-tune", "Opens the eight sliders of the note finding." },
        { "Keep tuning: notes keep their cents off the grid", "Keep tuning",
          "Off: every note lands exactly on the pitch grid." },
        { "Vibrato as an LFO you can edit", "Vibrato as an LFO",
          "The found vibrato becomes an editable LFO on the note." },
        { "Vibrato from the audio", "Vibrato from the audio", "The notes' pitch curves follow the audio's vibrato." },
        { "Slides from the audio", "Slides from the audio", "The notes' pitch curves follow the audio's slides." },
        { "Snap the found notes to the key", "Snap to the key", "Needs a key set on the roll." },
        { "Method: pitch tracker", "Pitch tracker", "Follows the pitch directly; best for single lines." },
        { "Method: heatmap (old)", "Heatmap (old)", "The older method that reads notes from the picture." },
        { "Convert, accept the notes, or cancel a running conversion", "Convert",
          "Converts the active layer into preview notes; press again to accept them." },
        { "Discard the preview notes", "Discard", "Removes the preview without adding notes." },
        // Hear strip
        { "Hear the audio only", "Hear audio", "Plays the scanned audio without the synth." },
        { "Hear the synth only", "Hear synth", "Plays the notes without the scanned audio." },
        { "Hear audio and synth", "Hear both", "Plays the scanned audio together with the notes." },
        { "Audio level: drag", "Audio level", "The level the scanned audio plays at." },
        { "Trace: press over the scan to trace its pitch", "Trace",
          "While on, a press over the scan layer traces its pitch into notes." },
    };
    static_assert (std::size (scanPanelHelpTexts) == (size_t) scanHelpCount);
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

const ScanPanelControlHelp* RollScanPanel::controlHelpAt (juce::Point<float> p, juce::Rectangle<float>& anchor,
                                                          ScanPanelControlHelp& scratch) const
{
    if (scanPanelLocked || ! areas.card.contains (p))
        return nullptr;

    const auto take = [&anchor, p] (const Rectangle<float>& r)
    { return scanPanelHit (r, p) ? (anchor = r, true) : false; };

    // The header, the tabs, the footer and the hear strip lie outside the scrolled page body
    const std::pair<const Rectangle<float>*, int> frameControls[] = {
        { &areas.clearButton, helpClear }, { &areas.compare, helpCompare },       { &areas.fft, helpFft },
        { &areas.viewTab, helpViewTab },   { &areas.convertTab, helpConvertTab }, { &areas.convert, helpConvert },
        { &areas.discard, helpDiscard },   { &areas.hearAudio, helpHearAudio },   { &areas.hearSynth, helpHearSynth },
        { &areas.hearBoth, helpHearBoth }, { &areas.level, helpLevel },           { &areas.trace, helpTrace },
    };

    for (const auto& [r, index] : frameControls)
        if (take (*r))
            return &scanPanelHelp (index);

    // A page control scrolled out of the body is not under the pointer
    if (! areas.body.contains (p))
        return nullptr;

    // The drawn points and stops lie over the graph and the strip: they answer first
    for (const auto& r : areas.curvePoints)
        if (take (r))
            return &scanPanelHelp (helpCurvePoint);

    for (const auto& r : areas.stopMarkers)
        if (take (r))
            return &scanPanelHelp (helpStopMarker);

    for (const auto& row : areas.layers)
    {
        const std::pair<const Rectangle<float>*, int> parts[] = {
            { &row.visibility, helpVisibility }, { &row.swatch, helpSwatch }, { &row.solo, helpSolo },
            { &row.settings, helpSettings },     { &row.name, helpName },     { &row.row, helpName }
        };
        for (const auto& [r, index] : parts)
            if (take (*r))
                return &scanPanelHelp (index);
    }

    for (size_t i = 0; i < areas.sliders.size(); ++i)
    {
        if (take (areas.sliders[i]))
        {
            scratch.hint = "Drag to set this Fine-tune value";
            scratch.title = fineTuneLabel ((int) i, scan.extractPolyphonic);
            scratch.body = fineTuneHelpBodies[i];
            return &scratch;
        }
    }

    const std::pair<const Rectangle<float>*, int> controls[] = {
        { &areas.audioTempo, helpAudioTempo },
        { &areas.stretch, helpStretch },
        { &areas.startOffset, helpStartOffset },
        { &areas.snapStart, helpSnapStart },
        { &areas.shiftMinus, helpShiftMinus },
        { &areas.shiftPlus, helpShiftPlus },
        { &areas.tuneMinus, helpTuneMinus },
        { &areas.tunePlus, helpTunePlus },
        { &areas.opacity, helpOpacity },
        { &areas.channel[0], helpChannel0 },
        { &areas.channel[1], helpChannel1 },
        { &areas.channel[2], helpChannel2 },
        { &areas.moveUp, helpMoveUp },
        { &areas.moveDown, helpMoveDown },
        { &areas.remove, helpRemove },
        { &areas.pitchLines, helpPitchLines },
        { &areas.spectrum, helpSpectrum },
        { &areas.behind, helpBehind },
        { &areas.above, helpAbove },
        { &areas.dimNotes, helpDimNotes },
        { &areas.traceSmoothing, helpTraceSmoothing },
        { &areas.traceQuantize, helpTraceQuantize },
        { &areas.lookExpander, helpLookExpander },
        { &areas.eachMoment, helpEachMoment },
        { &areas.wholeFile, helpWholeFile },
        { &areas.hideBelow, helpHideBelow },
        { &areas.brightness, helpBrightness },
        { &areas.curveGraph, helpCurveGraph },
        { &areas.colourStrip, helpColourStrip },
        { &areas.simple, helpSimple },
        { &areas.custom, helpCustom },
        { &areas.rangeChip, helpRangeChip },
        { &areas.lineReset, helpLineReset },
        { &areas.lineExpander, helpLineExpander },
        { &areas.lineBlur, helpLineBlur },
        { &areas.noise, helpNoise },
        { &areas.lineSmoothing, helpLineSmoothing },
        { &areas.sound[0], helpSound0 },
        { &areas.sound[1], helpSound0 + 1 },
        { &areas.sound[2], helpSound0 + 2 },
        { &areas.sound[3], helpSound0 + 3 },
        { &areas.sound[4], helpSound0 + 4 },
        { &areas.fineTune, helpFineTune },
        { &areas.keepTuning, helpKeepTuning },
        { &areas.vibratoAsLfo, helpVibratoAsLfo },
        { &areas.vibratoFromAudio, helpVibratoFromAudio },
        { &areas.slidesFromAudio, helpSlidesFromAudio },
        { &areas.snapToKey, helpSnapToKey },
        { &areas.method[0], helpMethod0 },
        { &areas.method[1], helpMethod0 + 1 },
    };

    for (const auto& [r, index] : controls)
    {
        if (! take (*r))
            continue;

        if (index != helpTuneMinus && index != helpTunePlus)
            return &scanPanelHelp (index);

        // The tuning's reference note is named as the row says it, in the user's octave numbering
        const auto& help = scanPanelHelp (index);
        const auto reference = engine::midiNoteName (69, true);
        scratch.hint = help.hint.replace ("A4", reference);
        scratch.title = help.title.replace ("A4", reference);
        scratch.body = help.body.replace ("A4", reference);
        return &scratch;
    }

    return nullptr;
}

bool RollScanPanel::isOverControl (juce::Point<float> p) const
{
    Rectangle<float> anchor;
    ScanPanelControlHelp scratch;
    return controlHelpAt (p, anchor, scratch) != nullptr;
}

void RollScanPanel::setHoveredTab (int tab)
{
    if (tab == hoveredTab)
        return;

    hoveredTab = tab;
    repaint();
}

bool RollScanPanel::hover (juce::Point<float> p, RollHover& pointer)
{
    if (! areas.card.contains (p))
    {
        setHoveredTab (-1);
        return false;
    }

    Rectangle<float> anchor;
    ScanPanelControlHelp scratch;
    const auto* help = controlHelpAt (p, anchor, scratch);

    // While locked the controls ignore the pointer: no hand, no card, no lit tab
    setHoveredTab (help == nullptr ? -1 : anchor == areas.viewTab ? 0 : anchor == areas.convertTab ? 1 : -1);
    context.services.setCanvasCursor (help != nullptr ? juce::MouseCursor::PointingHandCursor
                                                      : juce::MouseCursor::NormalCursor);

    if (help == nullptr)
    {
        pointer.setHoverHintText (RollHoverHints::scanIdle());

        // Off the controls this panel's card goes (another place's card is not the panel's to drop)
        if (pointer.hasCard() && areas.card.contains (pointer.getCard().anchor.getCentre()))
        {
            pointer.clearCard();
            repaint();
        }

        return true;
    }

    pointer.setHoverHintText (help->hint);
    pointer.setHoverCard (anchor, help->title, help->body, {}, nowMs());
    return true;
}

} // namespace velmora::ui

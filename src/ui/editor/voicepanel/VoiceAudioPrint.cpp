// "PRINT to notes": the voice panel's loaded audio file, analysed in the background, printed at the playhead.

#include "ui/editor/voicepanel/VoiceAudioPrint.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/VoiceRouteEmitters.h"
#include "ui/roll/playback/VoiceTakeFrames.h"
#include "ui/roll/scan/RollScan.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A gate level (linear) in decibels, -100 for silence. */
float gateDb (float level) noexcept { return level > 1.0e-5f ? 20.0f * std::log10 (level) : -100.0f; }
} // namespace

VoiceAudioPrint::VoiceAudioPrint (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
{
}

// Called when the analysis has finished, so during playback the notes land where the playhead is
// by then, not where it was when the print was started. A negative position counts as beat 0.
double VoiceAudioPrint::printStartBeat()
{
    const auto& playback = editor.getPianoRoll().getPlayback();
    return std::max (0.0, playback.isRunning() ? playback.getPlayheadBeat() : playback.getCursor());
}

void VoiceAudioPrint::printVoiceFile()
{
    auto& recorder = editor.getSide().getVoiceInput().getRecorder();
    auto& voice = editor.getVoice();

    // Both are needed: a file must have been chosen and its audio must have a length.
    if (recorder.loadedFile == juce::File() || recorder.fileLength.load() <= 0)
    {
        voice.showVoiceToast ("No audio file loaded", "Drop an audio file on the voice panel first");
        return;
    }

    voice.showVoiceToast ("Printing " + recorder.loadedFile.getFileName(),
                          "Analyzing in the background - notes land at the playhead when done.");
    // The analysis can outlast the editor, so the callback holds a pointer that turns null when
    // the editor is deleted, and it reaches this object again through the editor.
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safe (&editor);
    recorder.analyseTakeAsync (printHop,
                               [safe] (InputRecorder::FrameList frames)
                               {
                                   // An editor closed meanwhile drops the frames
                                   if (safe != nullptr)
                                       safe->getVoice().getAudioPrint().finishAudioPrint (frames);
                               });
}

// Turns the frames into notes in a fixed order: check the input, place the frames in beats, set
// the print intervals, collect the arguments, print, then add the optional scan. Panel and tracker
// settings are read here, so changes made during the analysis still count.
void VoiceAudioPrint::finishAudioPrint (const InputRecorder::FrameList& frames)
{
    auto& input = editor.getSide().getVoiceInput();
    auto& recorder = input.getRecorder();
    auto& tracker = input.getTracker();
    auto& voice = editor.getVoice();
    const auto& state = voice.voicePanelState;

    if (frames == nullptr)
    {
        voice.showVoiceToast ("Recorder is busy", "A file is still loading - try again.");
        return;
    }

    const double rate = recorder.getSampleRate();

    // Written as a negated comparison so that a rate that is not a number is refused along with
    // zero and negative ones.
    if (frames->empty() || ! (rate > 0.0))
    {
        voice.showVoiceToast ("Print produced nothing", "Check gates/clarity against the file");
        return;
    }

    const double processorTempo = editor.getSide().getSettings().tempoBpm.load();
    // Beats cannot be worked out without a tempo, so 120 stands in when the processor reports
    // none. The interval calculation below still receives the unreplaced value.
    const double tempo = processorTempo > 0.0 ? processorTempo : 120.0;
    const double start = printStartBeat();
    const auto placed = voiceTakeFramesFrom (*frames, rate, tempo, start);

    auto& roll = editor.getPianoRoll();
    auto& liveVoice = roll.getLiveVoice();
    const auto intervals = voicePrintIntervals (tracker, processorTempo, state.exprSpacingMs, state.routeSpacingMs);
    // The intervals go into the live voice's print settings, so this has to come before
    // printVoiceNotesAndLanes is called on that same object.
    applyVoicePrintIntervals (liveVoice.getPrintSettings(), intervals, tempo);

    VoicePrintArgs args;
    // The tracker holds its gates as linear levels while the print takes decibels: 0.01 becomes
    // -40, and levels of 0.00001 or less become -100.
    args.gateOnDb = gateDb (tracker.gateOn.load());
    args.gateOffDb = gateDb (tracker.gateOff.load());
    args.autoTuneAmount = tracker.autoTuneAmount.load();
    args.autoTuneMs = tracker.retuneMs.load();
    args.flatNotes = state.flatNotes;
    // Semitones and octaves are joined into one shift: 2 semitones up and 1 octave down give 2 -
    // 12 = -10.
    args.transpose = tracker.semitoneShift.load() + 12 * tracker.octaveShift.load();
    args.attackMs = tracker.velLookaheadMs.load();
    args.scaleMask = tracker.tuneScaleMask.load();
    args.keyRoot = tracker.tuneRoot.load();
    setVoiceRouteReaders (args, tracker, tempo);
    args.velocityFloorDb = -34.0f;
    args.velocityCeilingDb = -8.0f;

    const int made = liveVoice.printVoiceNotesAndLanes (
        placed, args, voiceLaneRoutes (tracker, tempo, state.routeSpacingMs, intervals.printIntervalMs));

    const auto name = recorder.loadedFile.getFileName();
    // The file may have been moved or deleted since it was loaded. The notes come from the frames
    // and are printed regardless; only the scan layer, which is given the path, is left out.
    const bool scan = state.scan && recorder.loadedFile.existsAsFile();

    // The layer gets the same tempo and start beat as the notes, so that the two line up on the
    // roll.
    if (scan)
        roll.getTools().getScan().addScanLayer (recorder.loadedFile.getFullPathName(), tempo, start, name, 0, false,
                                                false, -1.0, 0, 1, -1.0, -1.0);

    voice.showVoiceToast (juce::String (made) + " note(s) printed from " + name,
                          scan ? "Placed at the playhead + spectrogram scanning..."
                               : "Placed at the playhead with the current settings");
}

} // namespace velmora::ui

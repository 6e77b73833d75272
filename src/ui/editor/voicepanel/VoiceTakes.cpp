/*
 * Opens, follows and closes voice takes from a repeated editor tick, and prints the sung phrases
 * into the piano roll while a take still runs. Standalone, a take is recorded to a wav file and
 * tied to the transport playing; in a host it is only captured while the host records. Both paths
 * call prepareVoiceTake first, which clears the segmenter, the timing and the placed counts that
 * the later steps share. Each scan passes newly arrived frames to the segmenter, whose closed
 * phrases are given beats, split where the loop wrapped and printed as notes. Trigger hits and
 * expression lanes follow the final scan, and placedAny carries the undo grouping from one to the
 * next.
 */
#include "ui/editor/voicepanel/VoiceTakes.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppFolders.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/VoiceRouteEmitters.h"
#include "ui/roll/playback/VoiceTakeFrames.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/view/RollKeyScale.h"

#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The auto-tune scale table: Chromatic, Major, Minor, Harm Minor, Dorian, Mixolydian, Pent Major, Pent Minor. */
constexpr int scaleMasks[] { 0xfff, 0xab5, 0x5ad, 0x9ad, 0x6ad, 0x6b5, 0x295, 0x4a9 };

/** A linear level in decibels, -100 for silence. */
float levelDb (float level) noexcept { return level > 1.0e-5f ? 20.0f * std::log10 (level) : -100.0f; }
} // namespace

VoiceTakes::VoiceTakes (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
    , side (ownerEditor.getSide())
{
}

// Returns the pitch-class mask and root the tracker tunes to. Selection 1 follows the roll's
// highlighted scale, 2 and up pick from the table with the panel's own root, and anything else is
// chromatic on root 0. Roots are clamped to 0..11.
std::pair<int, int> VoiceTakes::autoTuneTarget (int scaleSel, bool rollHighlight, int rollMask, int rollRoot,
                                                int panelRoot) noexcept
{
    if (scaleSel == 1)
        return rollHighlight ? std::pair { rollMask & 0xfff, juce::jlimit (0, 11, rollRoot) } : std::pair { 0xfff, 0 };

    // The table index is one below the selection: 2 gives entry 1 (Major) and 3 gives entry 2
    // (Minor). Values above 8 stay on the last entry, so a large selection cannot read past the
    // table.
    if (scaleSel >= 2)
        return { scaleMasks[std::min (scaleSel - 1, 7)], juce::jlimit (0, 11, panelRoot) };

    return { 0xfff, 0 };
}

// Only picks a name and creates nothing, so two calls in a row can return the same file until the
// first one exists on disk. The first duplicate gets the suffix _2.
juce::File VoiceTakes::takeFileFor (const juce::File& folder, juce::Time time)
{
    const auto stem = "take_" + time.formatted ("%Y%m%d_%H%M%S");
    auto file = folder.getChildFile (stem + ".wav");

    // Two takes started within one second never share a file: the later one is numbered
    for (int n = 2; file.exists() && n < 10000; ++n)
        file = folder.getChildFile (stem + "_" + juce::String (n) + ".wav");

    return file;
}

juce::String VoiceTakes::takeSummaryTitle (int notes, const juce::String& fileName, double seconds)
{
    const auto length = juce::String (seconds, 1);

    if (notes < 1)
        return "Take saved: " + fileName + "  (" + length + "s)";

    return juce::String (notes) + (notes == 1 ? " note" : " notes") + " placed from voice  (" + length + "s take)";
}

// Converts samples to milliseconds: 4410 dropped at 44100 Hz read as 100 ms. The floor of 1.0 on
// the rate keeps an unknown rate of 0 from dividing by zero.
juce::String VoiceTakes::droppedAudioTitle (std::int64_t dropped, double sampleRate)
{
    return "Take analysis dropped " + juce::String ((double) dropped * 1000.0 / std::max (sampleRate, 1.0))
           + " ms of audio";
}

// The beat right now, from the internal clock while it runs and from the host otherwise. The stall
// check, the live trace and the start of a host take all use it.
double VoiceTakes::takePosition()
{
    auto& transport = side.getTransport();
    return transport.isInternalClockRunning() ? transport.getPreviewPosition()
                                              : transport.getHostTransport().hostPosition.load();
}

// Hands out the atomic itself, not its value, because startTake is given its address and reads the
// beat later. The clock is chosen at the time of the call, so a take keeps that source even if the
// other clock takes over.
const std::atomic<double>& VoiceTakes::takeBlockStartSource()
{
    auto& transport = side.getTransport();
    return transport.isInternalClockRunning() ? transport.getPreviewBlockStart()
                                              : transport.getHostTransport().hostPosition;
}

//==============================================================================
void VoiceTakes::tickVoiceInput()
{
    const auto& state = editor.getVoice().voicePanelState;
    auto& recorder = side.getVoiceInput().getRecorder();

    // The start and stop rules run before the scan below, so a take that ends on this tick has
    // already had its final pass and isRecording no longer lets it through. The host rule scans
    // its own takes.
    if (editor.isStandaloneWrapper())
        runStandaloneRule();
    else
        runHostRule();

    // Frames of a take being recorded to a file are cut and printed on every tick
    if (state.voiceInputOn && recorder.isRecording())
        scanVoiceTake (false);

    updateAutoTuneTargets();
    updateTuneGate();
    followLiveVoice();
}

// Gathers what the trace needs for one tick: the beat and the lane on show. Lane id and controller
// are filled in for the CC tab alone, and the controller keeps its default when no lane has the
// selected id.
VoiceTraceFeed::Tick VoiceTakes::voiceTraceTick()
{
    auto& roll = editor.getPianoRoll();
    const auto& panel = roll.getExpressionPanel();
    VoiceTraceFeed::Tick tick;
    tick.beat = takePosition();

    // The lane the expression panel shows: a note lane (pressure, slide, pan) or a CC lane by its controller
    if (panel.isOpen() && panel.getTab() >= RollExpressionPanel::pressureTab)
    {
        tick.laneKind = panel.getTab();

        if (tick.laneKind == RollExpressionPanel::ccTab)
        {
            tick.laneId = panel.getSelectedLaneId();

            for (const auto& lane : roll.getWorkingCopy().ccLanes)
                if (lane.id == tick.laneId)
                    tick.laneController = lane.cc;
        }
    }

    return tick;
}

// Starts the trace on the lane visible at this moment. followLiveVoice calls it for a session
// without a take, and both take paths call it again so that each take begins a fresh trace.
void VoiceTakes::beginVoiceTrace()
{
    const auto tick = voiceTraceTick();
    traceFeed.begin (side.getVoiceInput().getTracker(), editor.getPianoRoll().getLiveVoice(),
                     RollVoiceTrail::laneCodeOf (tick.laneKind, tick.laneId), tick.beat);
}

// Mirrors the tracker's pitches into the roll on every tick. When the voice is not live, both
// pitches are set to -1 and the trace is stopped; stopping it also clears the way for isStarted to
// trigger a new trace next time.
void VoiceTakes::followLiveVoice()
{
    const auto& state = editor.getVoice().voicePanelState;
    const auto& recorder = side.getVoiceInput().getRecorder();
    const auto& tracker = side.getVoiceInput().getTracker();
    auto& liveVoice = editor.getPianoRoll().getLiveVoice();
    const bool live =
        state.voiceInputOn && (recorder.isRecording() || recorder.isCapturingTake() || recorder.isAnalysisRunning());

    if (! live)
    {
        liveVoice.setVoicePitches (-1.0f, -1.0f);
        traceFeed.stop();
        return;
    }

    liveVoice.setVoicePitches (tracker.heldPitchOut.load(), tracker.outputPitchOut.load());

    if (! state.voiceTrace)
    {
        traceFeed.stop();
        return;
    }

    // A voice session that has just gone live (or "Live trace" just switched on) starts its own trace
    if (! traceFeed.isStarted())
        beginVoiceTrace();

    traceFeed.feed (tracker, liveVoice, voiceTraceTick());
}

// Compares what is wanted with what is running on every tick, so it needs no start or stop events.
// Another preview playing counts as the transport not being wanted, and therefore also ends a
// running take.
void VoiceTakes::runStandaloneRule()
{
    const auto& state = editor.getVoice().voicePanelState;
    auto& recorder = side.getVoiceInput().getRecorder();
    const bool wanted = editor.getTransportView().playing && ! side.getPreviewControl().isOtherPreviewPlaying();

    // While the transport plays and nothing records, the voice is silent unless the live preview is wanted
    side.getVoiceInput().getTracker().suspended.store (wanted && ! state.previewPlayback && ! recorder.isRecording());

    // A take needs voice input, the record switch and the transport together, and losing any one
    // of them stops it. The two branches test opposite recorder states, so one tick never both
    // stops a take and starts the next.
    if (state.voiceInputOn && state.voiceRecordOn && wanted && ! recorder.isRecording())
        startRecordingTake();
    else if (recorder.isRecording() && (! wanted || ! state.voiceRecordOn || ! state.voiceInputOn))
        stopVoiceTake();
}

// Opens a capture when the host starts recording and closes it when any condition drops, or when
// the position has stood still for over two seconds although the host still reports recording.
void VoiceTakes::runHostRule()
{
    const auto& state = editor.getVoice().voicePanelState;
    auto& recorder = side.getVoiceInput().getRecorder();
    const bool wanted = state.voiceInputOn && state.recNotes && state.voiceRecordOn
                        && side.getTransport().getHostTransport().hostRecording.load();
    bool stalled = false;

    if (recorder.isCapturingTake())
    {
        const double pos = takePosition();
        const auto now = (std::uint32_t) editor.getServices().currentTimeMillis();

        // Zero in voiceTakeLastMoveMs means the position has not moved since the take opened, and
        // the timeout is not armed until it does. A clock reading of exactly 0 is therefore stored
        // as 1. The unsigned subtraction survives the 32-bit wrap: from 0xFFFFFF00 to 0x00000700
        // it still gives 2048 ms.
        if (std::abs (pos - voiceTakeLastBeat) > 0.000001)
        {
            voiceTakeLastBeat = pos;
            voiceTakeLastMoveMs = now != 0 ? now : 1u;
        }
        else if (voiceTakeLastMoveMs != 0 && (std::uint32_t) (now - voiceTakeLastMoveMs) > 2000u)
        {
            editor.getServices().showToast ("Voice take closed - transport stopped",
                                            "The take was still capturing after the transport stopped.");
            stalled = true;
        }
    }

    // Returns without looking at the open condition, so a take that is still wanted after a stall
    // can only reopen on a later tick, with its timer unarmed again.
    if ((! wanted || stalled) && recorder.isCapturingTake())
    {
        closeHostTake();
        return;
    }

    if (wanted && ! recorder.isCapturingTake())
        openHostTake();

    if (recorder.isCapturingTake())
        scanVoiceTake (false);
}

// The beat is read once and used both as the first position of the stall check and as the start of
// the capture, so the two agree. State is cleared before the capture begins, so no frame of the
// new take meets the old segmenter or stamps.
void VoiceTakes::openHostTake()
{
    auto& recorder = side.getVoiceInput().getRecorder();
    voiceTakeLastBeat = takePosition();
    voiceTakeLastMoveMs = 0;
    prepareVoiceTake();

    // Live voice input installed its own tracker and frame sink; a take without it installs them here
    if (! editor.getVoice().voicePanelState.voiceInputOn)
    {
        const double rate = recorder.getSampleRate() > 0.0 ? recorder.getSampleRate() : side.getCurrentSampleRate();
        recorder.hopSize.store (128);
        recorder.restartCapture (rate);
        side.installVoiceTracker (rate);
    }

    recorder.beginTakeCapture (voiceTakeLastBeat);
    beginVoiceTrace();
}

void VoiceTakes::closeHostTake()
{
    auto& recorder = side.getVoiceInput().getRecorder();

    // The take's last frames are placed with the others, however far the analysis lagged behind the host
    recorder.waitForAnalysis (engine::InputRecorder::takeDrainTimeoutMs);
    // The final scan closes a phrase still open at the last frame and runs before the capture
    // ends. Lanes come after it, so that placedAny already tells them whether notes were placed.
    scanVoiceTake (true);
    recorder.endTakeCapture();

    if (editor.getVoice().voicePanelState.recExpr)
        writeTakeExpressionLanes();

    if (! editor.getVoice().voicePanelState.voiceInputOn)
    {
        side.getVoiceInput().getTracker().releaseNote (1024);
        recorder.setAnalysisCallback ({});
    }
}

//==============================================================================
void VoiceTakes::startRecordingTake()
{
    // There is a device manager only in the standalone app; without one nothing has been changed
    // yet, so the call can simply return.
    auto* manager = standaloneaudio::getDeviceManager();

    if (manager == nullptr)
        return;

    auto& state = editor.getVoice().voicePanelState;
    auto& recorder = side.getVoiceInput().getRecorder();
    const auto folder = engine::getUserDocumentsFolder().getChildFile ("Recordings");
    folder.createDirectory();
    const auto file = takeFileFor (folder, juce::Time::getCurrentTime());

    recorder.hopSize.store (128);

    if (state.voiceInputOn)
    {
        auto* device = manager->getCurrentAudioDevice();
        side.installVoiceTracker (
            device != nullptr && device->getCurrentSampleRate() > 0.0 ? device->getCurrentSampleRate() : 44100.0);
    }
    else
    {
        recorder.setAnalysisCallback ({});
    }

    prepareVoiceTake();
    // Remembered for the length of the take, so stopVoiceTake stops file playback for a take that
    // started it, even if the input mode was switched in between.
    takeFromFile = recorder.fileInputMode.load();

    // The take starts where the block of its first samples starts: the recorder reads it at that block, which the
    // processor (the device's first callback) has just played
    if (recorder.startTake (*manager, file, &takeBlockStartSource(), state.voiceInputOn))
    {
        if (takeFromFile)
            recorder.filePlaying.store (true);

        // prepareVoiceTake has reset the rate to 0, and the recorder's rate is taken once
        // startTake has succeeded.
        timing.sampleRate = recorder.getSampleRate();
        beginVoiceTrace();
        return;
    }

    // No take is running on this path: note capture is switched off, the record button is redrawn
    // to match, and the user is led to the audio settings.
    side.getMidiCapture().getMidiRecorder().setCaptureNotesOn (false);
    editor.getHeader().recordButton.repaint();
    editor.getServices().showToast ("Audio record failed: " + recorder.getLastError(),
                                    "Enable an input in File > Audio Settings...");
    standaloneaudio::showAudioSettings();
}

void VoiceTakes::stopVoiceTake()
{
    auto& state = editor.getVoice().voicePanelState;
    auto& recorder = side.getVoiceInput().getRecorder();

    if (! recorder.isRecording())
        return;

    if (takeFromFile)
        recorder.filePlaying.store (false);

    // The drop count and the rate are read while the take still exists, before stopTake ends it;
    // the printing below needs both.
    const auto dropped = recorder.getReadouts().getDroppedSinceStart();
    const double rate = recorder.getSampleRate();
    const auto result = recorder.stopTake();
    side.getVoiceInput().getTracker().releaseNote (1024);
    recorder.setAnalysisCallback ({});

    // An empty file in the result means there is no take to print, so the latest take and the
    // timing stay as they were.
    if (result.file != juce::File())
    {
        state.latestTakeFile = result.file.getFullPathName();
        timing.sampleRate = rate;
        timing.startBeat = result.startPos;
        printTakeResults (result.file, result.startPos, result.seconds, dropped);
    }

    // Live voice input goes on listening on the device once the take has let it go
    if (state.voiceInputOn)
        editor.getVoice().setVoiceInputActive (true);
}

// Prints a finished file take in a fixed order: notes, trigger hits, expression lanes, then the
// scan layer and the summary. Whichever of the first three places something first opens the undo
// step, and the later ones join it.
void VoiceTakes::printTakeResults (const juce::File& file, double startBeat, double seconds, std::int64_t dropped)
{
    const auto& state = editor.getVoice().voicePanelState;
    auto& recorder = side.getVoiceInput().getRecorder();
    auto& roll = editor.getPianoRoll();
    int n = 0;

    if (state.voiceInputOn)
    {
        if (state.recNotes)
        {
            scanVoiceTake (true);
            n = notesPlaced;
        }

        if (recorder.getTakeProgress().getTakeFrameCount() > 0 && timing.sampleRate > 0.0)
        {
            if (dropped >= 1)
                editor.getServices().showToast (
                    droppedAudioTitle (dropped, timing.sampleRate),
                    "The analysis thread could not keep up. Turn off live preview while recording, or raise the audio "
                    "buffer size.");

            if (state.recTrigs)
            {
                // At most 256 hits fit these buffers. The start passed along lies 0.001 beat
                // early, which leaves room for rounding on a hit right at the take's start.
                double times[256];
                int notes[256], velocities[256];
                const int hits =
                    side.getVoiceInput().getTracker().copyTriggerLog (times, notes, velocities, startBeat - 0.001);
                auto& store = side.getDocument().getMainSequence();
                // Opens a new undo step only if the final scan and the earlier passes placed
                // nothing; otherwise the hits belong to the step the notes opened, and one undo
                // removes the whole take.
                auto edit = store.edit (placedAny ? NoteSequence::UndoStep::none : NoteSequence::UndoStep::take);

                for (int i = 0; i < hits; ++i)
                {
                    NoteData hit;
                    hit.pitch = juce::jlimit (0, 127, notes[i]);
                    hit.start = std::max (0.0, times[i]);
                    hit.length = 0.15;
                    hit.velocity = juce::jlimit (1, 127, velocities[i]);
                    store.addNote (hit);
                }

                // The edit is committed before the roll's working copy syncs from the store, so
                // the copy picks up the new hits.
                edit.commit();
                n += hits;
                placedAny = placedAny || hits > 0; // the lanes join the hits' undo step

                if (hits > 0)
                    roll.getWorkingCopy().syncNotesFromStore();
            }

            if (state.recExpr)
                writeTakeExpressionLanes();

            // With note printing off, n holds trigger hits alone, so the summary counts hits and
            // not notes.
            if (! state.recNotes)
            {
                lastSummary =
                    n < 1 ? juce::String ("Recorded without notes") : juce::String (n) + " trigger hits placed";
                editor.getServices().showToast (lastSummary, "The RECORD matrix in OUTPUT chooses what a take prints.");
                roll.repaint();
                return;
            }
        }
    }

    // A take recorded without voice input has no notes to show, so it gets its scan layer
    // regardless of the scan switch.
    if (! state.voiceInputOn || state.scan)
        roll.getTools().getScan().addScanLayer (file.getFullPathName(), timing.takeTempo, startBeat, file.getFileName(),
                                                0, false, false, -1.0, 0, 1, -1.0, -1.0);

    const auto title = takeSummaryTitle (n, file.getFileName(), seconds);
    lastSummary = title;
    editor.getServices().showToast (title, "Analyzing spectrogram at beat " + juce::String (startBeat, 2) + "...");
    roll.repaint();
}

//==============================================================================
void VoiceTakes::prepareVoiceTake()
{
    // Must run before the first scan of a take. Replacing timing as a whole also empties the host
    // stamps and sets nextMark back to 0, and the tempo read here holds for the entire take; a
    // tempo of 0 or less becomes 120.
    segmenter.reset();
    notesPlaced = 0;
    placedAny = false;

    const double tempo = (double) side.getSettings().tempoBpm.load();
    timing = {};
    timing.takeTempo = tempo > 0.0 ? tempo : 120.0;

    const auto range = side.getTransport().getTransportRange();

    // An active, non-empty play range takes precedence over the transport loop. If neither
    // applies, loopOn stays false and beats are not folded.
    if (range.playRangeActive && range.playRangeEnd > range.playRangeStart)
    {
        timing.loopOn = true;
        timing.loopStart = range.playRangeStart;
        timing.loopEnd = range.playRangeEnd;
    }
    else if (range.loopEndEffective > 0.0)
    {
        timing.loopOn = true;
        timing.loopEnd = range.loopEndEffective;
        const double start = std::max (range.loopWrapStart, 0.0);
        // A loop start less than one beat before the end is replaced by 0. With the end at 8, a
        // start of 4 is kept, while 7.5 exceeds 7 and the loop becomes 0 to 8.
        timing.loopStart = start > timing.loopEnd - 1.0 ? 0.0 : start;
    }
}

// Brings the take's timing up to date and has to run before frames are given beats. It can be
// repeated at will, since nextMark makes each call collect only the stamps not yet taken.
void VoiceTakes::refreshHostTiming()
{
    auto& recorder = side.getVoiceInput().getRecorder();
    timing.hop = juce::jlimit (16, 1024, (int) recorder.hopSize.load());
    timing.hostTiming = recorder.getReadouts().getLastMarkFed() >= 0;

    // The host's stamps since the last refresh join the take's; the newest is the reference
    if (timing.hostTiming)
    {
        std::array<std::int64_t, VoiceTakeTiming::maxMarks> samples;
        std::array<double, VoiceTakeTiming::maxMarks> beats;

        // Pulls stamps in batches until a batch comes back empty; got starts at -1 so that the
        // loop runs at least once. Samples and beats are appended together, which keeps both
        // vectors equally long and index-aligned.
        for (int got = -1; got != 0;)
        {
            got = recorder.copyHostMarksFrom (timing.nextMark, samples.data(), beats.data(), VoiceTakeTiming::maxMarks,
                                              timing.nextMark);
            timing.markSamples.insert (timing.markSamples.end(), samples.begin(), samples.begin() + got);
            timing.markBeats.insert (timing.markBeats.end(), beats.begin(), beats.begin() + got);
        }

        if (! timing.markSamples.empty())
        {
            timing.referenceSample = timing.markSamples.back();
            timing.referenceBeat = timing.markBeats.back();
        }
    }

    timing.startBeat = recorder.getTakeProgress().getTakeStartPos(); // a standalone take's is read at its first block
    timing.firstSample = recorder.getTakeProgress().getTakeStartSample();

    // Written as a negated comparison so that a NaN counts as unknown too. A rate set earlier in
    // the take is kept.
    if (! (timing.sampleRate > 0.0))
        timing.sampleRate = recorder.getSampleRate();
}

// Runs on every tick of a take and once more with final set. It does nothing unless voice input
// and note printing are both on, or while no sample rate is known, because frames could not be
// placed without one.
void VoiceTakes::scanVoiceTake (bool final)
{
    const auto& state = editor.getVoice().voicePanelState;

    if (! state.voiceInputOn || ! state.recNotes)
        return;

    auto& recorder = side.getVoiceInput().getRecorder();
    refreshHostTiming();

    if (! (timing.sampleRate > 0.0))
        return;

    // Until the final pass, a frame the host's stamps do not reach yet waits for them, and so do the frames after
    const auto& tracker = side.getVoiceInput().getTracker();
    const auto* frames = recorder.getTakeProgress().getTakeFrames();
    const int arrived = recorder.getTakeProgress().getTakeFrameCount();
    // The final pass takes all arrived frames, even those past the newest stamp; takeSampleToBeat
    // extends their beats from that stamp at the take's tempo.
    const int count = final ? arrived : timing.stampedFrames (frames, arrived, (int) segmenter.framesDone);

    segmenter.scan (frames, count, tracker.gateOn.load(), tracker.gateOff.load(), final,
                    [this] (int first, int last) { emitTakeSegment (first, last); });
}

// Turns one closed phrase, first and last frame included, into printed notes. The segmenter calls
// it before clearing segmentStart, which is why a negative segmentStart can serve as a check for
// no open phrase.
void VoiceTakes::emitTakeSegment (int first, int last)
{
    if (segmenter.segmentStart < 0 || last < first)
        return;

    auto& tracker = side.getVoiceInput().getTracker();
    const auto* frames = side.getVoiceInput().getRecorder().getTakeProgress().getTakeFrames();
    const bool noiseStarts = tracker.noiseStartsNotes.load();

    // Unvoiced frames lead into a sung phrase: at most half of it, and 24 frames, are skipped
    if (! noiseStarts)
    {
        const float sensitivity = tracker.sensitivity.load();
        // Frames 100 to 130 allow 15 skips and frames 100 to 200 allow 24. Halving the span also
        // keeps first from passing last, so the phrase copied below is never empty.
        const int limit = std::min ((last - first) / 2, 24);

        for (int skipped = 0; skipped < limit; ++skipped, ++first)
            if (frames[first].pitchConfidence > sensitivity && frames[first].pitchNote > 20.0f)
                break;
    }

    // The end is one past last because last belongs to the phrase. noteFrames matches this copy
    // index for index.
    const std::vector<PitchTracker::Frame> phrase (frames + first, frames + last + 1);
    auto noteFrames = placedTakeFrames (phrase);

    // A noise phrase without a steady pitch takes the pitch sung last before it (60 when none)
    if (noiseStarts)
    {
        int run = 0, longest = 0;

        for (const auto& f : phrase)
        {
            run = f.pitchNote > 20.0f && f.pitchNote < 120.0f && f.pitchConfidence > 0.35f ? run + 1 : 0;
            longest = std::max (longest, run);
        }

        // Four voiced frames in a row are needed to count as a steady pitch; a shorter run is
        // treated as noise.
        if (longest <= 3)
        {
            float fallback = 60.0f;

            // Searches backwards from just before the phrase, over at most 4000 frames, and takes
            // the nearest match. The confidence needed here, 0.5, is stricter than the 0.35 used
            // for the run above.
            for (int i = first - 1; i >= std::max (0, first - 4000); --i)
            {
                if (frames[i].pitchConfidence > 0.5f && frames[i].pitchNote > 20.0f && frames[i].pitchNote < 120.0f)
                {
                    fallback = frames[i].pitchNote;
                    break;
                }
            }

            // Only the frames to be printed get the flat pitch and full confidence; the recorder's
            // frames stay untouched.
            for (auto& f : noteFrames)
            {
                f.pitch = fallback;
                f.confidence = 1.0f;
            }
        }
    }

    // The print follows the tracker's placement settings
    auto& settings = editor.getPianoRoll().getLiveVoice().getPrintSettings();
    // Entry mode 3 rules out bend curves. In the other modes bend policy 1 keeps a phrase whole
    // and draws its pitch movement as curves, which is why splitting on pitch change is the exact
    // opposite.
    const bool staccato = tracker.noteEntryMode.load() == 3;
    const bool bendAsCurves = ! staccato && tracker.bendPolicy.load() == 1;
    settings.splitOnPitchChange = ! bendAsCurves;
    settings.splitThresholdCents = tracker.renoteCents.load();
    settings.splitGridBeats = tracker.renoteStepBeats.load();
    settings.splitToScale = tracker.noteSnapKey.load();
    settings.legato = tracker.renoteLegato.load();
    settings.tempo = timing.takeTempo;
    const auto& state = editor.getVoice().voicePanelState;
    applyVoicePrintIntervals (
        settings, voicePrintIntervals (tracker, timing.takeTempo, state.exprSpacingMs, state.routeSpacingMs),
        timing.takeTempo);

    for (const auto& piece : splitAtLoopWraps (noteFrames, timing))
        placeVoicePiece (piece);

    editor.getPianoRoll().repaint();
}

// Replaces the beats of the converted frames with ones computed from each frame's sample position,
// so host stamps and the loop are respected. It relies on the conversion returning one frame per
// input frame, in the same order.
std::vector<VoiceFrameIn> VoiceTakes::placedTakeFrames (const std::vector<PitchTracker::Frame>& phrase) const
{
    auto placed = voiceTakeFramesFrom (phrase, timing.sampleRate, timing.takeTempo);

    for (size_t i = 0; i < placed.size(); ++i)
        placed[i].beat = wrapTakeBeat (takeSampleToBeat (phrase[i].samplePos));

    return placed;
}

// Works on the whole take, silence between phrases included, and so runs once at the end. It
// refreshes the timing itself, because with note printing off no scan has done so.
void VoiceTakes::writeTakeExpressionLanes()
{
    auto& recorder = side.getVoiceInput().getRecorder();
    refreshHostTiming();
    const int count = recorder.getTakeProgress().getTakeFrameCount();

    if (count < 2 || ! (timing.sampleRate > 0.0))
        return;

    const auto& state = editor.getVoice().voicePanelState;
    auto& tracker = side.getVoiceInput().getTracker();
    const auto intervals = voicePrintIntervals (tracker, timing.takeTempo, state.exprSpacingMs, state.routeSpacingMs);
    const auto lanes = voiceLaneRoutes (tracker, timing.takeTempo, state.routeSpacingMs, intervals.printIntervalMs);

    if (lanes.empty())
        return;

    const auto* frames = recorder.getTakeProgress().getTakeFrames();
    const std::vector<PitchTracker::Frame> take (frames, frames + count);
    auto& liveVoice = editor.getPianoRoll().getLiveVoice();

    // A lane is written in time order: each pass of the take loop writes over its own span
    for (const auto& piece : splitAtLoopWraps (placedTakeFrames (take), timing))
    {
        if (piece.size() < 2)
            continue;

        // The print call stands left of the || on purpose: the other way round, a true placedAny
        // would short-circuit it and no further lanes would be written.
        placedAny = liveVoice.printVoiceLanes (piece, lanes, placedAny) > 0 || placedAny;
    }
}

// With a loop from 0 to 8, beats 7.8, 7.9, 0.1, 0.2 become 7.8, 7.9, 8.0 and 0.1, 0.2. Any
// backward step beyond the small tolerance starts a new piece, but the end frame is added only
// with a loop on. Empty input gives one empty piece, which both callers skip.
std::vector<std::vector<VoiceFrameIn>> VoiceTakes::splitAtLoopWraps (const std::vector<VoiceFrameIn>& frames,
                                                                     const VoiceTakeTiming& timing)
{
    // A take loop that wrapped inside the phrase splits it; a piece that ran into the loop end reaches it
    std::vector<std::vector<VoiceFrameIn>> pieces (1);

    for (size_t i = 0; i < frames.size(); ++i)
    {
        if (i > 0 && frames[i].beat < frames[i - 1].beat - 1.0e-6)
        {
            if (timing.loopOn && timing.loopEnd > 0.0 && ! pieces.back().empty())
            {
                // The added frame copies the last one and changes only its beat, so pitch and
                // level hold up to the loop end. It also lifts a lone frame before the wrap to the
                // two frames a piece needs.
                auto end = pieces.back().back();
                end.beat = timing.loopEnd;
                pieces.back().push_back (end);
            }

            pieces.emplace_back();
        }

        pieces.back().push_back (frames[i]);
    }

    return pieces;
}

// Reads the tracker's settings anew for each piece, so a change during a take affects the phrases
// printed after it. Gate levels are converted to decibels (0.1 becomes -20), and one octave up
// with two semitones down gives a transpose of 10.
VoicePrintArgs VoiceTakes::printArgs()
{
    const auto& state = editor.getVoice().voicePanelState;
    auto& tracker = side.getVoiceInput().getTracker();
    VoicePrintArgs args;
    args.gateOnDb = levelDb (tracker.gateOn.load());
    args.gateOffDb = levelDb (tracker.gateOff.load());
    args.autoTuneAmount = tracker.autoTuneAmount.load();
    args.autoTuneMs = tracker.retuneMs.load();
    args.flatNotes = state.flatNotes || tracker.noteEntryMode.load() == 3;
    args.transpose = tracker.octaveShift.load() * 12 + tracker.semitoneShift.load();
    args.attackMs = tracker.velLookaheadMs.load();
    args.scaleMask = tracker.tuneScaleMask.load();
    args.keyRoot = tracker.tuneRoot.load();
    setVoiceRouteReaders (args, tracker, timing.takeTempo);
    args.velocityCeilingDb = -8.0f;
    return args;
}

// A piece needs two frames to span any time. placedAny is passed with its old value and set
// afterwards, so only the first piece of a take is printed as the first; notesPlaced adds up for
// the summary.
void VoiceTakes::placeVoicePiece (const std::vector<VoiceFrameIn>& piece)
{
    if (piece.size() < 2)
        return;

    notesPlaced += editor.getPianoRoll().getLiveVoice().paintPitchFromVoice (piece, printArgs(), placedAny);
    placedAny = true;
}

//==============================================================================
void VoiceTakes::updateAutoTuneTargets()
{
    const auto& state = editor.getVoice().voicePanelState;
    const auto& keyScale = editor.getPianoRoll().getKeyScale();
    // Without a highlighted scale in the roll, the mask covers all twelve pitch classes.
    const int rollMask =
        keyScale.isHighlighted() ? (int) ScaleType::get (keyScale.getMode()).getPitchClassMask() : 0xfff;
    const auto [mask, root] =
        autoTuneTarget (state.scaleSel, keyScale.isHighlighted(), rollMask, keyScale.getRoot(), state.keyRoot);
    auto& tracker = side.getVoiceInput().getTracker();
    tracker.tuneScaleMask.store ((std::uint16_t) mask);
    tracker.tuneRoot.store (root);
}

// Decides on each tick whether tuning is let through. The gate stays open for a trigger without a
// mouse or modifier key; with one, hold mode follows the key and latch mode flips on each press.
void VoiceTakes::updateTuneGate()
{
    const auto& state = editor.getVoice().voicePanelState;
    bool gate = true;

    // Every Tune Bind choice starts latched on
    if (state.tuneTrigger != tuneTriggerSeen || state.tuneHold != tuneHoldSeen)
    {
        tuneTriggerSeen = state.tuneTrigger;
        tuneHoldSeen = state.tuneHold;
        tuneLatched = true;
    }

    if (state.tuneTrigger >= 1 && state.tuneTrigger <= 3)
    {
        const auto mods = juce::ModifierKeys::getCurrentModifiers();
        const bool down = state.tuneTrigger == 1   ? mods.isMiddleButtonDown()
                          : state.tuneTrigger == 2 ? mods.isCtrlDown()
                                                   : mods.isAltDown();

        if (state.tuneHold)
        {
            gate = down;
        }
        else
        {
            // Acts only on the change from up to down, so a key held over ten ticks flips the
            // latch once.
            if (down && ! tuneKeyWasDown)
                tuneLatched = ! tuneLatched;

            gate = tuneLatched;
        }

        // Updated in hold mode as well, so a key still down from before is not taken for a fresh
        // press when latch mode reads it.
        tuneKeyWasDown = down;
    }

    // A learned MIDI key (source 0) drives the gate itself on the audio thread (VoiceControlNote); without one
    // bound the gate is open
    if (state.tuneTrigger == 0 && side.getVoiceInput().getControlNote().getControlNote() >= 0)
        return;

    side.getVoiceInput().getTracker().tuneGate.store (gate);
}

} // namespace velmora::ui

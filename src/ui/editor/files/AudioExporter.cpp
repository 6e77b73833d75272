/*
 * Renders the notes to an audio file off the message thread and turns the outcome into a result
 * card, a scan layer or an alert. exportAudio() settles the range and calls
 * startAudioExportRender(), which gathers all the render needs into one job and hands it to the
 * worker. The worker posts its result back to the message thread, where finishAudioExport() undoes
 * what the start switched off and decides what happens to the file. Both ends share exportState:
 * its running flag admits one render at a time, and its atomics carry progress, counts and the
 * cancel request between the threads.
 */
#include "ui/editor/files/AudioExporter.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/playback/RollLoop.h"

#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/io/AudioRenderNames.h"
#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/files/AudioExportCards.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/scan/RollScan.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// In beats. A song length that is not below this counts as having no end, so the range is taken
// from the notes instead.
constexpr double unboundedSongBeats = 100000.0;

/** One offline render as the render thread takes it: built on the message thread when the render starts, then
    owned by the thread, which reports it back through the exporter's safe pointer. */
struct OfflineRenderJob
{
    juce::WeakReference<AudioExporter> exporter; ///< null once the window went
    juce::File file;
    NoteSequence::NoteList notes; ///< copied when the render starts
    // Holds raw pointers to the progress, event count and peak in exportState, which the render
    // writes through. They stay valid because the destructor of AudioExportState joins the thread
    // before those members go.
    AudioRenderSettings settings;
    bool includeEffects = true;
    bool savedMidiOutput = false; ///< the output switch the render turned off, restored at the end
    double expectedSeconds = 0.0;
    juce::String description;
    bool forScan = false;
    juce::String layerName;
};

// A hosted plug-in counts only once it is ready; every other source counts as soon as it is
// chosen.
bool hasInstrument (EditorSide& p)
{
    return p.getSoundSources().getSynthHost().isPluginReady()
           || p.getSoundSources().getInstrumentSource() != InstrumentSource::hostedPlugin;
}

// A ready hosted plug-in gives its own name whatever source is selected. A hosted source that is
// not ready falls through to "Synth", as the built-in synth does.
juce::String instrumentName (EditorSide& p)
{
    using Source = InstrumentSource;

    if (p.getSoundSources().getSynthHost().isPluginReady())
        return p.getSoundSources().getSynthHost().getPluginName();

    switch (p.getSoundSources().getInstrumentSource())
    {
        case Source::sampler:
            return "Sampler";
        case Source::kit:
            return "Kit";
        case Source::soundFont:
            return "SF Loader";
        case Source::builtInSynth:
        case Source::hostedPlugin:
            break;
    }

    return "Synth";
}

const juce::String noSynthText = "No synth loaded. Load a synth, built-in synth, or sampler first to render audio.";
} // namespace

AudioExporter::AudioExporter (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
    , side (ownerEditor.getSide())
{
    // joinRender() calls this, also from the destructor of exportState, so the object behind side
    // has to outlive the exporter.
    exportState.runWaitingRenderWork = [&renderer = side] { return renderer.runWaitingRenderWork(); };
}

EditorServices& AudioExporter::getServices() const noexcept { return editor.getServices(); }

bool AudioExporter::isInstrumentReady() const { return hasInstrument (side); }

//==============================================================================
void AudioExporter::exportAudio()
{
    auto& state = exportState;

    if (state.running)
    {
        getServices().showToast ("A render is already running", "Wait for it to finish or cancel it");
        return;
    }

    if (! hasInstrument (side))
    {
        getServices().showAlert ("Export Audio", noSynthText);
        return;
    }

    double start = 0.0, end = 0.0;

    // A choice that cannot be met is written back as 0, so the panel, which points at this same
    // option, holds what is really rendered. The beats found here are thrown away:
    // computeRenderRange() works them out again for the render.
    if (state.options.range == 1
        && editor.getPages().roll->pianoRoll.getCommands().getLoop().getEffectiveSongLengthBeats() > unboundedSongBeats)
        state.options.range = 0;
    else if (state.options.range == 2
             && ! editor.getPages().roll->pianoRoll.getContext().getSelectionBeatRange (start, end))
        state.options.range = 0;

    startAudioExportRender (false);
}

// Sets both beats for every mode: 2 takes the selection, 1 the song length, and whatever else, or
// a mode that finds nothing usable, takes the whole track. It changes no option, so estimates can
// call it freely.
void AudioExporter::computeRenderRange (int mode, double& startBeat, double& endBeat)
{
    startBeat = 0.0;

    if (mode == 2)
    {
        double s = 0.0, e = 0.0;

        if (editor.getPages().roll->pianoRoll.getContext().getSelectionBeatRange (s, e))
        {
            startBeat = s;
            endBeat = e;
            return;
        }
    }
    else if (mode == 1)
    {
        if (const auto song = editor.getPages().roll->pianoRoll.getCommands().getLoop().getEffectiveSongLengthBeats();
            song > 0.0 && song < unboundedSongBeats)
        {
            endBeat = song;
            return;
        }
    }

    const auto [numerator, denominator] = side.getTransport().getTimeSignature();
    // Bar length in quarter-note beats: 4/4 gives 4 and 6/8 gives 6 * 4 / 8 = 3. A denominator of
    // zero would divide by zero, so it counts as a 4-beat bar.
    const auto bar = denominator > 0 ? numerator * 4.0 / denominator : 4.0;
    double last = 0.0;

    for (const auto& note : side.getDocument().getNotesForExport())
        last = juce::jmax (last, note.start + note.length);

    // Rounds the last note's end up to a full bar, with four bars as the least. In 6/8 a last end
    // at 13.5 gives ceil(4.5) * 3 = 15, above the minimum of 12; an empty 4/4 track gives 16.
    endBeat = juce::jmax (std::ceil (last / bar) * bar, 4.0 * bar);
}

void AudioExporter::bindExportPanel()
{
    auto& panel = editor.getPages().roll->pianoRoll.getPanels().getExportPanel();
    auto& o = exportState.options;
    // The panel gets pointers into the options and edits them directly, so the next render needs
    // no copying back. These pointers, and the callbacks below that capture this, are good only
    // while the exporter lives. The order must match the fields of renderSettings.
    panel.renderSettings = { &o.sampleRate,     &o.bitDepth, &o.flac,       &o.normalise,
                             &o.includeEffects, &o.range,    &o.tailSeconds };
    panel.renderSummary = [this] { return estimateAudioExport(); };
    panel.instrumentReady = [this] { return hasInstrument (side); };
    panel.onExportMidiFile = [this] (int) { editor.getFiles().showExportMidiChooser(); };
    panel.onRenderAudio = [this] { exportAudio(); };
    panel.onSaveScrivetAs = [this] { editor.getFiles().showSaveScrivetAsChooser(); };
    editor.getPages().roll->pianoRoll.getCommands().getKeys().onSaveShortcut = [this]
    { editor.getFiles().saveScrivet(); };
}

juce::String AudioExporter::estimateAudioExport()
{
    const auto& o = exportState.options;
    AudioExportEstimateInput in;
    in.bpm = side.getSettings().tempoBpm.load();
    in.tailSeconds = o.tailSeconds;
    in.sampleRate = o.sampleRate;
    in.bitDepth = o.bitDepth;
    in.flac = o.flac;
    in.includeEffects = o.includeEffects;

    // An unbounded song or an empty selection estimates the whole track; the stored range stays
    computeRenderRange (o.range, in.startBeat, in.endBeat);
    return formatAudioExportEstimate (in);
}

void AudioExporter::startAudioExportRender (bool forScan)
{
    auto& state = exportState;

    // Silent here, because exportAudio() has already told the user; this stops a scan render, or
    // another direct call, from starting a second one.
    if (state.running)
        return;

    // A render for a new layer needs a free one of the roll's eight
    if (forScan && state.options.scanAddAs == 0 && side.getScanLayers().getLayers().size() >= 8)
    {
        getServices().showToast ("Scan layers are full", "Delete one of the 8 layers, then render");
        return;
    }

    if (side.getSoundSources().getSynthHost().loading.load())
    {
        getServices().showAlert ("Export Audio", "Please wait for the synth to finish loading, then render again.");
        return;
    }

    // The last check that can turn the render away. Up to here nothing has been changed, so an
    // early return needs no undoing; from here on, what is switched off waits for
    // finishAudioExport() to switch it back.
    if (! hasInstrument (side))
    {
        getServices().showAlert ("Export Audio", noSynthText);
        return;
    }

    // The render plays the notes itself: the own playback stops, and no MIDI leaves meanwhile
    side.getPreviewControl().stopLocalPlayback();

    const auto savedOutput = side.isOutputEnabled();
    editor.getFiles().switchOutputOffForRender();

    const auto& o = state.options;
    auto& settings = side.getSettings();
    AudioRenderSettings s;
    s.blockSize = 512;
    // A tempo of zero would make the length worked out below divide by zero, so without a positive
    // tempo the render uses 120.
    s.bpm = settings.tempoBpm.load() > 0.0 ? settings.tempoBpm.load() : 120.0;

    // A scan takes the track as the host plays it: at its rate, with effects, as a 32-bit float WAV
    if (forScan)
    {
        const auto hostRate = side.getCurrentSampleRate();
        // Without a positive rate from the host there is nothing to match, so 44100 is used.
        s.sampleRate = hostRate > 0.0 ? hostRate : 44100.0;
        computeRenderRange (o.scanRange, s.startBeat, s.endBeat);
        s.tailSeconds = 2.0;
        s.bitsPerSample = 32;
        s.flac = false;
        s.normalise = false;
    }
    else
    {
        s.sampleRate = o.sampleRate;
        computeRenderRange (o.range, s.startBeat, s.endBeat);
        s.tailSeconds = o.tailSeconds;
        // FLAC is held to 24 bits here: a choice of 32 becomes 24 and 16 stays 16. A WAV keeps 32,
        // which means float.
        s.bitsPerSample = o.flac && o.bitDepth > 23 ? 24 : o.bitDepth;
        s.flac = o.flac;
        s.normalise = o.normalise;
    }

    const bool includeEffects = forScan || o.includeEffects;
    s.midiOutputMode = (int) settings.midiOutputMode.load();
    s.mpePitchBendRange = (double) settings.mpePitchBendRange.load();
    s.monoBendRange = (double) settings.monoBendRange.load();
    s.mpeManagerBendRange = (int) settings.mpeManagerBendRange.load();
    s.mpeWheelEnabled = (bool) settings.mpeWheelEnabled.load();
    s.progress = &state.progress;
    s.eventCount = &state.eventCount;
    s.peak = &state.peak;

    OfflineRenderJob job;
    job.exporter = this;
    job.includeEffects = includeEffects;
    job.savedMidiOutput = savedOutput;
    job.description = describeRender (s, includeEffects);
    // Instrument and time of day, for example "Kit 14:05", so that layers rendered from one
    // instrument can be told apart.
    job.layerName = instrumentName (side) + " " + juce::Time::getCurrentTime().formatted ("%H:%M");
    // Beats divided by beats per second, plus the tail: 16 beats at 120 BPM with a 2 second tail
    // give 16 / 2 + 2 = 10 seconds.
    job.expectedSeconds = (s.endBeat - s.startBeat) / (s.bpm / 60.0) + s.tailSeconds;
    job.file = forScan ? makeScanRenderFile() : makeAudioExportFile (getAudioExportFolder(), o.flac);
    // The thread works on this list, so edits made in the roll during the render do not reach it.
    job.notes = side.getDocument().getNotesForExport();
    job.forScan = forScan;
    job.settings = s;

    // Set before the thread exists and cleared in finishAudioExport(). The values after it are
    // reset here too, so the new progress card does not open on the numbers of the render before.
    state.running = true;
    state.cancelRequested = false;
    state.progress = 0.0f;
    state.eventCount = 0;
    state.peak = 0.0f;
    // finishAudioExport() has normally joined the last thread already, and then this returns at
    // once. It has to come before startRender(), which assigns a new thread over the old one.
    state.joinRender();

    // The plug-in's own window takes no input while its instrument renders
    if (auto* window = editor.getSoundPage().hostedPluginEditor.getFloatWindow())
        window->setEnabled (false);

    editor.repaint();

    auto* card = new HouseModal (forScan ? "Rendering for Scan" : "Exporting Audio",
                                 std::make_unique<ExportProgressComp> (state.progress, forScan), "Cancel");
    card->dismissOnOutsideClick = false;
    // Cancel only raises the flag the render was given. The thread, the window and the output
    // switch are dealt with when the render returns and finishAudioExport() runs.
    card->onDismiss = [safe = juce::WeakReference<AudioExporter> (this)]
    {
        if (safe != nullptr)
            safe->exportState.cancelRequested = true;
    };

    if (state.progressCard != nullptr)
        removeChildAndDeleteLater (editor, state.progressCard);

    state.progressCard = card;
    editor.addAndMakeVisible (card);
    card->setBounds (editor.getLocalBounds());
    card->toFront (true);

    state.startRender (
        [job = std::move (job), &proc = side, cancel = &state.cancelRequested]
        {
            const auto ok = proc.renderNotesOffline (job.file, job.notes, job.settings, job.includeEffects, cancel);

            // The result goes through the message queue because finishing touches components. The
            // weak reference is also tested there rather than on the worker, so the exporter
            // cannot be destroyed on the message thread between the test and the call.
            juce::MessageManager::callAsync (
                [ok, exporter = job.exporter, file = job.file, expectedSeconds = job.expectedSeconds,
                 description = job.description, savedOutput = job.savedMidiOutput, start = job.settings.startBeat,
                 bpm = job.settings.bpm, layerName = job.layerName, forScan = job.forScan]
                {
                    // The editor went while it rendered: a render it finished is not kept; a file of that name from
                    // before (a render writes beside it and replaces it only when whole) stays
                    if (exporter == nullptr)
                    {
                        if (ok)
                            file.deleteFile();

                        return;
                    }

                    exporter->finishAudioExport (ok, file, expectedSeconds, description, savedOutput, forScan, start,
                                                 bpm, layerName);
                });
        });
}

void AudioExporter::finishAudioExport (bool ok, const juce::File& file, double expectedSeconds,
                                       const juce::String& description, bool, bool forScan, double rangeStartBeat,
                                       double tempo, const juce::String& layerName)
{
    auto& state = exportState;
    // This and the steps down to the repaint come before the outcome is looked at, so success,
    // failure and cancel all leave the editor usable and ready for another render.
    editor.getFiles().restoreOutputAfterRender();
    state.running = false;
    // A short wait: the worker has already posted this call and has only to leave its function.
    state.joinRender();

    if (auto* window = editor.getSoundPage().hostedPluginEditor.getFloatWindow())
        window->setEnabled (true);

    editor.repaint();

    const auto peak = state.peak.load();
    const auto events = state.eventCount.load();

    // A peak of 0.00001 is 100 dB below 1.0. The event count tells a synth that stayed silent from
    // a range without notes. The alert does not end the function: a silent file still goes on to
    // its card or layer.
    if (ok && peak < 0.00001f)
        getServices().showAlert (
            "Export is silent",
            events > 0 ? "Velmora generated " + juce::String (events)
                             + " MIDI events, but the synth returned silence for every one of them. Usually the "
                               "synth was still loading its patch, or its output is routed somewhere Velmora "
                               "cannot see. Play the roll first to confirm you hear it, then export."
                       : juce::String ("The render produced no MIDI at all, so the synth had nothing to play. The "
                                       "export range covers no notes - check the loop range if you exported a "
                                       "loop rather than everything."));

    removeChildAndDeleteLater (editor, state.progressCard);

    // Tested before the failure check, so a render that returned false because of the cancel is
    // not reported as a failure.
    if (state.cancelRequested.load())
    {
        if (ok)
            file.deleteFile(); // it finished before it saw the cancel
        getServices().showToast (forScan ? "Scan render cancelled" : "Export cancelled", "Nothing was written.");
        return;
    }

    // The render's own word is not enough: the file must also be on disk, since the steps below
    // read its size or pass on its path.
    if (! ok || ! file.existsAsFile())
    {
        getServices().showAlert (forScan ? "Render for Scan" : "Export Audio",
                                 "Failed to render audio. Make sure a synth is loaded and try again.");
        return;
    }

    // A render for a scan becomes a layer of its own, which owns the file (it goes with the layer or a failed add)
    if (forScan)
    {
        if (editor.getPages().roll->pianoRoll.getTools().getScan().addScanLayer (
                file.getFullPathName(), tempo, rangeStartBeat, layerName, 1, state.options.scanAddAs == 1, true, tempo,
                0, 4, -1.0, -1.0))
            getServices().showToast ("Render added to Scan", "Analyzing " + layerName + "...");
        else
            file.deleteFile(); // the roll has said why; a render no layer took is not left behind

        return;
    }

    auto result = std::make_unique<AudioExportResultComp> (file, formatLengthText (expectedSeconds),
                                                           formatSizeText (file.getSize()), description,
                                                           formatInfoLine (events, peak));
    result->setComponentID ("export.result"); // the name a test finds the card by
    // Read from the file, not from the options, which the panel may have changed since this render
    // started.
    const auto isFlac = file.getFileExtension().equalsIgnoreCase (".flac");
    // The card and the chooser can both call back after the exporter has gone, so the weak
    // reference is tested here and again once a file is chosen.
    result->onSaveAs = [safe = juce::WeakReference<AudioExporter> (this), file, isFlac]
    {
        if (safe == nullptr)
            return;

        ChooserRequest request { "Save Audio As", getAppSettings().paths().getLastBrowseDirectory(),
                                 isFlac ? "*.flac" : "*.wav", true };
        safe->getServices().launchChooser (
            request,
            [safe, file, isFlac] (const juce::File& chosen)
            {
                if (safe == nullptr || chosen == juce::File())
                    return;

                getAppSettings().paths().setLastBrowseDirectory (chosen);
                const juce::String extension = isFlac ? ".flac" : ".wav";
                // For a WAV, "take.wav" is kept in whatever case its extension has, while "take"
                // and "take.mp3" both become "take.wav", so the name matches what is copied.
                const auto target = chosen.getFileExtension().equalsIgnoreCase (extension)
                                        ? chosen
                                        : chosen.withFileExtension (extension);

                if (copyFileSafely (file, target))
                    safe->getServices().showToast ("Saved " + target.getFileName(),
                                                   target.getParentDirectory().getFullPathName());
                else
                    safe->getServices().showToast ("Could not save the audio",
                                                   "Check the folder's permissions and free space");
            });
    };

    // Only one result card is kept: the one from an earlier export goes before the new one takes
    // its place in the state.
    if (state.resultCard != nullptr)
        removeChildAndDeleteLater (editor, state.resultCard);

    auto* card = new HouseModal ("Audio rendered", std::move (result), "Close");
    // This callback is stored in the card itself, so the card is deleted later: destroying it here
    // would destroy the function while it runs.
    card->onDismiss = [safe = juce::WeakReference<AudioExporter> (this)]
    {
        if (safe != nullptr)
            removeChildAndDeleteLater (safe->editor, safe->exportState.resultCard);
    };
    state.resultCard = card;
    editor.addAndMakeVisible (card);
    card->setBounds (editor.getLocalBounds());
    card->toFront (true);
}

} // namespace velmora::ui

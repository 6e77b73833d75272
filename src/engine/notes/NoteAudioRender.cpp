/*
 * Plays a note list block by block through a private NoteEngine and leaves the audio and file work
 * to renderBlocksToAudioFile. The settings are checked and the engine is set up first. Two
 * callbacks then supply the MIDI: one per block, one to end what still sounds.
 */
#include "engine/notes/NoteAudioRender.h"

#include "engine/notes/NoteEngine.h"

#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The cast drops the fraction before the limit applies: 48.9 becomes 48, and 0.5 becomes 0 and
// then 1.
int clampRange (double semitones) noexcept { return juce::jlimit (1, 96, (int) semitones); }
} // namespace

bool renderNotesToAudioFile (const juce::File& file, const AudioRenderCallback& render, notestore::NoteListView notes,
                             const AudioRenderSettings& settings, const std::atomic<bool>* cancel)
{
    if (settings.sampleRate <= 0.0 || settings.blockSize < 1 || settings.bpm <= 0.0 || ! render)
        return false;

    // Both callbacks work by reference, so this list and the engine must live until
    // renderBlocksToAudioFile returns.
    std::vector<NoteData> kept;

    // The small margin also drops a note that rounding has put just before the end beat.
    for (const auto& note : notes)
        if (note.start < settings.endBeat - 1e-9)
            kept.push_back (note);

    auto engine = std::make_unique<NoteEngine>();
    engine->prepare (settings.sampleRate);
    engine->clearVoices();
    engine->setMemberBendRange (clampRange (settings.mpePitchBendRange));
    engine->setMasterBendRange (juce::jlimit (1, 96, settings.mpeManagerBendRange));
    engine->setSendMasterRange (settings.mpeWheelEnabled);
    engine->setOutputMode (settings.midiOutputMode == 1 ? NoteEngine::OutputMode::monoBend
                                                        : NoteEngine::OutputMode::mpe);
    engine->setMonoBendRange (clampRange (settings.monoBendRange));

    const auto blockMidi = [&] (double beat, double beats, int n, bool playing, juce::MidiBuffer& midi)
    {
        engine->renderNotes (midi, kept, beat, beat + beats, n, playing);

        // Added after the notes, so at an equal sample these events follow the engine's in the
        // buffer.
        if (settings.extraMidi)
            settings.extraMidi (beat, beats, n, playing, midi);
    };

    const auto release = [&] (juce::MidiBuffer& midi)
    {
        if (engine->getOutputMode() == NoteEngine::OutputMode::monoBend)
            engine->monoAllOff (midi);
        else
            engine->releaseHeldChannels (midi);
    };

    return renderBlocksToAudioFile (file, render, blockMidi, release, settings, cancel);
}

} // namespace velmora::engine

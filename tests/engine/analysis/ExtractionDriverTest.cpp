/*
 * Runs runExtraction from request to result and checks the status, message, notes and pitch
 * evidence that come out. Most cases build a frozen source with sourceOf, wrap it in a request
 * with requestFor, and change a few fields before the run. Evidence taken from one run is handed
 * to a second to show that decoding can be repeated without a new analysis. Two cases use audio
 * made by outside command line tools and are skipped where those are not installed. The model
 * registration is shared by the whole process, so a case that needs the polyphonic backend
 * registers the model itself.
 */
#include "engine/analysis/basicpitch/ModelRunner.h"
#include "engine/analysis/extract/ExtractTypes.h"
#include "support/AnalysisTestSignals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::engine;

using namespace velmora::engine::extract;
using velmora::engine::spectral::SpectralSourceContext;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace extractiondrivertest
{
namespace
{
// Wraps samples as a source whose first sample lies at the default beat offsets. A tempo of 0
// stands for a source without a project tempo, for which the cases below expect 120 BPM.
std::shared_ptr<const SpectralSourceContext> sourceOf (std::vector<float> samples, double rate, double tempo = 0.0)
{
    auto source = std::make_shared<SpectralSourceContext>();
    source->sampleRate = rate;
    // The size has to be read before the next statement moves the samples away, or the count would
    // be that of a moved-from vector.
    source->sampleCount = (int) samples.size();
    source->samples = std::make_shared<const std::vector<float>> (std::move (samples));
    source->projectTempo = tempo;
    return source;
}

// Selects the whole source from the default start, so a case that moves the start without
// shortening the length runs past the end.
ExtractRequest requestFor (std::shared_ptr<const SpectralSourceContext> source)
{
    ExtractRequest request;
    request.source = source;
    // A null source is accepted and gives length 0, which lets the refusal cases build a request
    // with no source at all.
    request.lengthSamples =
        source != nullptr && source->samples != nullptr ? (std::int64_t) source->samples->size() : 0;
    return request;
}

// One second in total: a quarter second of silence, half a second at pitch 67, a quarter second of
// silence. The cases share this one object, and the key comparison further down relies on its
// identity, so it must not be rebuilt per case.
const auto toneSource = sourceOf (
    analysistest::synthesise ({ { 0.25, 0, 0, 0.0 }, { 0.5, 67, 67, 0.4 }, { 0.25, 0, 0, 0.0 } }, 44100.0), 44100.0);
} // namespace

TEST (ExtractionDriver, RefusesRequestsInOrder)
{
    struct Case
    {
        const char* name;
        // Applied to an otherwise valid request, so the message can be traced to this change
        // alone.
        std::function<void (ExtractRequest&)> change;
        const char* message;
    };

    // The rows follow the order of the checks: backend, source, selection, pitch band. The row
    // with both a bad backend and no source pins the first step of that order, because it must
    // report the backend. A source with a rate of 0 counts as no source. In the row one past the
    // end, start 1 plus the full length of 44100 ends at 44101.
    const std::vector<Case> cases {
        { "empty backend", [] (auto& r) { r.settings.backend = ""; }, "backend not available in this build: " },
        { "unknown backend", [] (auto& r) { r.settings.backend = "yin"; }, "backend not available in this build: yin" },
        { "unknown before no source",
          [] (auto& r)
          {
              r.settings.backend = "x";
              r.source = nullptr;
          },
          "backend not available in this build: x" },
        { "no source", [] (auto& r) { r.source = nullptr; }, "no frozen source" },
        { "no rate", [] (auto& r) { r.source = sourceOf ({ 0.0f }, 0.0); }, "no frozen source" },
        { "empty selection", [] (auto& r) { r.lengthSamples = 0; }, "selection outside the source" },
        { "negative start", [] (auto& r) { r.startSample = -1; }, "selection outside the source" },
        { "one past the end", [] (auto& r) { r.startSample = 1; }, "selection outside the source" },
        { "bad band before nothing",
          [] (auto& r)
          {
              // Equal limits leave an empty band, so the lower limit has to be strictly below the
              // upper one.
              r.settings.minHz = 500.0;
              r.settings.maxHz = 500.0;
          },
          "invalid pitch band" },
        { "zero band", [] (auto& r) { r.settings.minHz = 0.0; }, "invalid pitch band" },
        { "NaN band", [] (auto& r) { r.settings.maxHz = std::nan (""); }, "invalid pitch band" },
    };

    for (const auto& c : cases)
    {
        // A fresh request for each row keeps one row's change from reaching the next.
        auto request = requestFor (toneSource);
        c.change (request);
        std::shared_ptr<const PitchEvidence> evidence;
        const auto result = runExtraction (request, nullptr, nullptr, &evidence);

        EXPECT_EQ (result->status, ExtractStatus::failed) << c.name;
        EXPECT_EQ (result->message, c.message) << c.name;
        EXPECT_TRUE (result->notes.empty()) << c.name;
        // A refused request must leave the caller's evidence pointer null, so that nothing half
        // made can be handed back in later.
        EXPECT_EQ (evidence, nullptr) << c.name;
    }

    // A raised cancel byte wins, even over an invalid request.
    auto invalid = requestFor (nullptr);
    invalid.settings.backend = "";
    CancelFlag cancel { 1 };
    // The request lacks both a backend and a source, yet neither message may appear. The null last
    // argument also shows that a caller need not collect evidence.
    const auto result = runExtraction (invalid, &cancel, nullptr, nullptr);
    EXPECT_EQ (result->status, ExtractStatus::cancelled);
    EXPECT_TRUE (result->message.empty());
}

TEST (ExtractionDriver, ASungToneBecomesOneNoteAtItsBeat)
{
    auto request = requestFor (toneSource);
    // The generation and the layer are not used for the analysis here; they must come back
    // unchanged so that a caller can match the result to its request.
    request.generation = 7;
    request.layerId = 2;
    // The text after the slash does not have to match: the request is accepted and the result
    // names the backend that really ran, native-yin/2. The bare name yin is refused in the case
    // above.
    request.settings.backend = "native-yin/whatever";
    std::shared_ptr<const PitchEvidence> evidence;
    const auto result = runExtraction (request, nullptr, nullptr, &evidence);

    ASSERT_EQ (result->status, ExtractStatus::notes) << result->message;
    ASSERT_EQ (result->notes.size(), 1u);
    EXPECT_EQ (result->notes[0].pitch, 67);
    // The tolerance of 0.06 beat is 30 ms at 120 BPM.
    EXPECT_NEAR (result->notes[0].startBeat, 0.5, 0.06); // 0.25 s at 120 BPM (no project tempo)
    // The tone lasts 0.5 s, which is 1 beat at 120 BPM; the tolerance of 0.12 beat is 60 ms, twice
    // that of the start, since both ends of the note can be off.
    EXPECT_NEAR (result->notes[0].lengthBeats, 1.0, 0.12);
    EXPECT_EQ (result->backendUsed, "native-yin/2");
    EXPECT_EQ (result->generation, 7u);
    EXPECT_EQ (result->layerId, 2);
    EXPECT_TRUE (result->warnings.empty());
    ASSERT_NE (evidence, nullptr);
    EXPECT_FALSE (evidence->frames.empty());

    // Evidence handed back in is used as it is: the same notes without a new analysis.
    auto reused = request;
    // A fresh run would be refused with this backend name, so success here proves that the given
    // evidence bypasses the choice of backend.
    reused.settings.backend = "anything";
    const auto again = runExtraction (reused, nullptr, evidence, nullptr);
    ASSERT_EQ (again->status, ExtractStatus::notes);
    EXPECT_EQ (again->notes[0].pitch, 67);
    // Compared exactly, without a tolerance: the same evidence decoded with the same note settings
    // must give the same number.
    EXPECT_EQ (again->notes[0].startBeat, result->notes[0].startBeat);
}

TEST (ExtractionDriver, PlacesTheSelectionAtTheSourceTempo)
{
    // 90 BPM, a selection 2 s into the source: its first sample is 3 beats after the source's first.
    auto samples = analysistest::synthesise ({ { 2.0, 0, 0, 0.0 }, { 0.6, 60, 60, 0.4 }, { 0.3, 0, 0, 0.0 } }, 44100.0);
    // Filled by hand because sourceOf takes no beat offsets.
    auto source = std::make_shared<SpectralSourceContext>();
    source->sampleRate = 44100.0;
    source->projectTempo = 90.0;
    source->startOffsetBeats = 8.0;
    source->anchorBeat = 1.0;
    source->mp3OffsetBeats = 0.5;
    source->samples = std::make_shared<const std::vector<float>> (std::move (samples));

    ExtractRequest request;
    request.source = source;
    // 2 s times 44100 samples a second is 88200, the exact end of the leading silence, so the tone
    // starts with the selection.
    request.startSample = 88200;
    request.lengthSamples = (std::int64_t) source->samples->size() - 88200;
    const auto result = runExtraction (request, nullptr, nullptr, nullptr);

    ASSERT_EQ (result->status, ExtractStatus::notes) << result->message;
    ASSERT_EQ (result->notes.size(), 1u);
    // The three offsets above put the source's first sample at beat 8.5. The selection starts 2 s
    // later, which is 2 * 90 / 60 = 3 beats, so the note is due at 11.5. Start times are thus on
    // the project's timeline, not counted from the selection.
    EXPECT_NEAR (result->notes[0].startBeat, 8.5 + 3.0, 0.06);

    // Silence decodes to no notes, which is not a failure.
    const auto quiet =
        runExtraction (requestFor (sourceOf (std::vector<float> (44100, 0.0f), 44100.0)), nullptr, nullptr, nullptr);
    // Callers can tell an analysis that ran and heard nothing from one that could not run.
    EXPECT_EQ (quiet->status, ExtractStatus::noNotes);
}

TEST (ExtractionDriver, ThePolyphonicBackendNeedsItsModel)
{
    auto request = requestFor (toneSource);
    request.settings.backend = "basic-pitch/1";
    request.settings.monophonic = false;

    // Registering null bytes removes the model. Without this line the outcome would depend on
    // whether an earlier case in the same process had registered it.
    basicpitch::registerModelBytes (nullptr, 0);
    auto result = runExtraction (request, nullptr, nullptr, nullptr);
    EXPECT_EQ (result->status, ExtractStatus::failed);
    EXPECT_EQ (result->message, "the polyphonic model is not in this build");

    // Puts the model back for the second half of this case, and leaves it registered for whatever
    // runs afterwards.
    basicpitch::registerBuiltInModel();
    std::shared_ptr<const PitchEvidence> evidence;
    result = runExtraction (request, nullptr, nullptr, &evidence);
    // Either notes or no notes will do, because this case is about the evidence and not about what
    // the model hears in the tone.
    ASSERT_NE (result->status, ExtractStatus::failed) << result->message;
    EXPECT_EQ (result->backendUsed, "basic-pitch/1");
    ASSERT_NE (evidence, nullptr);
    ASSERT_NE (evidence->posteriors, nullptr);
    // The hop is expressed in samples of the source, not of the model, so that frames can be
    // placed on the source's timeline; the model's rate is half of 44.1 kHz, hence 2 * 256.
    EXPECT_EQ (evidence->hopSize, 512); // 256 model samples in 44.1 kHz samples
    EXPECT_NE (evidence->audio22k, nullptr);

    // Decoding again with other settings reuses the posteriors, whatever the backend name says.
    auto reslice = request;
    reslice.settings.backend = "something else";
    // The confidence limit takes effect in decoding, so changing it does not make the posteriors
    // stale.
    reslice.settings.confidenceNeeded = 0.0;
    EXPECT_NE (runExtraction (reslice, nullptr, evidence, nullptr)->status, ExtractStatus::failed);
}

// python3-mido writes chords and runs, fluidsynth renders them with a General MIDI font; the polyphonic backend
// finds their notes (exact pitch, onset within 50 ms) with precision and recall of at least 0.75.
TEST (ExtractionDriver, RenderedChordsComeBackAsTheirNotes)
{
    const juce::File font ("/usr/share/sounds/sf2/TimGM6mb.sf2");

    // The font, the synthesiser and the Python module are all needed; a machine without one of
    // them skips the case instead of failing it.
    if (! font.existsAsFile() || system ("command -v fluidsynth >/dev/null 2>&1") != 0
        || system ("/usr/bin/python3 -c 'import mido' 2>/dev/null") != 0)
        GTEST_SKIP() << "fluidsynth, timgm6mb-soundfont and python3-mido are installed by scripts/setup.sh";

    testsupport::TemporaryFolder temp;
    const auto midi = temp.folder.getChildFile ("chords.mid");
    const auto wav = temp.folder.getChildFile ("chords.wav");
    const auto script = temp.folder.getChildFile ("chords.py");

    // (start seconds, pitch) of every note, at 120 BPM and 480 ticks a beat; each lasts 0.45 s.
    const std::vector<std::pair<double, int>> expected {
        { 0.5, 60 }, { 0.5, 64 }, { 0.5, 67 },  { 1.25, 62 }, { 1.25, 65 }, { 1.25, 69 }, { 2.0, 55 },
        { 2.0, 59 }, { 2.0, 62 }, { 2.75, 72 }, { 3.0, 74 },  { 3.25, 76 }, { 3.5, 77 },  { 3.75, 79 },
    };

    juce::String events;

    // Each pair ends in a comma, which Python accepts after the last element of a list too.
    for (const auto& [start, pitch] : expected)
        events << "(" << start << ", " << pitch << "),";

    // 480 ticks a beat at two beats a second make 960 ticks a second, so a start of 1.25 s falls
    // on tick 1200. No tempo message is written because 120 BPM is the MIDI default. The sort puts
    // a note_off before a note_on at the same tick, so a repeated pitch would not be cut off at
    // its start. MIDI files store the time since the previous message, hence tick minus now.
    script.replaceWithText ("import mido\n"
                            "notes = ["
                            + events
                            + "]\n"
                              "track = mido.MidiTrack()\n"
                              "messages = []\n"
                              "for start, pitch in notes:\n"
                              "    messages.append((int(start * 960), 'note_on', pitch, 90))\n"
                              "    messages.append((int((start + 0.45) * 960), 'note_off', pitch, 0))\n"
                              "messages.sort(key=lambda m: (m[0], m[1] == 'note_on'))\n"
                              "now = 0\n"
                              "track.append(mido.Message('program_change', program=0, time=0))\n"
                              "for tick, kind, pitch, velocity in messages:\n"
                              "    track.append(mido.Message(kind, note=pitch, velocity=velocity, time=tick - now))\n"
                              "    now = tick\n"
                              "f = mido.MidiFile(ticks_per_beat=480)\n"
                              "f.tracks.append(track)\n"
                              "f.save('"
                            + midi.getFullPathName() + "')\n");

    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { "/usr/bin/python3", script.getFullPathName() }));
    // Reading to the end of the output also waits for the script to finish, so the exit code below
    // is final and the MIDI file is written.
    const auto log = python.readAllProcessOutput();
    ASSERT_EQ (python.getExitCode(), 0u) << log;

    juce::ChildProcess synth;
    ASSERT_TRUE (
        synth.start (juce::StringArray { "fluidsynth", "-ni", "-g", "0.8", "-r", "44100", "-F", wav.getFullPathName(),
                                         font.getFullPathName(), midi.getFullPathName() }));
    // The output itself is not needed, but reading it waits for the render to end before the file
    // is opened.
    synth.readAllProcessOutput();
    ASSERT_TRUE (wav.existsAsFile());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    // The vector starts at zero, which the summing below depends on. Each channel adds its share,
    // so two channels of 0.4 and 0.2 give 0.3.
    std::vector<float> mono ((size_t) buffer.getNumSamples());

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (size_t k = 0; k < mono.size(); ++k)
            mono[k] += buffer.getSample (c, (int) k) / (float) buffer.getNumChannels();

    basicpitch::registerBuiltInModel();
    // The tempo is given as 120 so that the conversion from beats back to seconds below uses the
    // same figure as the driver.
    auto request = requestFor (sourceOf (std::move (mono), reader->sampleRate, 120.0));
    request.settings.backend = "basic-pitch/1";
    request.settings.monophonic = false;
    const auto result = runExtraction (request, nullptr, nullptr, nullptr);
    ASSERT_EQ (result->status, ExtractStatus::notes) << result->message;

    int found = 0, correct = 0;
    // An expected note can be claimed once. A second detection of the same note therefore counts
    // as a wrong one and lowers the precision.
    std::vector<bool> used (expected.size(), false);

    for (const auto& note : result->notes)
    {
        // Beat 2.5 becomes 1.25 s, the start of the second chord.
        const double seconds = note.startBeat * 60.0 / 120.0;

        for (size_t e = 0; e < expected.size(); ++e)
        {
            // A note an octave off is a miss, however good its onset.
            if (! used[e] && expected[e].second == note.pitch && std::abs (expected[e].first - seconds) <= 0.05)
            {
                used[e] = true;
                ++correct;
                break;
            }
        }
    }

    found = (int) result->notes.size();
    // With no notes found the precision is set to 0 rather than dividing by zero.
    const double precision = found > 0 ? (double) correct / found : 0.0;
    const double recall = (double) correct / (double) expected.size();
    EXPECT_GE (precision, 0.75) << correct << " of " << found;
    // With 14 expected notes, 0.75 is 10.5, so at least 11 of them have to be found.
    EXPECT_GE (recall, 0.75) << correct << " of " << expected.size();
}

TEST (ExtractionDriver, RequestKeysCompareTheRightMembers)
{
    const auto a = requestFor (toneSource);
    auto b = a;
    // These four members say who asked and where the notes go. They have no influence on the
    // notes, so a result may be shared between requests that differ in them.
    b.generation = 9;
    b.serial = 4;
    b.noteStore = 1;
    b.channel = 2;
    EXPECT_TRUE (a.sameResult (b));

    // Note splitting acts on the decoding: the evidence can be kept, but the notes have to be made
    // again.
    b.settings.noteSplitting = 0.7;
    EXPECT_TRUE (a.sameEvidence (b));
    EXPECT_FALSE (a.sameResult (b));

    auto c = a;
    // Sources are compared by identity, so samples are not read to compare two keys.
    c.source = sourceOf (*toneSource->samples, 44100.0); // equal samples, another object
    EXPECT_FALSE (a.sameEvidence (c));

    auto d = a;
    d.settings.minHz = std::nan ("");
    // NaN is unequal even to itself, so a request with a NaN limit does not match its own key and
    // cannot be taken for one that has evidence already.
    EXPECT_FALSE (d.sameEvidence (d));
}

// sox makes a sung-like line of steps and a glide; the notes come out at its pitches, and aubio's YIN hears the
// steps within 20 cents of our tracker.
TEST (ExtractionDriver, SoxStepsComeOutAtTheirPitchesAndAgreeWithAubio)
{
    if (system ("command -v sox >/dev/null 2>&1 && command -v aubiopitch >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox and aubiopitch are installed by scripts/setup.sh";

    testsupport::TemporaryFolder temp;
    const auto wav = temp.folder.getChildFile ("steps.wav");
    struct Piece
    {
        // A frequency of 0 marks a silent piece.
        double seconds, hz;
    };

    // The tones are C4, E4 and G4 in equal temperament, MIDI pitches 60, 64 and 67. The silences
    // between them keep the steps apart, so three notes are due.
    const std::vector<Piece> pieces { { 0.3, 0 },  { 0.5, 261.63 }, { 0.15, 0 }, { 0.5, 329.63 },
                                      { 0.15, 0 }, { 0.5, 392.0 },  { 0.3, 0 } };
    juce::StringArray parts;

    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const auto part = temp.folder.getChildFile ("p" + juce::String ((int) i) + ".wav");
        // The path is quoted for the shell. The fades of 5 ms at both ends avoid a click where a
        // tone meets silence, which would blur the onset.
        const auto make = "sox -n -r 44100 -b 16 -c 1 '" + part.getFullPathName().toStdString() + "' synth "
                          + std::to_string (pieces[i].seconds) + " sine " + std::to_string (pieces[i].hz)
                          + (pieces[i].hz == 0 ? " vol 0" : " vol 0.4 fade 0.005 0 0.005");
        ASSERT_EQ (system (make.c_str()), 0) << make;
        parts.add ("'" + part.getFullPathName() + "'");
    }

    // Given several inputs, sox joins them in the order listed. The pieces share rate, depth and
    // channel count, which joining requires.
    const auto join =
        "sox " + parts.joinIntoString (" ").toStdString() + " '" + wav.getFullPathName().toStdString() + "'";
    ASSERT_EQ (system (join.c_str()), 0);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    std::vector<float> samples (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());

    const auto result =
        runExtraction (requestFor (sourceOf (std::move (samples), reader->sampleRate)), nullptr, nullptr, nullptr);
    ASSERT_EQ (result->status, ExtractStatus::notes) << result->message;
    ASSERT_EQ (result->notes.size(), 3u);
    const int expected[] = { 60, 64, 67 };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (result->notes[i].pitch, expected[i]);
        EXPECT_NEAR (result->notes[i].centsOffset, 0.0, 5.0);
    }

    // aubio's YIN over the same file: its pitch in the middle of each step lies within 20 cents of ours.
    juce::ChildProcess aubio;
    ASSERT_TRUE (
        aubio.start (juce::StringArray { "aubiopitch", "-p", "yin", "-u", "midi", "-i", wav.getFullPathName() }));
    const auto output = aubio.readAllProcessOutput();
    // Each is the sum of the pieces before the tone plus half of its 0.5 s: 0.3 + 0.25 = 0.55,
    // then 0.65 s more for each later step.
    const double middles[] = { 0.55, 1.2, 1.85 };

    for (size_t i = 0; i < 3; ++i)
    {
        // If no line of the output can be read, the pitch stays 0 and the comparison below fails,
        // so missing output cannot pass.
        double aubioPitch = 0.0, nearest = 1.0e9;

        for (const auto& line : juce::StringArray::fromLines (output))
        {
            const auto fields = juce::StringArray::fromTokens (line, " ", "");

            // Lines without both a time and a pitch are passed over; of the rest, the one closest
            // to the middle of the step is kept.
            if (fields.size() >= 2 && std::abs (fields[0].getDoubleValue() - middles[i]) < nearest)
            {
                nearest = std::abs (fields[0].getDoubleValue() - middles[i]);
                aubioPitch = fields[1].getDoubleValue();
            }
        }

        // 100 cents make a semitone, so a pitch of 64 with an offset of 3 cents is 64.03, in the
        // same MIDI unit as aubio's output. The limit of 0.2 is then 20 cents.
        const double ours = result->notes[i].pitch + result->notes[i].centsOffset / 100.0;
        EXPECT_NEAR (aubioPitch, ours, 0.2) << "step " << i;
    }
}
} // namespace extractiondrivertest

/*
 * Loads the built VST3 or LV2 plug-in in process through JUCE's hosting, edits its saved state,
 * plays it and measures the result. A state edit peels off one layer at a time and puts it back:
 * the host's container (XML with an IComponent child, or a Turtle preset), the encoded text inside
 * it, then the plug-in's own XML. The two formats differ in that container and in how the plug-in
 * is found, and share the encoding helpers. Failures come back as null, empty or nothing, so
 * callers check each result before using it. The sound and MIDI helpers share fixed timing, 120
 * BPM and 960 ticks a beat, which the expected values rely on.
 */
#include "support/HostedPluginFixture.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/text/NotesXml.h"
#include "processor/plugin/state/ScrivetChunk.h"
#include "support/TestSupport.h"
#include "support/Turtle.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

using namespace velmora::model;

namespace testsupport
{
namespace
{
// Statements are compared with these as whole strings, so the names must be full IRIs, not
// prefixed ones.
constexpr const char* rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
constexpr const char* lv2Plugin = "http://lv2plug.in/ns/lv2core#Plugin";
constexpr const char* lv2AppliesTo = "http://lv2plug.in/ns/lv2core#appliesTo";

/** The built plug-in starts as for a user who has closed the Quick Start card and the lessons' welcome for good and
    opens What's New only from the menu: its editor would otherwise show them over the roll on the first open in a
    fresh home and take the presses the tests make there. */
void markStartupCardsSeen()
{
    const auto file = velmora::engine::AppSettings::getDefaultSettingsFile();
    // Starts from the settings already there, so that the other properties in the file survive the
    // rewrite.
    auto settings = file.existsAsFile() ? juce::JSON::parse (file) : juce::var();

    // A missing file, text that does not parse and JSON whose root is not an object all end here,
    // and start from an empty object.
    if (settings.getDynamicObject() == nullptr)
        settings = juce::var (new juce::DynamicObject());

    settings.getDynamicObject()->setProperty ("showQuickStartOnOpen", false);
    settings.getDynamicObject()->setProperty ("tutorialSeen", true);
    settings.getDynamicObject()->setProperty ("showWhatsNewOnStartup", false);
    // In a fresh home the folder does not exist yet, and the write below needs it.
    file.getParentDirectory().createDirectory();
    file.replaceWithText (juce::JSON::toString (settings));
}
} // namespace

// Reads the manifest alone, without the files it refers to. Subjects of another type, such as
// presets, are passed over, and a plug-in whose type is stated twice is listed once. A bundle
// without a readable manifest gives an empty list.
juce::StringArray lv2PluginUris (const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl");
    juce::StringArray uris;

    if (const auto statements = readTurtle ({ manifest.loadFileAsString(), fileIri (manifest), {} }))
        for (const auto& statement : *statements)
            if (statement.predicate == rdfType && statement.object == lv2Plugin)
                uris.addIfNotAlreadyThere (statement.subject);

    return uris;
}

namespace
{
/** A bundle in the given folders that declares one of the plug-ins, or a non-existent file. */
juce::File findInstalledCopy (const juce::FileSearchPath& folders, const juce::StringArray& uris)
{
    // Looks at the bundles directly inside each folder, not in nested ones. One shared IRI is
    // enough for a match, since a bundle may declare several plug-ins.
    for (int i = 0; i < folders.getNumPaths(); ++i)
        for (const auto& bundle : folders[i].findChildFiles (juce::File::findDirectories, false, "*.lv2"))
            for (const auto& uri : lv2PluginUris (bundle))
                if (uris.contains (uri))
                    return bundle;

    return {};
}

} // namespace

juce::MemoryBlock withoutWrapperData (const juce::MemoryBlock& componentState)
{
    // JUCE's VST3 wrapper appends [64-bit 0][its data][its data's 64-bit size]["JUCEPrivateData"], and cuts it off
    // again on setState.
    static constexpr char identifier[] = "JUCEPrivateData";
    // Leaves out the terminating zero of the literal, which is not part of the appended data: 15
    // bytes count.
    constexpr size_t identifierSize = sizeof (identifier) - 1;
    const auto size = componentState.getSize();
    const auto* bytes = static_cast<const char*> (componentState.getData());

    // The size is tested first, so that the comparison never reads before the start of the block.
    // A state without the identifier at its end is returned whole.
    if (size < identifierSize + sizeof (juce::uint64)
        || std::memcmp (bytes + size - identifierSize, identifier, identifierSize) != 0)
        return componentState;

    juce::uint64 dataSize = 0;
    // Copied byte by byte because the number can lie at any address, with no alignment for a
    // 64-bit read.
    std::memcpy (&dataSize, bytes + size - identifierSize - sizeof (dataSize), sizeof (dataSize));
    // The tail is the identifier, two 64-bit numbers (the leading zero and the size) and the data
    // itself. With 20 bytes of data that is 15 + 16 + 20 = 51, so a block of 151 bytes keeps its
    // first 100.
    const auto tail = identifierSize + 2 * sizeof (dataSize) + (size_t) juce::ByteOrder::swapIfBigEndian (dataSize);
    return tail <= size ? juce::MemoryBlock (bytes, size - tail) : componentState;
}

namespace
{
// Undoes the layers in the order they were put on: base-64 text, the wrapper's tail, the packing,
// then JUCE's binary form of XML. A layer that cannot be read gives null.
std::unique_ptr<juce::XmlElement> fromEncodedBinary (const juce::String& encoded)
{
    juce::MemoryBlock inner;

    juce::MemoryBlock plain;
    juce::String error;

    // Text taken from an XML element can have white space around it, which is not part of the
    // encoding.
    if (! inner.fromBase64Encoding (encoded.trim()))
        return {};

    // a large state comes as the packed chunk
    const auto own = withoutWrapperData (inner);

    if (! velmora::processor::scrivetchunk::toPlainBlock (own.getData(), own.getSize(), plain, error))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (plain.getData(), (int) plain.getSize());
}

// Writes the plain form: neither the packing nor the wrapper's tail that fromEncodedBinary removes
// is put back.
juce::String toEncodedBinary (const juce::XmlElement& xml)
{
    juce::MemoryBlock inner;
    juce::AudioProcessor::copyXmlToBinary (xml, inner);
    // This is JUCE's own base-64 form, with the byte count in front of the data, so it has to be
    // read back with MemoryBlock::fromBase64Encoding and not with a standard decoder.
    return inner.toBase64Encoding();
}

/** The LV2 host state: a preset in Turtle as lilv writes it to a string, using without declaring them the
    prefixes that lilv's reader knows.
*/
TurtleSource lv2HostState (const juce::MemoryBlock& hostState)
{
    // Reading and rewriting both start from this source, so that a name resolves the same way in
    // each.
    TurtleSource source { hostState.toString(), {}, {} };
    source.knownPrefixes.set ("atom", "http://lv2plug.in/ns/ext/atom#");
    source.knownPrefixes.set ("lv2", "http://lv2plug.in/ns/lv2core#");
    source.knownPrefixes.set ("pset", "http://lv2plug.in/ns/ext/presets#");
    source.knownPrefixes.set ("rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    source.knownPrefixes.set ("rdfs", "http://www.w3.org/2000/01/rdf-schema#");
    source.knownPrefixes.set ("state", "http://lv2plug.in/ns/ext/state#");
    source.knownPrefixes.set ("xsd", "http://www.w3.org/2001/XMLSchema#");
    return source;
}

/** JUCE's LV2 wrapper keeps the plug-in's own state in one string property named after the plug-in's IRI, which
    the preset gives with lv2:appliesTo.
*/
juce::String lv2StateProperty (const std::vector<TurtleStatement>& statements)
{
    // The first match decides. A preset that applies to urn:x gives the property
    // urn:x:StateString.
    for (const auto& statement : statements)
        if (statement.predicate == lv2AppliesTo && ! statement.objectIsLiteral)
            return statement.object + ":StateString";

    return {};
}

/** The plug-in's own state as its encoded text, or nothing when the host state has none. */
std::optional<juce::String> lv2EncodedState (const juce::MemoryBlock& hostState)
{
    const auto statements = readTurtle (lv2HostState (hostState));

    if (! statements.has_value())
        return std::nullopt;

    // The property's name depends on the plug-in, so it takes one pass over the statements to find
    // the name and a second to find the value.
    const auto property = lv2StateProperty (*statements);

    for (const auto& statement : *statements)
        if (statement.predicate == property && statement.objectIsLiteral)
            return statement.object;

    return std::nullopt;
}
} // namespace

juce::File builtLv2Bundle (const juce::String& target, const juce::String& productName)
{
    return artefactsFolder (target).getChildFile ("LV2").getChildFile (productName + ".lv2");
}

std::optional<juce::String> lv2PluginStateText (const juce::MemoryBlock& hostState)
{
    return lv2EncodedState (hostState);
}

// Derives each time value from the one sample counter, so they cannot drift apart. At 48 kHz and
// 120 BPM, sample 48000 is 1 second and 2 quarter notes. The playing flag is merely reported: the
// position moves through advance, whether it is set or not.
juce::Optional<juce::AudioPlayHead::PositionInfo> MovingPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);
    info.setPpqPosition ((double) samplePosition / sampleRate * bpm / 60.0);
    info.setIsPlaying (playing);
    info.setIsRecording (recording);
    return info;
}

// On failure the result is null and error says why. A VST3 is looked up by its path, an LV2 by the
// IRIs in its manifest.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (PluginFormatKind kind, const juce::String& target,
                                                            const juce::String& productName, double sampleRate,
                                                            int blockSize, juce::String& error)
{
    // Has to come before the instance is created, because the plug-in reads its settings once per
    // process.
    markStartupCardsSeen();
    const auto artefacts = artefactsFolder (target);
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (kind == PluginFormatKind::vst3)
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        const auto bundle = artefacts.getChildFile ("VST3").getChildFile (productName + ".vst3");
        format->findAllTypesForFile (types, bundle.getFullPathName());
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        const auto bundle = builtLv2Bundle (target, productName);
        const auto uris = lv2PluginUris (bundle);

        // Without an IRI there is nothing to ask the format for below, so the cause is reported
        // here.
        if (uris.isEmpty())
        {
            error = "no LV2 plug-in declared in " + bundle.getFullPathName();
            return {};
        }

        // JUCE's LV2 host always loads the machine's LV2 folders too, and where two bundles declare the same
        // plug-in the first one found wins, so a copy installed there would be tested instead of this build.
        const auto installed = findInstalledCopy (format->getDefaultLocationsToSearch(), uris);

        if (installed.exists())
        {
            error = "another copy of " + uris[0] + " is installed at " + installed.getFullPathName();
            return {};
        }

        // The host's plug-in list holds every plug-in on the machine as well as the built ones: take the
        // built bundle's own plug-ins by their IRIs.
        format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true,
                                       false);

        for (const auto& uri : uris)
            format->findAllTypesForFile (types, uri);
    }

    if (types.isEmpty())
    {
        error = "no plug-in found in " + artefacts.getFullPathName();
        return {};
    }

    // Where a bundle holds several plug-ins, the first description found is the one loaded. JUCE
    // fills in error when the creation fails.
    return format->createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);
}

juce::MemoryBlock hostSavedState (juce::AudioProcessor& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

// Finds the encoded text in the format's container and hands it to fromEncodedBinary, which does
// the rest for both formats. Null can mean that the container was unreadable, that it had no
// plug-in state or that the state did not decode.
std::unique_ptr<juce::XmlElement> unwrapPluginState (PluginFormatKind kind, const juce::MemoryBlock& hostState)
{
    if (kind == PluginFormatKind::vst3)
    {
        auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (outer == nullptr)
            return {};

        if (auto* component = outer->getChildByName ("IComponent"))
            return fromEncodedBinary (component->getAllSubText());

        return {};
    }

    const auto encoded = lv2EncodedState (hostState);
    return encoded.has_value() ? fromEncodedBinary (*encoded) : nullptr;
}

// Edits a copy of the given host state instead of building a new one, so that whatever else the
// host stored there is kept. The result is empty when the place for the plug-in's state is not
// found.
juce::MemoryBlock rewrapPluginState (PluginFormatKind kind, const juce::MemoryBlock& hostState,
                                     const juce::XmlElement& pluginState)
{
    juce::MemoryBlock result;

    if (kind == PluginFormatKind::vst3)
    {
        auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (outer != nullptr)
            if (auto* component = outer->getChildByName ("IComponent"))
            {
                // Readers join all the text of the element, so old text left here would run into
                // the new state.
                component->deleteAllTextElements();
                component->addTextElement (toEncodedBinary (pluginState));
                juce::AudioProcessor::copyXmlToBinary (*outer, result);
            }

        return result;
    }

    return withLv2PluginStateText (hostState, toEncodedBinary (pluginState));
}

juce::MemoryBlock withLv2PluginStateText (const juce::MemoryBlock& hostState, const juce::String& encoded)
{
    juce::MemoryBlock result;
    const auto source = lv2HostState (hostState);
    const auto statements = readTurtle (source);
    const auto property = statements.has_value() ? lv2StateProperty (*statements) : juce::String();
    // Tells a rewrite that changed the state from one that merely went through: without a matching
    // statement the text could come back unchanged and pass for an edited state.
    bool replaced = false;

    const auto rewritten = rewriteTurtle (source,
                                          [&] (const TurtleStatement& statement) -> std::optional<juce::String>
                                          {
                                              if (statement.predicate != property || ! statement.objectIsLiteral)
                                                  return std::nullopt;

                                              replaced = true;
                                              return encoded;
                                          });

    // The byte count leaves out the string's terminating zero, so the block holds just the Turtle
    // text.
    if (rewritten.has_value() && replaced)
        result.append (rewritten->toRawUTF8(), rewritten->getNumBytesAsUTF8());

    return result;
}
// Stops one layer earlier than unwrapPluginState: the bytes are still as the component gave them,
// with the wrapper's tail and any packing.
juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock result;

    if (auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = outer->getChildByName ("IComponent"))
            if (! result.fromBase64Encoding (component->getAllSubText().trim()))
                result.reset();

    return result;
}

// The counterpart of vst3ComponentState. The bytes go in as given, with no tail or packing added,
// so a caller decides exactly what the component will receive.
juce::MemoryBlock withVst3ComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& componentState)
{
    juce::MemoryBlock result;

    if (auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = outer->getChildByName ("IComponent"))
        {
            component->deleteAllTextElements();
            component->addTextElement (componentState.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*outer, result);
        }

    return result;
}
bool flushBuiltVst3MessageThread (const juce::String& target, const juce::String& productName, double sampleRate,
                                  int blockSize)
{
    juce::String error;
    auto other = loadBuiltPlugin (PluginFormatKind::vst3, target, productName, sampleRate, blockSize, error);

    if (other == nullptr)
        return false;

    // The deletion is the step that waits, so it has to be complete before the function reports
    // success.
    other.reset();
    return true;
}

// Saves the state, changes it and sets it again, so everything but the notes and the named
// attributes stays as the instance had it. The returned block is the one handed to the instance,
// not a fresh save made afterwards.
juce::MemoryBlock loadNotesThroughState (juce::AudioPluginInstance& instance, PluginFormatKind kind,
                                         const std::vector<std::pair<juce::String, int>>& rootAttributes,
                                         const std::vector<NoteData>& notes)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = unwrapPluginState (kind, saved);

    if (inner == nullptr)
        return {};

    for (const auto& [name, value] : rootAttributes)
        inner->setAttribute (name, value);

    // Replaces the notes instead of adding to them, and leaves one Notes element for a reader that
    // takes the first by name.
    if (auto* old = inner->getChildByName ("Notes"))
        inner->removeChildElement (old, true);

    auto* notesElement = inner->createNewChildElement ("Notes");

    // The parent element takes ownership of the child, hence the release.
    for (const auto& note : notes)
        notesElement->addChildElement (noteToXml (note).release());

    auto edited = rewrapPluginState (kind, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
    return edited;
}

std::optional<juce::String> builtLv2StateWithNotes (const std::vector<NoteData>& notes, double sampleRate,
                                                    int blockSize)
{
    juce::String error;
    auto instance = loadBuiltPlugin (PluginFormatKind::lv2, "Velmora", "Velmora", sampleRate, blockSize, error);
    // An EXPECT lets the function go on, and a gtest ASSERT cannot be used where a value is
    // returned, so the null check below has to end it.
    EXPECT_NE (instance, nullptr) << error;

    if (instance == nullptr)
        return std::nullopt;

    return lv2PluginStateText (loadNotesThroughState (*instance, PluginFormatKind::lv2, {}, notes));
}

// Pitch 57 is A3, 220 Hz. Four beats at 120 BPM last 2 seconds, so with the points spread over the
// note from 0 to 1 the steps fall at 0.6 to 0.64 s and 1.2 to 1.24 s. expectStepBendSounds
// measures between them, so moving a point means moving its windows too.
NoteData stepBentNote (double startBeat)
{
    NoteData note;
    note.pitch = 57;
    note.start = startBeat;
    note.length = 4.0;
    note.velocity = 110;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.3, 0.0),   CurvePoint (0.32, 1.0),
                         CurvePoint (0.6, 1.0), CurvePoint (0.62, 12.0), CurvePoint (1.0, 12.0) };
    return note;
}

// Compares the sound with itself shifted by each lag: the shift at which the difference almost
// vanishes is the period. The stretch must be longer than 0.02 s, the longest period tried, or
// there is nothing to compare and the result is 0.
double pitchInWav (const juce::File& wav, double from, double length)
{
    juce::WavAudioFormat format;
    // The format takes over the stream, and the flag has it deleted even when no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));

    if (reader == nullptr)
        return 0.0;

    const auto count = (int) (length * reader->sampleRate);
    juce::AudioBuffer<float> audio (1, count);
    reader->read (&audio, 0, count, (juce::int64) (from * reader->sampleRate), true, false);
    const auto* x = audio.getReadPointer (0);
    // Lags stay below one period of 50 Hz, which sets the lowest pitch that can be found. At 48
    // kHz that is 960 samples, so a stretch of 0.25 s (12000 samples) leaves a window of 11040,
    // and x[i + lag] stays inside the buffer.
    const int maxLag = (int) (reader->sampleRate / 50.0), window = count - maxLag;
    std::vector<double> d ((size_t) maxLag, 0.0);
    double running = 0.0;

    for (int lag = 1; lag < maxLag; ++lag)
    {
        double sum = 0.0;

        for (int i = 0; i < window; ++i)
            sum += (x[i] - x[i + lag]) * (x[i] - x[i + lag]);

        running += sum;
        // Divides each difference by the mean of those up to this lag, so the threshold below does
        // not depend on loudness. Lag 1 gives 1, and differences of 4 and then 2 give 2 * 2 / 6 =
        // 0.67 at lag 2. Silence would divide zero by zero, so it counts as 1, no match.
        d[(size_t) lag] = running > 0.0 ? sum * lag / running : 1.0;
    }

    // The bounds keep both neighbours of a lag within the computed values, leaving out the unused
    // entry at 0.
    for (int lag = 2; lag < maxLag - 1; ++lag)
    {
        // Takes the first dip under the threshold, not the deepest one: multiples of the period
        // match as well, and would give a pitch an octave or more too low.
        if (d[(size_t) lag] < 0.2 && d[(size_t) lag] <= d[(size_t) lag + 1])
        {
            const auto a = d[(size_t) lag - 1], b = d[(size_t) lag], c = d[(size_t) lag + 1];
            // Puts a parabola through the dip and its neighbours to place the minimum between
            // samples. Values of 0.10, 0.02 and 0.06 give 0.04 / 0.24 = 0.17, so a lag of 218 at
            // 48 kHz becomes 218.17, or 220.02 Hz. Three equal values have no minimum: the
            // division is not finite and the shift is dropped.
            const auto shift = (a - c) / (2.0 * (a - 2.0 * b + c));
            return reader->sampleRate / (lag + (std::isfinite (shift) ? shift : 0.0));
        }
    }

    return 0.0;
}

// The windows run from 0.2 to 0.5 s, 0.8 to 1.1 s and 1.5 to 1.9 s after the start, each on a
// level part of stepBentNote and clear of its steps.
void expectStepBendSounds (const juce::File& wav, const juce::String& what, double startSeconds)
{
    const auto base = pitchInWav (wav, startSeconds + 0.2, 0.3);
    const auto semitone = pitchInWav (wav, startSeconds + 0.8, 0.3);
    const auto octave = pitchInWav (wav, startSeconds + 1.5, 0.4);
    std::cout << what << ": " << base << " Hz, " << semitone << " Hz, " << octave << " Hz\n";
    EXPECT_NEAR (base, 220.0, 4.0) << what;

    // The steps are measured relative to the start, so without a pitch there the ratios below
    // would divide by zero.
    if (base <= 0.0)
    {
        ADD_FAILURE() << what << ": no pitch at the start";
        return;
    }

    // Cents are 1200 times the base-2 logarithm of the ratio: one semitone is 100, an octave 1200.
    // When no pitch was found at a step its value is 0, the logarithm is minus infinity and the
    // check fails.
    EXPECT_NEAR (1200.0 * std::log2 (semitone / base), 100.0, 15.0) << what;
    EXPECT_NEAR (1200.0 * std::log2 (octave / base), 1200.0, 15.0) << what;
}

bool writeMidiCapture (const juce::File& file, const juce::MidiMessageSequence& capture)
{
    // Matching note-ons to their note-offs changes the sequence, so it is done on a copy.
    juce::MidiMessageSequence sequence (capture);
    sequence.updateMatchedPairs();
    juce::MidiFile midiFile;
    // Must agree with the 960 ticks a beat that playAndCaptureMidi stamps on its messages, or the
    // file would play at another speed.
    midiFile.setTicksPerQuarterNote (960);
    midiFile.addTrack (sequence);

    // A FileOutputStream writes on at the end of an existing file, so an old capture has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && midiFile.writeTo (stream);
}

juce::MidiMessageSequence playAndCaptureMidi (juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                                              double beats, const std::function<bool (const juce::MidiMessage&)>& keep)
{
    MovingPlayHead playHead;
    playHead.sampleRate = sampleRate;
    playHead.bpm = 120.0;
    const auto samplesPerBeat = sampleRate * 60.0 / playHead.bpm;

    instance.setPlayHead (&playHead);
    instance.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiMessageSequence played;

    // The division rounds down to whole blocks. At 48 kHz a beat is 24000 samples, so 4 beats in
    // blocks of 512 are 187 blocks, or 95744 of 96000 samples.
    for (int block = 0; block < (int) (beats * samplesPerBeat) / blockSize; ++block)
    {
        buffer.clear();
        // A new, empty buffer for each block, so no message from the block before is handed back
        // to the plug-in or captured twice.
        juce::MidiBuffer midi;
        // Taken before the play head advances, since message positions count from the start of the
        // block they came out of.
        const auto blockStart = playHead.samplePosition;
        instance.processBlock (buffer, midi);
        playHead.advance (blockSize);

        // Turns the position in the block into ticks from the start of the timeline: a message at
        // sample 224 of the block that starts at 11776 lies at sample 12000, half a beat, which is
        // tick 480.
        for (const auto meta : midi)
            if (const auto m = meta.getMessage(); ! keep || keep (m))
                played.addEvent (
                    juce::MidiMessage (m, (double) (blockStart + meta.samplePosition) / samplesPerBeat * 960.0));
    }

    instance.releaseResources();
    // The play head is a local object, so the instance must let go of it before this function
    // returns.
    instance.setPlayHead (nullptr);
    return played;
}

juce::String runMidoScript (const char* script, const juce::File& file)
{
    juce::ChildProcess process;

    // The arguments go as a list and not as one command line, so a script with line breaks or a
    // path with spaces arrives whole.
    if (! process.start (juce::StringArray { "/usr/bin/python3", "-c", script, file.getFullPathName() }))
        return "python3 did not start";

    // Reads until the script has closed its output, and only then asks for the exit code. The
    // output includes the error stream, so a Python traceback ends up in the returned message.
    const auto output = process.readAllProcessOutput().trim();
    return process.getExitCode() == 0 ? output : "python3-mido failed: " + output;
}
bool runsInChild (const char* childVariable, const juce::String& suiteAndTestName)
{
    // The presence of the variable decides, whatever its value.
    if (std::getenv (childVariable) != nullptr)
        return true;

    setenv (childVariable, "1", 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto started = child.start (juce::StringArray { self, "--gtest_filter=" + suiteAndTestName });
    // The child has its copy of the environment by now. Left set, the variable would make later
    // tests in this process take themselves for the child.
    unsetenv (childVariable);
    EXPECT_TRUE (started);

    if (started)
    {
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (120000);
        // Asks for exactly one passed test instead of a clean exit: a misspelt name matches no
        // test, and gtest then reports 0 tests passed without failing.
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    }

    // The caller has to return at this point, because the test's body is meant to run in the
    // child.
    return false;
}
} // namespace testsupport

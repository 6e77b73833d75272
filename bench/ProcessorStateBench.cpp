#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetChunk.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorBenchSupport.h"

#if VELMORA_HAVE_ARDOUR_SESSION
    #include "processor/hosting/ArdourExportSession.h"
#endif

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

using namespace velmora::processor;

// The plug-in state at 1k, 10k and 20k notes, each with a 32-point pitch curve: a save with the digest
// already known, a save right after a one-note edit (the digest is worked out again), the first save after a
// load and an edit (the same work: no note's text is kept, so every save formats every note), a load, and the
// memory a load and a save leave behind (target: a 20k-note save or load in 100 ms or less, linear in the
// notes; at most three times the state's bytes above the idle plug-in).
// The load of a 20k-note state in another writer's form (indented, as the framework writes it; target: as the
// writer's own form), and in a form no writer of ours gives (attributes in reverse order, the other quote, tabs,
// end tags for empty elements, character references; target: the same).
// A state whose root carries 10 MB that this build does not know (20k attributes and 100k children of a newer
// version): its load and its save (target: 100 ms or less each, linear in the unknown content).
// The packing of the 20k-note state's block into the chunk a host keeps, and its unpacking.
// The same state restored into the built VST3 in the framework's host and saved from it, with the chunk's bytes a
// note (target: 250 or fewer), the host's growth (its resident pages, and what of it stays allocated: the host's
// saved state and the plug-in's own), the host's saved state beside the chunk (target: at most twice), and the
// host's own part of each call (its base64 and XML work, measured alone); the plain block that states written
// before the packed chunk hold, restored the same way; and the chunk handed straight to the component, as a host
// that keeps it as bytes does.
// Then the note engine inside the block while a named state's 10k notes play, next to the main notes
// (target: 10 us a block or less).

namespace
{
NoteSequence::NoteList makeNotes (int count)
{
    NoteSequence::NoteList notes;
    notes.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 36 + (i * 7) % 48;
        note.start = i * 0.125;
        note.length = 1.75;
        note.velocity = 40 + i % 80;

        for (int k = 0; k < 32; ++k)
        {
            const double t = k / 31.0;
            note.pitchPoints.emplace_back (t, std::sin (t * 12.56637 + i) * 1.5);
        }

        notes.push_back (std::move (note));
    }

    return notes;
}

std::unique_ptr<VelmoraAudioProcessor> makeProcessor (int noteCount)
{
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    processor->getDocument().getMainSequence().replaceAllNotes (makeNotes (noteCount));
    return processor;
}

/** The plain block ("VC2!") of a state of that many notes, as the Scrivet's writer gives it before packing. */
juce::MemoryBlock plainBlockOf (int noteCount)
{
    juce::MemoryBlock chunk, plain;
    juce::String error;
    makeProcessor (noteCount)->getStateInformation (chunk);
    scrivetchunk::toPlainBlock (chunk.getData(), chunk.getSize(), plain, error);
    return plain;
}

double residentMegabytes()
{
    long pages = 0, resident = 0;

    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (f);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

/** What the allocator has handed out and not had back, in every arena and mapped apart: unlike the resident
    pages, the same from run to run.
*/
double allocatedMegabytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BM_ProcessorStateSave (benchmark::State& state)
{
    const auto processor = makeProcessor ((int) state.range (0));
    juce::MemoryBlock block;
    processor->getStateInformation (block); // the digest of these notes is known from here on

    for (auto _ : state)
    {
        block.reset();
        processor->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["MB"] = (double) block.getSize() / (1024.0 * 1024.0);
    state.counters["bytesPerNote"] = (double) block.getSize() / (double) state.range (0);
}

void BM_ProcessorStateSaveAfterEdit (benchmark::State& state)
{
    const auto processor = makeProcessor ((int) state.range (0));
    auto& sequence = processor->getDocument().getMainSequence();
    juce::MemoryBlock block;
    int step = 0;
    processor->getStateInformation (block); // a session that has saved before

    for (auto _ : state)
    {
        state.PauseTiming();
        NoteEdits::moveNote (sequence, 1, 60 + (++step % 12), 0.0);
        block.reset();
        state.ResumeTiming();

        processor->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

/** The first save after a load, with an edit in between: every note is formatted once, for the digest and the
    block alike.
*/
void BM_ProcessorStateFirstSaveAfterLoad (benchmark::State& state)
{
    juce::MemoryBlock loaded, block;
    makeProcessor ((int) state.range (0))->getStateInformation (loaded);
    VelmoraAudioProcessor processor;
    int step = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.setStateInformation (loaded.getData(), (int) loaded.getSize());
        NoteEdits::moveNote (processor.getDocument().getMainSequence(), 1, 60 + (++step % 12), 0.0);
        block.reset();
        state.ResumeTiming();

        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

void BM_ProcessorStateLoad (benchmark::State& state)
{
    juce::MemoryBlock block;
    makeProcessor ((int) state.range (0))->getStateInformation (block);
    VelmoraAudioProcessor processor;

    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        benchmark::DoNotOptimize (NoteEdits::noteCount (processor.getDocument().getMainSequence()));
    }
}

/** A load of the same state in another writer's form: the framework's own indented text of it. */
void BM_ProcessorStateLoadOtherForm (benchmark::State& state)
{
    const auto written = plainBlockOf ((int) state.range (0));
    const auto root = juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (written.getData()) + 8, (int) written.getSize() - 9));
    const auto text = root->toString();

    juce::MemoryBlock block;
    const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
    const auto count = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getNumBytesAsUTF8());
    block.append (&magic, sizeof (magic));
    block.append (&count, sizeof (count));
    block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    block.append ("", 1);
    VelmoraAudioProcessor processor;

    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        benchmark::DoNotOptimize (NoteEdits::noteCount (processor.getDocument().getMainSequence()));
    }

    state.counters["MB"] = (double) block.getSize() / (1024.0 * 1024.0);
}

/** The framework's text of an element written as another program's writer might: each element's attributes in
    reverse order in single quotes, a "'" as a character reference, a tab per level, empty elements closed by an
    end tag.
*/
void appendForeignText (std::string& out, const juce::XmlElement& element, int depth)
{
    out.append ((size_t) depth, '\t');
    out += "<" + element.getTagName().toStdString();

    for (int i = element.getNumAttributes(); --i >= 0;)
    {
        out += "\n";
        out.append ((size_t) depth + 1, '\t');
        out += element.getAttributeName (i).toStdString() + " = '";

        for (auto c : element.getAttributeValue (i).toStdString())
        {
            switch (c)
            {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '\'':
                    out += "&#39;";
                    break;
                default:
                    out.push_back (c);
                    break;
            }
        }

        out += "'";
    }

    out += ">\n";

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            appendForeignText (out, *child, depth + 1);

    out.append ((size_t) depth, '\t');
    out += "</" + element.getTagName().toStdString() + ">\n";
}

juce::MemoryBlock stateBlockOfText (const std::string& text)
{
    juce::MemoryBlock block;
    const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
    const auto count = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    block.append (&magic, sizeof (magic));
    block.append (&count, sizeof (count));
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

/** A state block with its text as another program writes it. */
juce::MemoryBlock foreignFormOf (const juce::MemoryBlock& written)
{
    const auto root = juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (written.getData()) + 8, (int) written.getSize() - 9));
    std::string text = "<?xml version='1.0' encoding='UTF-8'?>\n";
    appendForeignText (text, *root, 0);
    return stateBlockOfText (text);
}

/** A load of the same state as another program writes it. */
void BM_ProcessorStateLoadForeignForm (benchmark::State& state)
{
    const auto block = foreignFormOf (plainBlockOf ((int) state.range (0)));
    VelmoraAudioProcessor processor;

    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        benchmark::DoNotOptimize (NoteEdits::noteCount (processor.getDocument().getMainSequence()));
    }

    state.counters["MB"] = (double) block.getSize() / (1024.0 * 1024.0);
}

void BM_ProcessorStateMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::MemoryBlock stateBlock;
        makeProcessor ((int) state.range (0))->getStateInformation (stateBlock);

        VelmoraAudioProcessor processor;
        juce::MemoryBlock saved;
        malloc_trim (0); // the making of the state leaves nothing cached to load into
        const auto idle = residentMegabytes();
        const auto idleAllocated = allocatedMegabytes();

        processor.setStateInformation (stateBlock.getData(), (int) stateBlock.getSize());
        state.counters["loadedMB"] = residentMegabytes() - idle; // the notes
        state.counters["loadedHeldMB"] = allocatedMegabytes() - idleAllocated; // of which still allocated
        processor.getStateInformation (saved);
        state.counters["savedBlockMB"] = (double) saved.getSize() / (1024.0 * 1024.0); // held by the caller

        const auto grown = residentMegabytes() - idle;
        const auto stateMegabytes = (double) stateBlock.getSize() / (1024.0 * 1024.0);
        malloc_trim (0); // what the allocator keeps for later beside what the notes hold
        state.counters["grownTrimmedMB"] = residentMegabytes() - idle;
        state.counters["stateMB"] = stateMegabytes;
        state.counters["grownMB"] = grown;
        state.counters["timesState"] = grown / stateMegabytes;
    }
}

/** A 1k-note state with 20k unknown root attributes (about 4.5 MB) and 100k unknown root children (about 5.5 MB),
    as a newer writer would give it.
*/
juce::MemoryBlock makeUnknownContentBlock()
{
    const auto written = plainBlockOf (1000);
    const std::string text (static_cast<const char*> (written.getData()) + 8, written.getSize() - 9);
    const auto rootEnd = text.find ('>', text.find ("<Velmora"));
    const auto closing = text.rfind ("</Velmora>");

    std::string attributes, children;
    const std::string filler (200, 'x');

    for (int i = 0; i < 20000; ++i)
        attributes += " futureAttr" + std::to_string (i) + "=\"" + filler + "\"";

    for (int i = 0; i < 100000; ++i)
        children += "<FutureItem i=\"" + std::to_string (i) + "\" v=\"0.25\" name=\"later &amp; more\"/>";

    const auto grown = text.substr (0, rootEnd) + attributes + text.substr (rootEnd, closing - rootEnd) + children
                       + text.substr (closing);

    juce::MemoryBlock block;
    const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
    const auto count = juce::ByteOrder::swapIfBigEndian ((juce::uint32) grown.size());
    block.append (&magic, sizeof (magic));
    block.append (&count, sizeof (count));
    block.append (grown.data(), grown.size());
    block.append ("", 1);
    return block;
}

/** Argument 0 loads the state with unknown content, 1 saves it after such a load. */
void BM_ProcessorStateUnknownContent (benchmark::State& state)
{
    const auto block = makeUnknownContentBlock();
    VelmoraAudioProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        if (state.range (0) == 0)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }
        else
        {
            saved.reset();
            processor.getStateInformation (saved);
        }

        benchmark::DoNotOptimize (NoteEdits::noteCount (processor.getDocument().getMainSequence()));
    }

    processor.getStateInformation (saved);
    state.counters["unknownMB"] = (double) (block.getSize() - 200000) / (1024.0 * 1024.0);
    state.counters["savedMB"] = (double) saved.getSize() / (1024.0 * 1024.0);
}

/** The packing of the 20k-note state's plain block into the chunk a host keeps (argument 0), and its unpacking
    (1): the part of a save and a load that the packed chunk adds.
*/
void BM_ProcessorStateChunk (benchmark::State& state)
{
    const auto plain = plainBlockOf (20000);
    auto packed = plain;
    scrivetchunk::pack (packed);
    juce::MemoryBlock block;
    juce::String error;

    for (auto _ : state)
    {
        if (state.range (0) == 0)
        {
            block = plain;
            scrivetchunk::pack (block);
        }
        else
        {
            scrivetchunk::unpack (packed.getData(), packed.getSize(), block, error);
        }

        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["plainMB"] = (double) plain.getSize() / (1024.0 * 1024.0);
    state.counters["bytesPerNote"] = (double) packed.getSize() / 20000.0;
}

//==============================================================================
/** The built VST3 in the framework's own host, as a host that restores and saves a project runs it; nothing when
    it is not built.
*/
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (juce::String& error)
{
    const auto build =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto bundle = build.getChildFile ("Velmora_artefacts/Release/VST3/Velmora.vst3");
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no VST3 built at " + bundle.getFullPathName();
        return {};
    }

    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}

/** The host state of the framework's VST3 host that hands the component this state block. */
juce::MemoryBlock vst3HostStateOf (const juce::MemoryBlock& componentState)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (head, hostState);
    return hostState;
}

/** The 20k-note state restored into the built VST3 through the framework's host (argument 0), saved from it
    after a restore (1), restored in another program's form (2), or restored as the plain block that states
    written before the packed chunk hold (3); the host's memory after three restores and a save, beside the state's
    bytes (target: 100 ms or less each way in-process, the host's saved state at most twice the chunk).
*/
void BM_HostedVst3State (benchmark::State& state)
{
    juce::String error;
    auto instance = loadBuiltVst3 (error);

    if (instance == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    juce::MemoryBlock chunk;
    makeProcessor (20000)->getStateInformation (chunk);

    if (state.range (0) == 2)
        chunk = foreignFormOf (plainBlockOf (20000));
    else if (state.range (0) == 3)
        chunk = plainBlockOf (20000);

    const auto hostState = vst3HostStateOf (chunk);
    malloc_trim (0); // the making of the state leaves nothing cached to load into
    const auto idle = residentMegabytes();
    const auto idleAllocated = allocatedMegabytes();
    juce::MemoryBlock saved;

    for (int i = 0; i < 3; ++i)
        instance->setStateInformation (hostState.getData(), (int) hostState.getSize());

    instance->getStateInformation (saved);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500); // the host's message thread runs on
    const auto grown = residentMegabytes() - idle;
    // Of the growth, what is still allocated: the host's saved state, which it keeps, and the plug-in's own.
    const auto held = allocatedMegabytes() - idleAllocated;
    state.counters["heldMB"] = held;
    state.counters["pluginHeldMB"] = held - (double) saved.getSize() / (1024.0 * 1024.0);
    const auto trimStart = juce::Time::getMillisecondCounterHiRes();
    malloc_trim (0); // what the allocator keeps for later beside what is held
    state.counters["trimMs"] = juce::Time::getMillisecondCounterHiRes() - trimStart;
    state.counters["grownTrimmedMB"] = residentMegabytes() - idle;

    for (auto _ : state)
    {
        if (state.range (0) != 1)
        {
            instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
        }
        else
        {
            saved.reset();
            instance->getStateInformation (saved);
        }
    }

    // The host's own part of each call, done here as the framework's host does it, without the plug-in: a
    // restore parses the host state and decodes the component's text; a save encodes the chunk and writes the
    // host state. What is left of the row's time is the plug-in's (its wrapper included).
    const auto hostStart = juce::Time::getMillisecondCounterHiRes();

    if (state.range (0) != 1)
    {
        if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        {
            juce::MemoryBlock decoded;
            decoded.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
            const juce::MemoryBlock streamCopy (decoded.getData(), decoded.getSize());
            benchmark::DoNotOptimize (streamCopy.getData());
        }
    }
    else
    {
        benchmark::DoNotOptimize (vst3HostStateOf (chunk).getData());
    }

    state.counters["hostOwnMs"] = juce::Time::getMillisecondCounterHiRes() - hostStart;
    const auto chunkMegabytes = (double) chunk.getSize() / (1024.0 * 1024.0);
    state.counters["chunkMB"] = chunkMegabytes;
    state.counters["bytesPerNote"] = (double) chunk.getSize() / 20000.0;
    // the host's own part of what stays allocated (its saved state), beside the chunk
    state.counters["hostTimesChunk"] = (double) saved.getSize() / (double) chunk.getSize();
    state.counters["savedMB"] = (double) saved.getSize() / (1024.0 * 1024.0);
    state.counters["grownMB"] = grown;
    state.counters["timesChunk"] = grown / chunkMegabytes;
}

/** The built VST3's component, which a host that keeps the chunk as bytes (no text of its own) hands it to. */
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    struct ComponentVisitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    return visitor.component;
}

/** The 20k-note state handed straight to the built VST3's component (argument 0: setState; 1: getState), as a
    host that stores the chunk as bytes does: the time the plug-in blocks such a host (target: 100 ms or less).
*/
/** The built VST3 loaded in the framework's host, or none (and the row skipped with the reason) when it or its
    component cannot be had.
*/
std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3Component (benchmark::State& state)
{
    juce::String error;
    auto instance = loadBuiltVst3 (error);

    if (instance == nullptr || componentOf (*instance) == nullptr)
    {
        state.SkipWithError (instance == nullptr ? error.toRawUTF8() : "no VST3 component");
        return {};
    }

    return instance;
}

/** The component's own bytes, as it gives them to a host, after the framework's host restored a state of that many
    notes into it.
*/
juce::MemoryBlock componentBytesOf (juce::AudioPluginInstance& instance, Steinberg::Vst::IComponent& component,
                                    int noteCount)
{
    juce::MemoryBlock chunk;
    makeProcessor (noteCount)->getStateInformation (chunk);
    const auto hostState = vst3HostStateOf (chunk);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());

    Steinberg::MemoryStream written;
    component.getState (&written);
    return { written.getData(), (size_t) written.getSize() };
}

void BM_Vst3ComponentState (benchmark::State& state)
{
    auto instance = loadBuiltVst3Component (state);
    auto* component = instance != nullptr ? componentOf (*instance) : nullptr;

    if (component == nullptr)
        return;

    const auto bytes = componentBytesOf (*instance, *component, 20000);

    for (auto _ : state)
    {
        if (state.range (0) == 0)
        {
            Steinberg::MemoryStream stream (const_cast<void*> (bytes.getData()), (Steinberg::TSize) bytes.getSize());
            component->setState (&stream);
        }
        else
        {
            Steinberg::MemoryStream stream;
            component->getState (&stream);
            benchmark::DoNotOptimize (stream.getData());
        }
    }

    state.counters["chunkMB"] = (double) bytes.getSize() / (1024.0 * 1024.0);
}

//==============================================================================
using benchsupport::PlayingHead;

/** Argument 0 plays the main notes; 1 plays the same notes as a named state that a queued switch has
    brought in, while the main notes are empty.
*/
void BM_ProcessorNamedStateBlock (benchmark::State& state)
{
    constexpr int noteCount = 10000;
    auto processor = makeProcessor (noteCount);
    auto& sequence = processor->getDocument().getMainSequence();

    if (state.range (0) != 0)
    {
        const auto stateId = NoteEdits::logState (sequence, "A");
        NoteEdits::logState (sequence, "B");
        sequence.replaceAllNotes ({});
        NoteEdits::requestStateSwitch (sequence, stateId);
    }

    PlayingHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 64);
    processor->getTransport().setLoopRange (0.0, noteCount * 0.125 + 2.0);
    processor->getSettings().midiOutputMode.store (0);
    processor->getSettings().internalAudioEnabled.store (false);

    benchsupport::runProcessorBlocks (state, *processor, head);
}

#if VELMORA_HAVE_ARDOUR_SESSION
/** An Ardour session whose one MIDI track holds the built VST3 with a state of so many notes (0, or the 20k-note
    song), loaded and saved again by Ardour's headless session tool; each step is timed inside the tool, so its start
    and its audio engine's are not counted (target: the song adds 300 ms or less to the load and to the save of the
    same session whose Velmora holds no notes). The session file's size is beside them.
*/
void BM_ArdourVst3Session (benchmark::State& state)
{
    if (! testsupport::ArdourExportSession::isAvailable())
    {
        state.SkipWithError ("Ardour's session tool is not installed");
        return;
    }

    auto instance = loadBuiltVst3Component (state);
    auto* component = instance != nullptr ? componentOf (*instance) : nullptr;

    if (component == nullptr)
        return;

    const auto bytes = componentBytesOf (*instance, *component, (int) state.range (0));
    instance.reset();
    testsupport::ArdourExportSession ardour;
    double loadMs = 0.0, saveMs = 0.0, sessionMB = 0.0;

    for (auto _ : state)
    {
        const auto times = ardour.timeVst3SessionLoadAndSave (bytes);

        if (! times.ran)
        {
            state.SkipWithError (
                ("the session did not load and save: " + times.output.getLastCharacters (400)).toRawUTF8());
            return;
        }

        state.SetIterationTime ((times.loadMs + times.saveMs) / 1000.0);
        loadMs += times.loadMs;
        saveMs += times.saveMs;
        sessionMB = (double) times.sessionBytes / (1024.0 * 1024.0);
    }

    state.counters["loadMs"] = loadMs / (double) state.iterations();
    state.counters["saveMs"] = saveMs / (double) state.iterations();
    state.counters["sessionMB"] = sessionMB;
}
#endif
} // namespace

BENCHMARK (BM_ProcessorStateSave)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateSaveAfterEdit)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateFirstSaveAfterLoad)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateLoad)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateLoadOtherForm)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateLoadForeignForm)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateLoad)->Arg (20000)->MeasureProcessCPUTime()->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateChunk)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_HostedVst3State)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Vst3ComponentState)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateMemory)->Arg (20000)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateUnknownContent)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (BM_ProcessorNamedStateBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
#if VELMORA_HAVE_ARDOUR_SESSION
BENCHMARK (BM_ArdourVst3Session)->Arg (0)->Arg (20000)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
#endif

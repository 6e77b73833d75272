/*
 * Offers two built-in instruments, a drum kit and a SoundFont player, as if they were ordinary
 * plug-ins. Format turns their two identifiers into descriptions and instances, and Plugin wraps
 * the engine, which lives in a Shared object that linked copies use too. While a linked copy
 * exists the original is silent, and the shared rendering flag lets one user at a time prepare or
 * render the engine. The state is captured as XML into a shared cache, from which threads other
 * than the message thread are answered.
 */
#include "processor/instruments/BuiltInPluginFormat.h"

#include "model/notes/text/NumberText.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include "engine/settings/PathQuery.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace builtin
{
namespace
{
Plugin::EditorFactory& editorFactory()
{
    // Made on first use, so it does not depend on the order in which static objects start. While
    // the factory is empty, hasEditor answers false and createEditor gives null.
    static Plugin::EditorFactory factory;
    return factory;
}

bool isKitIdentifier (const juce::String& id) { return id == Format::kitIdentifier; }
bool isSoundFontIdentifier (const juce::String& id) { return id == Format::soundFontIdentifier; }
} // namespace

//==============================================================================
juce::PluginDescription Format::describe (bool isKit)
{
    juce::PluginDescription d;
    d.name = d.descriptiveName = isKit ? "Kit" : "SoundFont";
    d.pluginFormatName = "Velmora";
    d.category = isKit ? "Drums" : "Sampler";
    d.manufacturerName = "Velmora";
    d.version = "1";
    d.fileOrIdentifier = isKit ? kitIdentifier : soundFontIdentifier;
    d.isInstrument = true;
    d.numInputChannels = 0;
    d.numOutputChannels = isKit ? 32 : 2;
    d.uniqueId = d.deprecatedUid = (int) juce::ByteOrder::bigEndianInt (isKit ? "VLKt" : "VLSf");
    d.lastFileModTime = d.lastInfoUpdateTime = juce::Time();
    d.hasSharedContainer = false;
    d.hasARAExtension = false;
    return d;
}

void Format::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& id)
{
    if (isKitIdentifier (id) || isSoundFontIdentifier (id))
        results.add (new juce::PluginDescription (describe (isKitIdentifier (id))));
}

bool Format::fileMightContainThisPluginType (const juce::String& id) { return id.startsWith ("velmora:"); }

juce::String Format::getNameOfPluginFromIdentifier (const juce::String& id)
{
    // An unknown identifier comes back unchanged, so there is still something to show for it.
    return isKitIdentifier (id) ? "Kit" : isSoundFontIdentifier (id) ? "SoundFont" : id;
}

bool Format::doesPluginStillExist (const juce::PluginDescription& description)
{
    return isKitIdentifier (description.fileOrIdentifier) || isSoundFontIdentifier (description.fileOrIdentifier);
}

void Format::createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                                   int initialBufferSize, PluginCreationCallback callback)
{
    const auto& id = description.fileOrIdentifier;

    if (! isKitIdentifier (id) && ! isSoundFontIdentifier (id))
    {
        // The callback runs before this function returns, here and on success; a null instance
        // together with a text means failure.
        callback (nullptr, "not a Velmora built-in: " + id);
        return;
    }

    auto plugin = std::make_unique<Plugin> (isKitIdentifier (id) ? Plugin::Kind::kit : Plugin::Kind::soundFont);
    plugin->setRateAndBufferSizeDetails (initialSampleRate, initialBufferSize);
    callback (std::move (plugin), {});
}

//==============================================================================
juce::AudioProcessor::BusesProperties Plugin::busesFor (Kind kind)
{
    auto buses = BusesProperties().withOutput ("Main", juce::AudioChannelSet::stereo(), true);

    if (kind == Kind::kit)
        for (int p = 1; p <= MultiOutputBuffer::numBuses; ++p)
            buses = buses.withOutput ("Out " + juce::String (2 * p + 1) + "-" + juce::String (2 * p + 2),
                                      juce::AudioChannelSet::stereo(), true);

    return buses;
}

// Makes an original with an engine of its own. The other constructor runs first and finds both
// engines null in the new Shared, so the raw pointers are set here once the engine exists. Only an
// original starts the timer, which looks after the engine for its copies as well.
Plugin::Plugin (Kind k)
    : Plugin (k, std::make_shared<Shared>(), false)
{
    if (kind == Kind::kit)
    {
        shared->kit = std::make_unique<KitPlayer>();
        shared->kit->setMultiOutputBuffer (&shared->outputs);
        kit = shared->kit.get();
    }
    else
    {
        shared->soundFont = std::make_unique<SoundFontPlayer>();
        soundFont = shared->soundFont.get();
    }

    startTimer (250);
}

Plugin::Plugin (Kind k, std::shared_ptr<Shared> s, bool copy)
    : juce::AudioPluginInstance (busesFor (k))
    , kind (k)
    , shared (std::move (s))
    , linkedCopy (copy)
{
    kit = shared->kit.get();
    soundFont = shared->soundFont.get();
}

Plugin::~Plugin()
{
    // Stopped before anything else goes, so that no timer callback starts on a half-destroyed
    // object. The engine itself lives until the last holder of shared lets go.
    stopTimer();

    if (linkedCopy)
        shared->linkedCopies.fetch_sub (1);
}

std::unique_ptr<Plugin> Plugin::makeLinkedCopy (Plugin& source)
{
    std::unique_ptr<Plugin> copy (new Plugin (source.kind, source.shared, true));
    // From here on rendersNow is false for the source, and the copy plays in its place. The copy's
    // destructor takes the count back, so the source is heard again after the last one has gone.
    source.shared->linkedCopies.fetch_add (1);
    return copy;
}

void Plugin::setEditorFactory (EditorFactory factory) { editorFactory() = std::move (factory); }

std::atomic<double>& Plugin::processBendRange()
{
    static std::atomic<double> range { 48.0 };
    return range;
}

//==============================================================================
void Plugin::prepareToPlay (double sampleRate, int block)
{
    // Set even when the engine is left alone below, because renderShared compares the block
    // lengths of this object with it.
    preparedLength = juce::jmax (block, 4096);
    const int copies = shared->linkedCopies.load();
    bool prepare;

    // An original leaves the engine to its copies while there are any. A copy skips the work only
    // if another copy exists and rate and block are unchanged: a second copy at 48000 and 512
    // joins an engine already prepared that way, while a lone copy prepares it again.
    if (! linkedCopy)
        prepare = copies == 0;
    else
        prepare = ! (copies > 1 && shared->preparedRate.load() == sampleRate && shared->preparedBlock.load() == block);

    if (! prepare)
        return;

    // Another user of the engine may be rendering it on the audio thread: preparing takes the render flag, so
    // renders are silent meanwhile. When a render never lets go the engine is left as it is.
    for (int waits = 0; shared->rendering.exchange (true, std::memory_order_acquire); ++waits)
    {
        if (waits >= 5000)
            return;

        juce::Thread::sleep (1);
    }

    shared->preparedRate.store (sampleRate);
    shared->preparedBlock.store (block);

    if (kit != nullptr)
    {
        kit->prepareToPlay (sampleRate, block);
        shared->outputs.prepare (block);
    }
    else
    {
        soundFont->prepareToPlay (sampleRate, block);
    }

    shared->rendering.store (false, std::memory_order_release);
}

void Plugin::releaseResources()
{
    if (soundFont == nullptr)
        return;

    const int copies = shared->linkedCopies.load();

    // Only the last user may ask for the reset, which is the original without copies or the only
    // copy left; otherwise it would reach an engine that another copy is still playing.
    if ((! linkedCopy && copies == 0) || (linkedCopy && copies < 2))
        soundFont->requestReset();
}

bool Plugin::rendersNow() const noexcept { return linkedCopy || shared->linkedCopies.load() == 0; }

void Plugin::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();

    if (! rendersNow())
    {
        buffer.clear();
        return;
    }

    // Two copies rendering the shared engine at once: the later one is silent for this block. The flag
    // also covers the bend range handed to the engine.
    if (shared->rendering.exchange (true, std::memory_order_acquire))
    {
        buffer.clear();
        return;
    }

    renderShared (buffer, midi, n);
    shared->rendering.store (false, std::memory_order_release);
}

void Plugin::renderShared (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int n) noexcept
{
    // The range is passed on only when it has changed. The comparison uses the raw value and the
    // engine gets the limited one: a setting of 120 arrives as 96.
    if (const auto range = processBendRange().load(); range != lastBendRange)
    {
        lastBendRange = range;
        const auto limited = juce::jlimit (1.0, 96.0, range);

        if (kit != nullptr)
            kit->setPerNoteBendRange (limited);
        else
            soundFont->setMpeBendRange (limited);
    }

    // Both engines render into a stereo pair, so a buffer with fewer channels, or a block longer
    // than prepareToPlay allowed for, is silenced instead of rendered.
    if (buffer.getNumChannels() < 2 || n > preparedLength)
    {
        buffer.clear();
        return;
    }

    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);

    if (soundFont != nullptr)
    {
        soundFont->renderBlock (view, midi);

        for (int c = 2; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, n);
    }
    else
    {
        renderKit (buffer, midi, n);
    }
}

void Plugin::renderKit (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int n) noexcept
{
    auto& out = shared->outputs;
    out.lastBlockSize = n;
    out.anyAuxOutActive = false;

    // A pair plays on its own bus: with some buses disabled, the buffer holds only the enabled ones.
    const auto busChannel = [this, &buffer] (int p)
    {
        const auto* bus = getBus (false, p);

        if (bus == nullptr || bus->getNumberOfChannels() < 2)
            return -1;

        // With bus 1 disabled, bus 2 starts at channel 2 of the buffer and not at 4, so the
        // position is asked for and not calculated. -1 stands for a bus that is off, not stereo or
        // outside the buffer.
        const int first = getChannelIndexInProcessBlockBuffer (false, p, 0);
        return first + 1 < buffer.getNumChannels() ? first : -1;
    };

    for (int p = 1; p <= MultiOutputBuffer::numBuses; ++p)
    {
        // A result below 2 is either the -1 of busChannel or the main pair, which the kit renders
        // into directly.
        const bool enabled = out.auxOutCapacity >= n && busChannel (p) >= 2;
        out.auxOutActive[(size_t) (p - 1)] = enabled;
        out.anyAuxOutActive = out.anyAuxOutActive || enabled;
    }

    if (out.anyAuxOutActive)
        out.auxOutBuffer.clear (0, n);

    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
    kit->renderBlock (view, midi);

    // The further outputs are cleared before the active pairs are copied in, so a pair that is not
    // active is silent and does not pass on what the buffer held before.
    for (int c = 2; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);

    for (int p = 1; p <= MultiOutputBuffer::numBuses; ++p)
        if (out.auxOutActive[(size_t) (p - 1)])
            for (int side = 0; side < 2; ++side)
                buffer.copyFrom (busChannel (p) + side, 0, out.auxOutBuffer, 2 * p - 2 + side, 0, n);

    out.clearFlags();
}

//==============================================================================
void Plugin::captureState()
{
    juce::XmlElement root ("BuiltIn");
    root.setAttribute ("kind", kind == Kind::kit ? "kit" : "soundfont");
    root.setAttribute ("v", 1);

    if (soundFont != nullptr)
    {
        root.setAttribute ("file", soundFont->getFilePath());
        root.setAttribute ("preset", soundFont->getSelectedPreset());
        root.setAttribute ("level", soundFont->getLevelDb());
        root.setAttribute ("press", soundFont->getPressureAmount());
        root.setAttribute ("bendAuto", soundFont->getBendAuto() ? 1 : 0);
        root.setAttribute ("bend", soundFont->getBendRange());
        root.setAttribute ("pitch", (int) soundFont->getPitchMode());
        root.setAttribute ("xfadeMs", soundFont->getCrossfadeMs());
        root.setAttribute ("bends", (int) soundFont->getBendsMode());
    }
    else if (auto element = kit->writeKitDocument ({}))
    {
        root.addChildElement (element.release());
    }

    // The text is finished before the lock is taken, so a thread waiting for the cached state
    // waits only for the copying.
    const auto text = root.toString().toStdString();
    const juce::ScopedLock lock (shared->stateLock);
    shared->cachedState.replaceAll (text.data(), text.size());
}

void Plugin::getStateInformation (juce::MemoryBlock& destination)
{
    // The players are read on the message thread only. Another thread gets the last captured
    // state, which for a kit the timer renews after an edit.
    if (juce::MessageManager::existsAndIsCurrentThread())
        captureState();

    const juce::ScopedLock lock (shared->stateLock);
    destination = shared->cachedState;
}

void Plugin::lookUpFilesOf (const juce::MemoryBlock& state)
{
    // The results of the lookups are not used here: restoreState records the answers and replays
    // them when setStateInformation asks. Whatever file that method looks for has to be asked for
    // here as well.
    const auto root =
        parseXmlSafely (stringFromUtf8Strictly (static_cast<const char*> (state.getData()), state.getSize()));

    if (root == nullptr || ! root->hasTagName ("BuiltIn"))
        return;

    // What setStateInformation asks for either kind: the SoundFont's file, the kit document's sounds.
    if (const auto path = root->getStringAttribute ("file"); juce::File::isAbsolutePath (path))
        engine::pathquery::isFile (juce::File (path));

    if (const auto* document = root->getFirstChildElement())
        for (const auto* sound : document->getChildIterator())
            if (sound->hasTagName ("Pad") || sound->hasTagName ("Slicer"))
                if (const auto file = sound->getStringAttribute ("file"),
                    relPath = sound->getStringAttribute ("relPath");
                    file.isNotEmpty() || relPath.isNotEmpty())
                    resolveKitSamplePath (file, relPath, {});
}

void Plugin::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    {
        const juce::ScopedLock lock (shared->stateLock);

        // Getting back exactly the cached state changes nothing, so the kit is not read again and
        // the SoundFont is not reloaded.
        if ((size_t) sizeInBytes == shared->cachedState.getSize()
            && std::memcmp (data, shared->cachedState.getData(), (size_t) sizeInBytes) == 0)
            return;
    }

    const auto text = stringFromUtf8Strictly (static_cast<const char*> (data), (size_t) sizeInBytes);
    const auto root = parseXmlSafely (text);

    if (root == nullptr || ! root->hasTagName ("BuiltIn"))
        return;

    if (kit != nullptr)
    {
        if (auto* child = root->getFirstChildElement())
            kit->readKitDocument (*child, juce::File());
    }
    else
    {
        auto& player = *soundFont;
        player.setLevelDb (readNumberAttribute (*root, "level", 0.0));
        player.setPressureAmount (
            juce::jlimit (0.0, 1.0, readNumberAttribute (*root, "press", 0.0, BeyondDouble::largest)));
        player.setBendAuto (root->getBoolAttribute ("bendAuto", true));
        // A missing attribute gives 2, and a value of 200 is limited to 96.
        player.setBendRange (juce::jlimit (1.0, 96.0, readNumberAttribute (*root, "bend", 2.0, BeyondDouble::largest)));
        player.setPitchMode (root->getIntAttribute ("pitch", 0) == 1 ? SoundFontPlayer::PitchMode::crossfade
                                                                     : SoundFontPlayer::PitchMode::resample);
        player.setCrossfadeMs (
            juce::jlimit (50.0, 300.0, readNumberAttribute (*root, "xfadeMs", 50.0, BeyondDouble::largest)));
        player.setBendsMode ((SoundFontPlayer::BendsMode) juce::jlimit (0, 2, root->getIntAttribute ("bends", 0)));

        const auto path = root->getStringAttribute ("file");

        if (juce::File::isAbsolutePath (path))
        {
            const juce::File file (path);

            // A file that is already loaded is not read again; the settings above are applied all
            // the same.
            if (engine::pathquery::isFile (file)
                && (file.getFullPathName() != player.getLoadedPath() || ! player.isLoaded()))
            {
                juce::String error;
                player.loadFile (file, error);
            }

            // A file that is not there, or could not be read, stays named: the next save keeps it.
            if (! player.isLoaded())
                player.setFilePath (path);
        }

        // Chosen after the file has been loaded, since the number refers to the presets of that
        // file.
        player.selectPreset (root->getIntAttribute ("preset", 0));
    }

    // Brings the cache in line with what the engine accepted, so a save from another thread does
    // not return the state from before.
    captureState();
}

//==============================================================================
void Plugin::timerCallback()
{
    if (linkedCopy)
        return;

    // The original does the housekeeping for the shared engine. For a kit, reclaimRetired runs on
    // every tick as the first part of the condition, and the state is captured again only when the
    // edit generation has moved on.
    if (soundFont != nullptr)
    {
        soundFont->pruneRetiredFonts();
    }
    else if (kit->reclaimRetired (false); (int64_t) kit->getEditGeneration() != shared->capturedKitGeneration)
    {
        shared->capturedKitGeneration = (int64_t) kit->getEditGeneration();
        captureState();
    }
}

juce::AudioProcessorEditor* Plugin::createEditor() { return editorFactory() ? editorFactory() (*this) : nullptr; }

bool Plugin::hasEditor() const { return static_cast<bool> (editorFactory()); }

bool Plugin::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // An output bus is either off or stereo, because renderKit copies its outputs in pairs.
    for (const auto& set : layouts.outputBuses)
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;

    return true;
}

void Plugin::fillInPluginDescription (juce::PluginDescription& description) const
{
    description = Format::describe (kind == Kind::kit);
}
} // namespace builtin

} // namespace velmora::processor

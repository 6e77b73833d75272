/*
 * Saves and restores the hosted plug-in as a HostedPlugin element, learns which parameter the user
 * moves, and reads or sets a few parameters of a synth recognised by name. restoreState checks the
 * plug-in, posts its load to the message thread and lets applyRestoredState hand over the saved
 * state once the instance exists. Until then loaded.missingPlugin holds the document's element,
 * and saveState writes that instead of asking the instance. A restore takes a new loadGeneration,
 * so the callbacks of an overtaken one drop out. Values, texts and states are asked of the plug-in
 * through pluginguard, and a refused call falls back to kept data or an empty result.
 */
#include "processor/hosting/SynthHost.h"

#include "engine/settings/PathQuery.h"
#include "model/notes/text/NumberText.h"
#include "processor/hosting/GraphGate.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/ParameterShownNumber.h"
#include "processor/hosting/PluginRestorePaths.h"
#include "processor/hosting/SynthHostFormats.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/platform/PluginGuard.h"

#include <utility>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
double parameterTextNumber (juce::AudioProcessorParameter& parameter, float value)
{
    return shownnumber::at (parameter, value);
}

int parameterTextInteger (juce::AudioProcessorParameter& parameter, float value)
{
    return parameter.getText (value, 32).trim().getIntValue();
}

/** Decodes the framework's memory-block text only when its byte count fits the text and a cap. */
bool decodeStateText (const juce::String& text, juce::MemoryBlock& block)
{
    constexpr juce::int64 maxStateBytes = 256 * 1024 * 1024;
    const auto dot = text.indexOfChar ('.');

    if (dot <= 0 || ! text.substring (0, dot).containsOnly ("0123456789") || dot > 12)
        return false;

    const auto declared = text.substring (0, dot).getLargeIntValue();
    // A character carries 6 bits, and the extra 1 allows for rounding. For "3.AAAA" the four
    // characters give 4 * 6 / 8 + 1 = 4, so a count of 3 passes, while "100.AAAA" is refused.
    const auto available = (juce::int64) (text.length() - dot - 1) * 6 / 8 + 1;

    if (declared <= 0 || declared > maxStateBytes || declared > available)
        return false;

    // fromBase64Encoding sizes the block from the count before it reads the characters, so the
    // count is checked first; otherwise a short text could ask for a huge allocation.
    return block.fromBase64Encoding (text);
}

bool startsWithDigit (const juce::String& text)
{
    return text.isNotEmpty() && juce::CharacterFunctions::isDigit (text[0]);
}

/** Every parameter's value, read in one guarded call; false (values emptied) when the instance is refused. */
bool readParameterValues (juce::AudioProcessor& instance, std::vector<float>& values)
{
    values.clear();
    const auto& parameters = instance.getParameters();
    // Filled apart from the caller's vector, which takes it only after the guarded call has
    // finished, so a fault halfway leaves no mix of read values and zeros.
    std::vector<float> read ((size_t) parameters.size());

    if (! pluginguard::call (instance, "getValue",
                             [&]
                             {
                                 for (int i = 0; i < parameters.size(); ++i)
                                     read[(size_t) i] = parameters[i]->getValue();
                             }))
        return false;

    values = std::move (read);
    return true;
}
} // namespace

//==================================================================================================
std::unique_ptr<juce::XmlElement> SynthHost::writeLoadedPlugin (juce::AudioProcessor& instance) const
{
    juce::MemoryBlock block;

    // An empty result means the plug-in did not give its state; saveState then falls back to the
    // element kept from the restore or the last save.
    if (! pluginguard::getState (instance, block))
        return {};

    auto element = std::make_unique<juce::XmlElement> ("HostedPlugin");
    element->addChildElement (loaded.loadedDescription.createXml().release());

    if (block.getSize() > 0)
        element->createNewChildElement ("PluginState")->addTextElement (block.toBase64Encoding());

    if (loaded.loadedFilePath.isNotEmpty())
        element->setAttribute ("filePath", loaded.loadedFilePath);

    // This copy is what a later save writes when the plug-in cannot be asked any more. It is taken
    // before saveState adds RecentPaths, so it holds the plug-in's part alone.
    loaded.loadedElement = std::make_unique<juce::XmlElement> (*element);
    return element;
}

std::unique_ptr<juce::XmlElement> SynthHost::saveState() const
{
    // The callback of restoreState moves missingPlugin to loadedElement under this same lock, so a
    // save finds the element in one place or the other and not halfway.
    const juce::ScopedLock lock (graph.getCallbackLock());
    auto* instance = pluginNode != nullptr ? pluginNode->getProcessor() : nullptr;

    // Until a restore has finished (its plug-in is loaded, then given the document's state) the document's element
    // is saved, also once the instance is there: it does not hold that state yet.
    const bool restoring = loaded.missingPlugin != nullptr;
    auto element = instance != nullptr && ! restoring ? writeLoadedPlugin (*instance) : nullptr;

    // A plug-in the document names but that could not be loaded here, or one that faulted or that this save could
    // not ask, stays in the document as it was read, loaded or last saved.
    if (const auto* kept = instance != nullptr && ! restoring ? loaded.loadedElement.get() : loaded.missingPlugin.get();
        element == nullptr && kept != nullptr)
    {
        element = std::make_unique<juce::XmlElement> (*kept);

        // An element that came from a document can still carry the paths of that time; they are
        // taken out because the current list is added below.
        while (auto* old = element->getChildByName ("RecentPaths"))
            element->removeChildElement (old, true);
    }

    if (element == nullptr)
        element = std::make_unique<juce::XmlElement> ("HostedPlugin");

    if (! recentPaths.isEmpty())
    {
        auto* recent = element->createNewChildElement ("RecentPaths");

        for (const auto& path : recentPaths)
            recent->createNewChildElement ("Path")->addTextElement (path);
    }

    return element;
}

plugintrust::Verdict SynthHost::checkTrust (const juce::String& fileOrIdentifier, const juce::String& formatName)
{
    plugintrust::Sources sources;
    sources.folders = pluginrestore::trustFolders (getScanFolders);

    sources.catalogueHolds = [this] (const juce::File& real)
    { return isInCatalogue && isInCatalogue (real.getFullPathName()); };

    // Asking the LV2 world makes it: only a reference in an LV2 plug-in's form does.
    sources.lv2Knows = [this] (const juce::String& uri)
    {
        auto* lv2 = findLv2Format (formatManager);
        return lv2 != nullptr && lv2->knowsPlugin (uri);
    };

    return plugintrust::checkAndLog (fileOrIdentifier, formatName, sources, "hosted synth");
}

void SynthHost::restoreState (const juce::XmlElement& element)
{
    // Taken and reset before the tag is looked at, so even an element that is turned away uses up
    // the flag and the next restore does not inherit it.
    const bool fromLink = std::exchange (loaded.loadFromLink, false);

    if (element.getTagName() != "HostedPlugin")
        return;

    for (auto* child : element.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("RecentPaths"))
        {
            recentPaths.clear();

            for (auto* path : child->getChildIterator())
                if (const auto text = path->getAllSubText().trim(); text.isNotEmpty())
                    recentPaths.add (text);

            break;
        }
    }

    const auto filePath = element.getStringAttribute ("filePath");
    const juce::XmlElement* saved = nullptr;

    for (auto* child : element.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("PLUGIN"))
        {
            saved = child;
            break;
        }

    if (saved == nullptr)
    {
        unloadPlugin();
        return;
    }

    juce::PluginDescription description;

    if (! description.loadFromXml (*saved))
        return;

    // The path kept by the host wins over the one inside the description. It has to be in place
    // before the relocation and the trust check, which both work on fileOrIdentifier.
    if (filePath.isNotEmpty())
        description.fileOrIdentifier = filePath;

    // The file system is asked through pathquery: a state's restore reads the answers a loader thread found.
    description.fileOrIdentifier =
        pluginrestore::relocate (description.fileOrIdentifier, pluginrestore::relocationFolders (getScanFolders));

    // Used when the plug-in is turned away: the element is copied into missingPlugin, which
    // saveState writes back, so opening and saving a project here does not lose the plug-in or its
    // state.
    const auto keepAsMissing = [this, &element]
    {
        unloadPlugin();
        loaded.missingPlugin = std::make_unique<juce::XmlElement> (element);
    };

    // A link hands over what a live instance here plays; a document's plug-in must sit where plug-ins belong.
    const bool trusted = (fromLink && wasHostedInThisProcess (description.fileOrIdentifier))
                         || checkTrust (description.fileOrIdentifier, description.pluginFormatName).trusted;

    if (! trusted)
    {
        writeHostBreadcrumb ("RESTORE SKIPPED: '" + description.name
                             + "' is not in a plug-in folder: " + description.fileOrIdentifier);
        keepAsMissing();
        return;
    }

    if (! passesRestoreCheck (description.name, description.fileOrIdentifier))
    {
        keepAsMissing();
        return;
    }

    // Until the restore has finished, a save writes the document's element: a host that saves right after
    // loading a project must not lose its plug-in.
    loaded.missingPlugin = std::make_unique<juce::XmlElement> (element);
    // The callbacks below run after this call has returned, when the caller's element may be gone,
    // so they share a copy of their own.
    auto shared = std::make_shared<juce::XmlElement> (element);
    // With the counter at 4 this restore becomes 5. If another one raises it to 6 before a
    // callback runs, that callback sees 6 != 5 and leaves everything to the newer load.
    const auto generation = loadGeneration.fetch_add (1) + 1;
    loading = true;
    loadingName = description.name;
    loaded.suppressDefaultPreset = true;

    // A built-in instrument's state names files of its own, which its restore, after the instance has been made,
    // looks for: it is answered as they are answered now (on the message thread, from a state read's loader).
    auto answers = std::make_shared<pathquery::Answers>();
    {
        const pathquery::RecordScope record (*answers);

        for (const auto& state : pluginrestore::builtInStatesIn (element))
            builtin::Plugin::lookUpFilesOf (state);
    }

    LoadCallback restored = [this, life = alive, shared, generation, answers] (bool ok, const juce::String&)
    {
        // The life flag is tested first because the host may have been destroyed by now; only
        // after that may a member such as loadGeneration be read.
        if (! life->load() || loadGeneration.load() != generation)
            return;

        // On failure missingPlugin stays as it is, so saves go on writing the document's element.
        if (ok)
        {
            {
                const pathquery::ReplayScope replay (*answers);
                applyRestoredState (*shared, generation);
            }

            const juce::ScopedLock lock (graph.getCallbackLock());
            loaded.loadedElement = std::move (loaded.missingPlugin);
        }

        // Asked again because a load started while the state was being applied owns loading and
        // loadingName from then on.
        if (loadGeneration.load() == generation)
        {
            loading = false;
            loadingName.clear();
        }
    };

    // The load starts from the message loop and not inside this call; a newer restore made before
    // that point turns this one into a no-op.
    juce::MessageManager::callAsync (
        [this, life = alive, description, generation, restored]
        {
            if (life->load() && loadGeneration.load() == generation)
                beginPluginLoad (description, generation, restored);
        });
}

// Gives the freshly loaded instance its saved state. A missing, malformed or empty state is not
// reported as a failure: the instance keeps what it started with, and the restore still counts as
// finished.
void SynthHost::applyRestoredState (const juce::XmlElement& element, juce::int64 generation)
{
    const auto* stateElement = element.getChildByName ("PluginState");

    if (stateElement == nullptr)
        return;

    juce::MemoryBlock block;

    if (! decodeStateText (stateElement->getAllSubText().trim(), block) || block.getSize() == 0)
        return;

    waitForAudioCallback (500);
    {
        const GraphGate gate (graph);

        if (isCurrent (generation) && pluginNode != nullptr)
            if (auto* instance = pluginNode->getProcessor())
                pluginguard::setState (*instance, block);
    }
    publishInstance();
}

// Returns whether the plug-in took the state. The node is looked up again behind the gate because
// the first test was made before the wait, and the instance is published even after a refusal.
bool SynthHost::setPluginState (const void* data, int size)
{
    if (pluginNode == nullptr || data == nullptr || size <= 0 || ! ready)
        return false;

    waitForAudioCallback (500);
    bool result = false;
    {
        const GraphGate gate (graph);

        if (pluginNode != nullptr)
            if (auto* instance = pluginNode->getProcessor())
                result = pluginguard::setState (*instance, data, size);
    }
    publishInstance();
    return result;
}

//==================================================================================================
void SynthHost::detachLearnListener()
{
    if (learnState.learnProcessor != nullptr)
    {
        learnState.learnProcessor->removeListener (&learnState.learnListener);
        learnState.learnProcessor = nullptr;
    }
}

// Takes a snapshot of the parameter values and registers the listener; pollParamLearn then looks
// for the parameter that moves until it finds one or stopParamLearn ends the search. With no
// instance or a refused read the snapshot stays empty, and both of them answer -1.
void SynthHost::startParamLearn()
{
    learnActive = true;
    learnState.learnSnapshot.clear();
    learnState.learnNoisy.clear();
    learnState.learnPollCount = 0;

    auto* instance = getPluginInstance();

    if (instance == nullptr || ! readParameterValues (*instance, learnState.learnSnapshot))
        return;

    learnState.learnMovedLastPoll.assign (learnState.learnSnapshot.size(), 0);
    learnState.learnGestureIndex.store (-1);
    detachLearnListener();
    instance->addListener (&learnState.learnListener);
    learnState.learnProcessor = instance;
}

// Returns the index of the learned parameter and fills name, or gives -1 while there is none. A
// valid index in learnGestureIndex wins at once; otherwise eight polls sort out the parameters
// that move by themselves, and later polls compare the values with the snapshot.
int SynthHost::pollParamLearn (juce::String& name)
{
    auto* instance = getPluginInstance();

    if (! learnActive || instance == nullptr || learnState.learnSnapshot.empty())
        return -1;

    const auto& parameters = instance->getParameters();
    std::vector<float> values;

    if (! readParameterValues (*instance, values))
        return -1;

    const auto n = juce::jmin (values.size(), learnState.learnSnapshot.size());

    if (learnState.learnNoisy.size() != n)
        learnState.learnNoisy.assign (n, false);

    if (learnState.learnMovedLastPoll.size() != n)
        learnState.learnMovedLastPoll.resize (n, 0);

    const auto finish = [&] (int index)
    {
        name = pluginguard::getName (*instance, *parameters[index]);
        learnActive = false;
        learnState.learnSnapshot.clear();
        learnState.learnNoisy.clear();
        learnState.learnMovedLastPoll.clear();
        detachLearnListener();
        return index;
    };

    if (const auto g = learnState.learnGestureIndex.exchange (-1); juce::isPositiveAndBelow (g, parameters.size()))
        return finish (g);

    if (learnState.learnPollCount < 8)
    {
        ++learnState.learnPollCount;

        for (size_t i = 0; i < n; ++i)
        {
            const auto value = values[i];
            const bool moving = std::abs (value - learnState.learnSnapshot[i]) > 0.0005f;

            // Two moving polls in a row mark a parameter as noisy: changes at polls 3 and 4 do, a
            // single jump at poll 3 does not. The snapshot follows the values during this phase,
            // so the later comparisons start from what the eighth poll read.
            if (moving && learnState.learnMovedLastPoll[i] != 0)
                learnState.learnNoisy[i] = true;

            learnState.learnMovedLastPoll[i] = moving ? 1 : 0;
            learnState.learnSnapshot[i] = value;
        }

        return -1;
    }

    for (size_t i = 0; i < n; ++i)
    {
        const auto value = values[i];
        const auto moved = std::abs (value - learnState.learnSnapshot[i]);

        if (learnState.learnNoisy[i])
        {
            // A noisy parameter's snapshot moves on with each poll, so only a jump of more than
            // 0.2 between two polls counts, which keeps a slow modulation from being picked.
            if (moved > 0.2f)
                return finish ((int) i);

            learnState.learnSnapshot[i] = value;
        }
        else if (moved > 0.02f)
        {
            // A quiet parameter's snapshot stays put, so a slow turn adds up: from 0.50, readings
            // of 0.51 and 0.515 pass by and 0.53 is taken.
            return finish ((int) i);
        }
    }

    return -1;
}

// Ends the search with a last guess: a pending gesture wins, else the parameter not marked noisy
// that is furthest from its snapshot, if it moved by more than 0.001. That limit lies below the
// 0.02 of the polls, so a small turn that no poll accepted can still count.
int SynthHost::stopParamLearn (juce::String& name)
{
    learnActive = false;
    detachLearnListener();
    auto* instance = getPluginInstance();

    const auto clearLists = [this]
    {
        learnState.learnSnapshot.clear();
        learnState.learnNoisy.clear();
        learnState.learnMovedLastPoll.clear();
    };

    if (instance == nullptr || learnState.learnSnapshot.empty())
    {
        clearLists();
        learnState.learnGestureIndex.store (-1);
        return -1;
    }

    const auto& parameters = instance->getParameters();

    if (const auto g = learnState.learnGestureIndex.exchange (-1); juce::isPositiveAndBelow (g, parameters.size()))
    {
        name = pluginguard::getName (*instance, *parameters[g]);
        clearLists();
        return g;
    }

    std::vector<float> values;

    if (! readParameterValues (*instance, values))
    {
        clearLists();
        return -1;
    }

    const auto n = juce::jmin (values.size(), learnState.learnSnapshot.size());
    int best = -1;
    float bestMove = 0.0f;

    for (size_t i = 0; i < n; ++i)
    {
        if (i < learnState.learnNoisy.size() && learnState.learnNoisy[i])
            continue;

        const auto moved = std::abs (values[i] - learnState.learnSnapshot[i]);

        if (best < 0 || moved > bestMove)
        {
            best = (int) i;
            bestMove = moved;
        }
    }

    clearLists();

    if (best < 0 || bestMove <= 0.001f)
        return -1;

    name = pluginguard::getName (*instance, *parameters[best]);
    return best;
}

//==================================================================================================
bool SynthHost::isVitalLoaded() const
{
    // A plug-in counts when its name contains "vital", in upper or lower case. A true result also
    // promises a node with a processor, which the methods below dereference without a further
    // test.
    return pluginNode != nullptr && pluginNode->getProcessor() != nullptr
           && loaded.loadedDescription.name.toLowerCase().contains ("vital");
}

SynthHost::VitalSettings SynthHost::readVitalSettings() const
{
    VitalSettings settings;

    if (! isVitalLoaded())
        return settings;

    // The names, values and texts come from the plug-in: one guarded call.
    auto& instance = *pluginNode->getProcessor();
    VitalSettings read;

    const auto finished = pluginguard::callTexts (
        instance,
        [&]
        {
            const auto& parameters = instance.getParameters();
            auto& found = vitalIndices;

            // The index lists are reused between reads, as building them asks for the name of each
            // parameter. The load count is compared too because a new instance can get the address
            // of a deleted one, and the size catches a changed parameter list.
            if (found.instance != &instance || found.loads != loadCount.load() || found.count != parameters.size())
            {
                // Built apart and taken whole, so a fault inside the plug-in leaves no half list behind.
                VitalParameterIndices fresh { &instance, loadCount.load(), parameters.size(), {}, {}, {} };

                for (int i = 0; i < parameters.size(); ++i)
                {
                    const auto name = parameters[i]->getName (128).toLowerCase();

                    if (name.contains ("mpe") && name.contains ("enable"))
                        fresh.mpe.push_back (i);
                    else if (name.contains ("polyphony") || name == "voices")
                        fresh.voices.push_back (i);
                    else if (name.contains ("bend") && name.contains ("range"))
                        fresh.bend.push_back (i);
                }

                found = std::move (fresh);
            }

            if (! found.mpe.empty())
            {
                read.mpeFound = true;
                read.mpeEnabled = parameters[found.mpe.front()]->getValue() >= 0.5f;
            }

            for (const auto i : found.voices)
            {
                auto& parameter = *parameters[i];

                // The first candidate whose text starts with a digit decides: "8 voices" gives 8,
                // while "Off" moves on to the next one.
                if (const auto text = parameter.getCurrentValueAsText().trim(); startsWithDigit (text))
                {
                    read.voicesFound = true;
                    read.voices = text.getIntValue();
                    // Both ends of the range are asked, so the maximum is also found for a
                    // parameter that counts downwards: "1" and "32" give 32 either way round.
                    read.voicesMax =
                        juce::jmax (parameterTextInteger (parameter, 0.0f), parameterTextInteger (parameter, 1.0f));
                    break;
                }
            }

            for (const auto i : found.bend)
            {
                auto& parameter = *parameters[i];

                if (const auto text = parameter.getCurrentValueAsText().trim(); startsWithDigit (text))
                {
                    read.bendFound = true;
                    read.bendRange = readNumber (text).value_or (0.0);
                    read.bendRangeMax =
                        juce::jmax (parameterTextNumber (parameter, 0.0f), parameterTextNumber (parameter, 1.0f));
                    break;
                }
            }
        });

    // A call that did not finish may have filled read in part, so the untouched defaults are
    // returned instead.
    return finished ? read : settings;
}

bool SynthHost::setVitalVoices (int voices)
{
    if (! isVitalLoaded())
        return false;

    auto& instance = *pluginNode->getProcessor();
    bool set = false;

    // The first voices parameter only: when it cannot show the count, nothing changes.
    pluginguard::callTexts (instance,
                            [&]
                            {
                                for (auto* parameter : instance.getParameters())
                                {
                                    const auto name = parameter->getName (128).toLowerCase();

                                    if (name.contains ("polyphony") || name == "voices")
                                    {
                                        set = shownnumber::setToShow (*parameter, voices);
                                        // This leaves the guarded function and not the method,
                                        // which ends the search whether or not the value could be
                                        // shown.
                                        return;
                                    }
                                }
                            });

    return set;
}

bool SynthHost::setVitalBendAndMpe (double semitones)
{
    if (! isVitalLoaded())
        return false;

    auto& instance = *pluginNode->getProcessor();
    bool bendSet = false;

    // The first MPE switch goes on; the first bend-range parameter that can show the range takes it.
    const auto finished =
        pluginguard::callTexts (instance,
                                [&]
                                {
                                    bool mpeDone = false;

                                    for (auto* parameter : instance.getParameters())
                                    {
                                        const auto name = parameter->getName (128).toLowerCase();

                                        if (! mpeDone && name.contains ("mpe") && name.contains ("enable"))
                                        {
                                            shownnumber::setAndNotify (*parameter, 1.0f);
                                            mpeDone = true;
                                        }

                                        if (! bendSet && name.contains ("bend") && name.contains ("range"))
                                            bendSet = shownnumber::setToShow (*parameter, semitones);
                                    }
                                });

    // The bend range decides the answer: a plug-in in which no MPE switch was found can still
    // succeed.
    return finished && bendSet;
}

} // namespace velmora::processor

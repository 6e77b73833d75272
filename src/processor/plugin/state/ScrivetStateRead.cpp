#include "engine/notes/InstanceSettingsTable.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/ThemeManager.h"
#include "model/arrangement/ArrangementXml.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlPlain.h"
#include "model/notes/text/NotesXmlText.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"
#include "processor/plugin/state/ScrivetChunk.h"
#include "processor/plugin/state/ScrivetStateInternal.h"
#include "processor/plugin/state/ScrivetStatePlainCarry.h"

#include <future>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
using namespace scrivetvalues;

constexpr std::uint32_t blockMagic = 0x21324356; // "VC2!"
constexpr int maxCues = 16;

/** From this size of text on, a read checks the text on a worker while it reads the notes. */
constexpr size_t parallelCheckBytes = 1 << 20;

/** Root attributes that the state writes or reads outside the settings table. */
bool isIdentityOrControlAttribute (const juce::String& name)
{
    static const char* const names[] = {
        "version",      "schema",          "scrivetId",     "revisionId",   "parentRevisionId", "revisionKind",
        "createdAt",    "displayName",     "dirty",         "boundPattern", "liveState",        "patternCount",
        "noteCount",    "nativeSha256",    "instanceName",  "instanceTint", "voiceBus",         "scrivetPath",
        "keepLoomwork", "keepArrangement", "assignWidthSrc"
    };

    for (auto* n : names)
        if (name == n)
            return true;

    return false;
}

/** An arrangement element as the arrangement's reader takes it and its writer gives it back, so that a save
    writes only what a later read accepts; an arrangement with nothing in it stays an empty element.
*/
std::unique_ptr<juce::XmlElement> readBackArrangement (const juce::XmlElement& element)
{
    NoteSequence mainStandIn; // only marks the patterns that play the main notes
    Arrangement arrangement;
    PlaylistViewState view;
    readArrangementXml (arrangement, &element, mainStandIn, view);

    if (isEmptyArrangement (arrangement) && view == PlaylistViewState {})
        return std::make_unique<juce::XmlElement> (element.getTagName());

    auto written = writeArrangementXml (arrangement);
    writePlaylistViewState (*written, view);
    return written;
}

bool isUsableRootTag (const juce::String& tag)
{
    return tag == ScrivetState::rootTag || tag == ScrivetState::legacyRootTag;
}

/** The settings the table leaves to the reader: pairs, defaults that depend on other values, and
    values that only apply in some hosts.
*/
void readSpecialSettings (const juce::XmlElement& root, InstanceSettings& s, const ScrivetState::ReadOptions& options)
{
    // Time signature: taken only as a pair that makes sense.
    const auto num = readInt (root, "timeSigNum", 4);
    const auto den = readInt (root, "timeSigDen", 4);
    const bool denOk = den == 1 || den == 2 || den == 4 || den == 8 || den == 16 || den == 32;
    const bool pairOk = num >= 1 && num <= 32 && denOk;
    s.timeSigNum.store (pairOk ? num : 4);
    s.timeSigDen.store (pairOk ? den : 4);

    // The playback loop's end follows a hand-placed loop end unless the state says otherwise.
    const auto endBeat = s.loopEndBeat.load();
    const auto effectiveDefault = s.loopEndManual.load() && endBeat > 0.0 ? endBeat : 16.0;
    s.loopEndEffective.store (readReal (root, "loopEndEffective", effectiveDefault));

    if (options.standalone)
    {
        const auto tempo = readReal (root, "tempoBpm", 0.0);

        if (tempo > 0.0)
            s.tempoBpm.store (juce::jlimit (20.0, 999.0, tempo));
    }

    if (root.hasAttribute ("bitwigPerNote"))
        s.bitwigPerNote.store (readBool (root, "bitwigPerNote", false) && options.bitwigHost);

    const auto lo = s.multiChLo.load();
    s.multiChHi.store (juce::jlimit (lo, 15, readInt (root, "multiChHi", 8)));

    // Key spelling and the key choice default from the key itself.
    const auto scaleRoot = s.scaleRoot.load();
    const auto scaleIndex = juce::jlimit (0, 11, s.scaleMode.load());

    if (root.hasAttribute ("scaleFlats"))
    {
        s.scaleFlats.store (readBool (root, "scaleFlats", false));
    }
    else
    {
        auto chooser = scaleFlatsChooserHook.load();
        s.scaleFlats.store (chooser != nullptr && chooser (((scaleRoot % 12) + 12) % 12, scaleIndex));
    }

    const bool chosenDefault = s.scaleHighlight.load() || scaleRoot != 0 || s.scaleMode.load() != 0;
    s.scaleKeyChosen.store (readBool (root, "scaleKeyChosen", chosenDefault));

    // Built-in instrument choice.
    auto mode = InstanceSettings::InstrumentMode::synth;

    if (! readBool (root, "useBuiltInSynth", true))
        mode = InstanceSettings::InstrumentMode::none;
    else if (readBool (root, "useKitMode", false))
        mode = InstanceSettings::InstrumentMode::kit;
    else if (readBool (root, "useSamplerMode", false))
        mode = InstanceSettings::InstrumentMode::sampler;
    else if (readBool (root, "useSoundFontMode", false))
        mode = InstanceSettings::InstrumentMode::soundFont;

    s.instrumentMode.store (static_cast<int> (mode));

    if (root.hasAttribute ("bisSfPreset"))
    {
        s.bisSfPitch.store (readInt (root, "bisSfPitch", 0) == 1 ? 1 : 0);

        if (s.bisSfPreset.load() < 0 && s.getText (&InstanceSettings::bisSfFile).isEmpty())
            s.bisSfPreset.store (0);
    }

    // A sample that is not there leaves the sampler empty (deferred, the sampler's loader finds that out).
    const auto storedSample = root.getStringAttribute ("bisSmpFile");
    const auto samplePath = pathquery::deferred() ? storedSample : relocateMovedPath (storedSample);
    const bool sampleUsable =
        samplePath.isNotEmpty() && juce::File::isAbsolutePath (samplePath)
        && (pathquery::deferred()
            || pathquery::reach (juce::File (samplePath), pathquery::Kind::isFile) != pathquery::Reach::absent);
    s.setText (&InstanceSettings::bisSmpFile, sampleUsable ? samplePath : juce::String());

    juce::StringArray inputs;
    inputs.addTokens (root.getStringAttribute ("midiInDev"), "|", "");
    inputs.removeEmptyStrings();
    s.setText (&InstanceSettings::midiInDev, inputs.joinIntoString ("|"));

    // Host MIDI input is never ignored after a read.
    s.midiInIgnoreHost.store (false);
}

/** The Scrivet file named by "scrivetPath", or none. Any absolute path of this system counts. */
juce::File scrivetFileFromPath (const juce::String& storedPath)
{
    if (storedPath.isEmpty())
        return {};

    // Deferred, the stored text stands until a loader thread has looked for the file.
    const auto path = pathquery::deferred() ? storedPath : relocateMovedPath (storedPath);

    if (! juce::File::isAbsolutePath (path))
        return {};

    // A file whose mount could not tell stays named.
    const juce::File file (path);
    return pathquery::deferred() || pathquery::reach (file, pathquery::Kind::isFile) != pathquery::Reach::absent
               ? file
               : juce::File();
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> ScrivetState::parseStateBlock (const void* data, int sizeInBytes, juce::String& error)
{
    if (sizeInBytes > 0 && scrivetchunk::isPacked (data, (size_t) sizeInBytes))
    {
        juce::MemoryBlock plain;

        if (! scrivetchunk::unpack (data, (size_t) sizeInBytes, plain, error))
            return nullptr;

        return parseStateBlock (plain.getData(), (int) plain.getSize(), error);
    }

    if (data == nullptr || sizeInBytes < 9)
    {
        error = "state: block too short";
        return nullptr;
    }

    if (juce::ByteOrder::littleEndianInt (data) != blockMagic)
    {
        error = "state: not a state block";
        return nullptr;
    }

    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0 || length > (juce::int64) sizeInBytes - 8)
    {
        error = "state: block is cut short";
        return nullptr;
    }

    const auto text = stringFromUtf8Strictly (static_cast<const char*> (data) + 8, (size_t) length);
    auto root = parseXmlSafely (text);

    if (root == nullptr)
    {
        error = "state: the XML does not parse";
        return nullptr;
    }

    if (! isUsableRootTag (root->getTagName()))
    {
        error = "state: unknown root element " + root->getTagName().quoted();
        return nullptr;
    }

    return root;
}

std::unique_ptr<juce::XmlElement> ScrivetState::parseStateBlock (const void* data, int sizeInBytes, juce::String& error,
                                                                 std::vector<NoteData>& notesRead, bool& notesReadOk,
                                                                 scrivetcarry::CarriedText& carriedText)
{
    // A large state is mostly notes, which the framework's parser turns into a tree of many small parts. When the
    // block is well-formed UTF-8 and passes the same safety check, notes in the writer's plain form are read from
    // the text and the rest of it goes through the framework's parser; any other block takes the common road.
    notesReadOk = false;

    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != blockMagic)
        return parseStateBlock (data, sizeInBytes, error);

    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0 || length > (juce::int64) sizeInBytes - 8)
        return parseStateBlock (data, sizeInBytes, error);

    const auto* text = static_cast<const char*> (data) + 8;
    const auto size = (size_t) length;

    if (! isStrictUtf8 (text, size))
        return parseStateBlock (data, sizeInBytes, error);

    // the safety check reads up to a zero byte: the writer puts one after the text, else a copy gets one
    std::string terminated;

    if ((juce::int64) sizeInBytes - 8 == length || text[size] != 0)
    {
        terminated.assign (text, size);
        text = terminated.c_str();
    }

    // The safety check of the whole text and the reading of its notes are independent: for a large text the check
    // runs on a worker while the notes are read (the reader keeps to the text's bounds whatever it holds), and
    // nothing read is used unless the check passes.
    const auto checkText = [text] { return isXmlTextSafeToParse (text, maxSafeXmlDepth); };
    std::future<bool> check;

    if (size >= parallelCheckBytes)
    {
        try
        {
            check = std::async (std::launch::async, checkText);
        }
        catch (...)
        {
            // no worker to be had: checked below, in turn
        }
    }

    size_t notesBegin = 0, notesEnd = 0;
    std::vector<NoteData> notes;
    const bool notesOk = notesxml::readRootPlainNotes (text, size, notesBegin, notesEnd, notes);

    if (! (check.valid() ? check.get() : checkText()))
    {
        error = "state: the XML does not parse";
        return nullptr;
    }

    if (! notesOk)
        return parseStateBlock (data, sizeInBytes, error);

    std::string rest;
    rest.reserve (size - (notesEnd - notesBegin));
    rest.append (text, notesBegin);
    rest.append (text + notesEnd, size - notesEnd);

    // What this build does not know of the root is kept as it is rather than built into the tree; its owners'
    // attributes ("bis...", "triggerMod...") stay for them to read.
    std::string known;
    const auto isUnknownAttribute = [] (const juce::String& name)
    {
        return ! isInstanceSettingAttribute (name) && ! isIdentityOrControlAttribute (name) && ! name.startsWith ("bis")
               && ! name.startsWith ("triggerMod");
    };
    const auto isUnknownChild = [] (const juce::String& tag)
    { return slotForTag (tag) == Slot::unknown && ! tag.startsWith ("Mobile"); };

    if (scrivetcarry::cutRootUnknowns (rest, isUnknownAttribute, isUnknownChild, known, carriedText))
        std::swap (rest, known);
    else
        carriedText = {};

    auto root = juce::parseXML (juce::String::fromUTF8 (rest.data(), (int) rest.size()));

    if (root == nullptr)
    {
        error = "state: the XML does not parse";
        return nullptr;
    }

    if (! isUsableRootTag (root->getTagName()))
    {
        error = "state: unknown root element " + root->getTagName().quoted();
        return nullptr;
    }

    // The legacy width source rewrites notes in the tree: such a state takes the common road.
    if (root->hasAttribute ("assignWidthSrc"))
        return parseStateBlock (data, sizeInBytes, error);

    notesRead = std::move (notes);
    notesReadOk = true;
    return root;
}

bool ScrivetState::readStateBlock (const void* data, int sizeInBytes, NoteSequence& mainSequence,
                                   const ReadOptions& options, juce::String& error,
                                   std::unique_ptr<juce::XmlElement>* readRoot)
{
    // A packed chunk is read as the plain block it holds, kept for the whole read.
    juce::MemoryBlock plain;

    if (sizeInBytes > 0 && scrivetchunk::isPacked (data, (size_t) sizeInBytes))
    {
        if (! scrivetchunk::unpack (data, (size_t) sizeInBytes, plain, error))
        {
            const juce::ScopedLock sl (identityLock);
            lastReadError = error;
            return false;
        }

        data = plain.getData();
        sizeInBytes = (int) plain.getSize();
    }

    std::vector<NoteData> notesRead;
    bool notesReadOk = false;
    scrivetcarry::CarriedText carriedText;
    auto root = parseStateBlock (data, sizeInBytes, error, notesRead, notesReadOk, carriedText);

    if (root == nullptr)
    {
        const juce::ScopedLock sl (identityLock);
        lastReadError = error;
        return false;
    }

    if (! readStateXml (*root, mainSequence, options, error, notesReadOk ? &notesRead : nullptr,
                        notesReadOk ? &carriedText : nullptr))
        return false;

    if (readRoot != nullptr)
        *readRoot = std::move (root);

    if (sizeInBytes >= releaseAfterBytes)
        releaseFreedMemoryLater();

    return true;
}

bool ScrivetState::readStateXml (const juce::XmlElement& root, NoteSequence& mainSequence, const ReadOptions& options,
                                 juce::String& error)
{
    return readStateXml (root, mainSequence, options, error, nullptr, nullptr);
}

bool ScrivetState::readStateXml (const juce::XmlElement& root, NoteSequence& mainSequence, const ReadOptions& options,
                                 juce::String& error, std::vector<NoteData>* notesRead,
                                 scrivetcarry::CarriedText* carriedText)
{
    auto staged = stage (root, mainSequence, options, error, notesRead, carriedText);

    if (staged == nullptr)
    {
        const juce::ScopedLock sl (identityLock);
        lastReadError = error;
        return false;
    }

    loading.store (true);
    apply (*staged, mainSequence);
    loading.store (false);
    return true;
}

//==============================================================================
std::unique_ptr<ScrivetState::Staged> ScrivetState::stage (const juce::XmlElement& original, NoteSequence&,
                                                           const ReadOptions& options, juce::String& error,
                                                           std::vector<NoteData>* notesRead,
                                                           scrivetcarry::CarriedText* carriedText) const
{
    if (! isUsableRootTag (original.getTagName()))
    {
        error = "state: unknown root element " + original.getTagName().quoted();
        return nullptr;
    }

    // The legacy width source is converted in a copy of the tree before anything is read; any other state is
    // read where it is (a large state's tree is not copied).
    std::unique_ptr<juce::XmlElement> converted;

    if (original.hasAttribute ("assignWidthSrc"))
    {
        converted = std::make_unique<juce::XmlElement> (original);
        migrateLegacyWidthSource (*converted);
    }

    const juce::XmlElement& root = converted != nullptr ? *converted : original;

    auto staged = std::make_unique<Staged>();
    auto& s = staged->settings;

    // Settings
    s.copyFrom (settings);
    readInstanceSettingsTable (root, s);
    readSpecialSettings (root, s, options);

    // Identity
    if (const auto id = root.getStringAttribute ("scrivetId"); id.isNotEmpty())
    {
        staged->identity.scrivetId = id;
        staged->identity.revisionId = root.getStringAttribute ("revisionId");
        staged->identity.parentRevisionId = root.getStringAttribute ("parentRevisionId");
        staged->identity.revisionKind = root.getStringAttribute ("revisionKind");
        staged->identity.createdAt = root.getStringAttribute ("createdAt");
    }
    else
    {
        staged->identity.scrivetId = juce::Uuid().toDashedString().toLowerCase();
    }

    staged->unsavedChanges = readBool (root, "dirty", false);

    if (root.hasAttribute ("instanceName"))
        staged->instanceName = root.getStringAttribute ("instanceName");

    if (root.hasAttribute ("instanceTint"))
        staged->instanceTint = parseHex (root.getStringAttribute ("instanceTint"));

    if (root.hasAttribute ("voiceBus"))
        staged->voiceBus = juce::jlimit (0, 7, readInt (root, "voiceBus", 0));

    if (root.hasAttribute ("scrivetPath"))
        staged->scrivetFile = scrivetFileFromPath (root.getStringAttribute ("scrivetPath"));

    // Notes, named states and lanes
    const auto* notesElement = root.getChildByName ("Notes");
    staged->hasNotes = notesElement != nullptr;

    if (notesElement != nullptr && notesRead != nullptr)
    {
        staged->notes = std::move (*notesRead);
        statesFromXml (root.getChildByName ("States"), staged->states, staged->currentStateId, staged->nextStateId);
    }
    else if (notesElement != nullptr)
    {
        for (auto* child : notesElement->getChildIterator())
        {
            if ((int) staged->notes.size() >= notesxml::maxNotesPerList)
                break;

            staged->notes.push_back (noteFromXml (*child, 1));
        }

        statesFromXml (root.getChildByName ("States"), staged->states, staged->currentStateId, staged->nextStateId);
    }

    if (const auto* lanes = root.getChildByName ("CCLanes"))
    {
        staged->laneAction = Staged::LaneAction::replace;
        staged->lanes = lanesFromXml (lanes);
    }
    else if (staged->hasNotes)
    {
        staged->laneAction = Staged::LaneAction::clear;
    }

    // Lists
    if (const auto* e = root.getChildByName ("SavedDesigns"))
        staged->designs = scrivetxml::designsFromXml (*e);

    if (const auto* e = root.getChildByName ("SavedExprGrads"))
        staged->exprGradients = scrivetxml::exprGradientsFromXml (*e);

    if (const auto* e = root.getChildByName ("videoMarkers"))
        staged->videoMarkers = scrivetxml::videoMarkersFromXml (*e);

    if (const auto* e = root.getChildByName ("CustomNoteSettings"))
    {
        std::uint32_t fallback = 0xFF22C55Eu;
        int colA = 0;

        if (parseInt (root.getStringAttribute ("colA"), colA))
            fallback = (std::uint32_t) colA;

        staged->customNotes = scrivetxml::customNotesFromXml (*e, fallback);
    }

    if (const auto* e = root.getChildByName ("ExtScrivetData"))
        staged->extensionData = scrivetxml::extensionDataFromXml (*e);

    // Elements kept for their owners
    const bool keepRack = readBool (root, "keepLoomwork", false);
    const bool keepArrangement = readBool (root, "keepArrangement", false);

    staged->carried.resize ((size_t) Slot::numSlots);
    std::vector<Slot> childSlots; // of each root child, in order

    {
        const juce::ScopedLock sl (carriedLock);

        // Owners that leave their part alone when the state has no element for it (the slots present, in one pass).
        std::vector<bool> present ((size_t) Slot::numSlots + 1, false);

        for (auto* child : root.getChildIterator())
            present[(size_t) childSlots.emplace_back (slotForTag (child->getTagName()))] = true;

        for (auto slot :
             { Slot::hostedPlugin, Slot::paramMappings, Slot::fxChain, Slot::midiGenerator, Slot::voiceRoutes })
        {
            if (! present[(size_t) slot])
                for (auto& e : carried[(size_t) slot])
                    staged->carried[(size_t) slot].push_back (std::make_unique<juce::XmlElement> (*e));
        }

        if (keepRack)
            for (auto& e : carried[(size_t) Slot::loomwork])
                staged->carried[(size_t) Slot::loomwork].push_back (std::make_unique<juce::XmlElement> (*e));

        if (keepArrangement)
            for (auto& e : carried[(size_t) Slot::arrangement])
                staged->carried[(size_t) Slot::arrangement].push_back (std::make_unique<juce::XmlElement> (*e));

        // Without notes the state adds its cues to the current ones.
        if (! staged->hasNotes)
            for (auto& e : carried[(size_t) Slot::triggerCues])
                staged->carried[(size_t) Slot::triggerCues].push_back (std::make_unique<juce::XmlElement> (*e));
    }

    auto nextSlot = childSlots.begin();

    for (auto* child : root.getChildIterator())
    {
        const auto& tag = child->getTagName();
        const auto slot = *nextSlot++;

        if (slot == Slot::numSlots || tag.startsWith ("Mobile"))
            continue;

        if ((slot == Slot::loomwork && keepRack) || (slot == Slot::arrangement && keepArrangement))
            continue;

        auto& list = staged->carried[(size_t) slot];

        if (slot == Slot::triggerCues && ! list.empty())
        {
            auto& cues = *list.front();

            for (auto* cue : child->getChildIterator())
                if (cue->getTagName() == "Cue" && cues.getNumChildElements() < maxCues)
                    cues.addChildElement (new juce::XmlElement (*cue));

            continue;
        }

        // One element per owner; a repeated owner element is ignored, as its reader would find the first.
        const bool single = slot != Slot::unknown && slot != Slot::routeCurves && slot != Slot::synthElements;

        if (single && ! list.empty())
            continue;

        list.push_back (std::make_unique<juce::XmlElement> (*child));
    }

    // The attributes the text kept go back among the others, in the places they had.
    size_t keptIndex = 0, takenIndex = 0;
    const auto takeTextAttributesBefore = [&] (size_t place)
    {
        for (; carriedText != nullptr && takenIndex < carriedText->attributes.size()
               && carriedText->attributePlaces[takenIndex] < place;
             ++takenIndex)
            staged->carriedAttributes.push_back (std::move (carriedText->attributes[takenIndex]));
    };

    notesxml::forEachAttribute (root,
                                [&] (const juce::String& name, const juce::String& value)
                                {
                                    if (carriedText != nullptr && keptIndex < carriedText->keptAttributePlaces.size())
                                        takeTextAttributesBefore (carriedText->keptAttributePlaces[keptIndex++]);

                                    if (! isInstanceSettingAttribute (name) && ! isIdentityOrControlAttribute (name))
                                        staged->carriedAttributes.emplace_back (name, value);
                                });

    takeTextAttributesBefore (~size_t {});

    if (carriedText != nullptr)
        staged->carriedUnknownText = std::move (carriedText->children);

    if (! keepArrangement)
        for (auto& e : staged->carried[(size_t) Slot::arrangement])
            e = readBackArrangement (*e);

    // Triggering with cues plays in trigger mode.
    if (s.triggerEnabled.load())
        for (auto& cues : staged->carried[(size_t) Slot::triggerCues])
            if (cues->getChildByName ("Cue") != nullptr)
                s.playbackMode.store (1);

    if (staged->hasNotes)
    {
        ElementList mobile;

        for (auto* child : root.getChildIterator())
            if (child->getTagName().startsWith ("Mobile"))
                mobile.push_back (std::make_unique<juce::XmlElement> (*child));

        staged->preserved = std::move (mobile);
    }

    if (const auto* theme = root.getChildByName ("Theme"))
        if (! ThemeManager::getStateFile().exists())
            staged->theme = std::make_unique<juce::XmlElement> (*theme);

    // Bound pattern
    staged->arrangementRead = ! keepArrangement;

    if (! keepArrangement)
    {
        const auto& arrangements = staged->carried[(size_t) Slot::arrangement];
        const auto* arrangement = arrangements.empty() ? nullptr : arrangements.front().get();
        const auto wanted = readInt (root, "boundPattern", 0);

        if (root.hasAttribute ("boundPattern") && wanted > 0
            && scrivetxml::findPattern (arrangement, wanted) != nullptr)
            staged->boundPattern = wanted;
        else if (const auto* main = scrivetxml::firstMainPattern (arrangement))
            staged->boundPattern = readInt (*main, "id", 1);
    }

    return staged;
}

void ScrivetState::apply (Staged& staged, NoteSequence& mainSequence)
{
    stateApplied.store (true, std::memory_order_release);

    {
        const juce::ScopedLock sl (identityLock);
        identity = staged.identity;

        if (staged.instanceName)
            instanceName = *staged.instanceName;

        if (staged.instanceTint)
            instanceTint = *staged.instanceTint;

        if (staged.scrivetFile)
            scrivetFile = *staged.scrivetFile;

        lastReadError = {};
    }

    if (staged.voiceBus)
        voiceBus.store (*staged.voiceBus);

    if (staged.boundPattern)
        boundPattern.store (*staged.boundPattern);

    // Audio-side values: one atomic store each; the loop range goes through its owner when there is one.
    const auto wrapStart = staged.settings.loopWrapStart.load();
    const auto effectiveEnd = staged.settings.loopEndEffective.load();

    if (loopRangeWriter)
    {
        staged.settings.loopWrapStart.store (settings.loopWrapStart.load());
        staged.settings.loopEndEffective.store (settings.loopEndEffective.load());
    }

    settings.copyFrom (staged.settings);

    if (loopRangeWriter)
        loopRangeWriter (wrapStart, effectiveEnd);

    {
        const juce::ScopedLock sl (listsLock);

        if (staged.designs)
            std::swap (lists.designs, *staged.designs);

        if (staged.exprGradients)
            std::swap (lists.exprGradients, *staged.exprGradients);

        std::swap (lists.videoMarkers, staged.videoMarkers);
        std::swap (lists.customNotes, staged.customNotes);
    }

    {
        const juce::ScopedLock sl (extensionDataLock);
        std::swap (extensionData, staged.extensionData);
    }

    {
        const juce::ScopedLock sl (carriedLock);
        std::swap (carried, staged.carried);
        std::swap (carriedAttributes, staged.carriedAttributes);
        std::swap (carriedUnknownText, staged.carriedUnknownText);

        const auto& arrangements = carried[(size_t) Slot::arrangement];
        readArrangement = staged.arrangementRead && ! arrangements.empty()
                              ? std::make_unique<juce::XmlElement> (*arrangements.front())
                              : nullptr;
        arrangementReadPending = staged.arrangementRead;
    }

    if (staged.preserved)
    {
        const juce::ScopedLock sl (preservedElementsLock);
        std::swap (preserved, *staged.preserved);
    }

    // The notes reach the audio thread through the sequence's own publishing.
    if (staged.hasNotes)
    {
        mainSequence.setNotes (std::move (staged.notes));

        auto states = std::make_shared<NoteSequence::StateList> (std::move (staged.states));
        const auto nextId = std::max (staged.nextStateId, mainSequence.getNamedStates().nextId);
        NoteEdits::setNamedStates (mainSequence,
                                   states->empty() ? nullptr : NoteSequence::StateListPtr (std::move (states)),
                                   staged.currentStateId, nextId);
    }

    if (staged.laneAction == Staged::LaneAction::replace)
        mainSequence.getCCLanes().setLanes (std::move (staged.lanes));
    else if (staged.laneAction == Staged::LaneAction::clear)
        mainSequence.getCCLanes().setLanes ({});

    if (staged.theme != nullptr)
        getThemeManager().readState (*staged.theme);

    {
        const juce::ScopedLock sl (digestLock);
        digestValid = false;
    }

    viewRefreshPending.store (true);

    if (staged.hasNotes)
        mainSequence.clearUndoHistory();

    // The notes just read are the saved ones, unless the state was written with unsaved changes: a host that
    // restores a state (JUCE's LV2 host does at every prepare) or a save right after a load finds it as it was.
    {
        const auto publishCount = mainSequence.getVersion();
        const juce::ScopedLock sl (identityLock);
        savedPublishCount = staged.unsavedChanges ? neverSaved : publishCount;
    }
}

bool ScrivetState::takeReadArrangement (std::unique_ptr<juce::XmlElement>& element)
{
    const juce::ScopedLock sl (carriedLock);

    if (! arrangementReadPending)
        return false;

    arrangementReadPending = false;
    element = std::move (readArrangement);
    return true;
}

} // namespace velmora::processor

#include "engine/notes/InstanceSettingsTable.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlText.h"
#include "model/platform/BuildInfo.h"
#include "model/platform/MemoryAdvice.h"
#include "processor/plugin/state/ScrivetStateInternal.h"
#include "processor/plugin/state/ScrivetStatePlainCarry.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_cryptography/juce_cryptography.h>

#include <openssl/evp.h>

#include <cstring>
#include <unordered_set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
using G = InstanceSettingSpec::Group;
using scrivetvalues::boolText;

constexpr int maxNotesForDigest = 20000;

/** What the state's summary needs to know about the bound pattern. */
struct BoundFacts
{
    int boundId = 0;
    bool bound = false, isMain = true;
    juce::String patternName;
    int patternCount = 0;
    std::vector<NoteData> patternNotes; // only for a bound pattern with notes of its own
    int patternStateId = 0;
};

BoundFacts findBoundFacts (const juce::XmlElement* arrangement, int boundId)
{
    BoundFacts facts;
    facts.boundId = boundId;
    facts.patternCount = scrivetxml::countPatterns (arrangement);

    if (const auto* pattern = scrivetxml::findPattern (arrangement, boundId))
    {
        facts.bound = true;
        facts.patternName = pattern->getStringAttribute ("name");
        facts.isMain = scrivetvalues::readBool (*pattern, "adopt", false);

        if (! facts.isMain)
        {
            facts.patternNotes = notesFromXml (pattern->getChildByName ("Notes"));

            if (const auto* states = pattern->getChildByName ("States"))
                facts.patternStateId = scrivetvalues::readInt (*states, "current", 0);
        }
    }

    return facts;
}
/** SHA-256 of bytes handed over in pieces, as lower-case hexadecimal text. The system's hash is used for its
    speed (the notes document of a large state runs to tens of megabytes); should it be unavailable, the bytes
    are kept and hashed by the framework's.
*/
class Sha256Text
{
public:
    Sha256Text()
    {
        if (context != nullptr && EVP_DigestInit_ex (context, EVP_sha256(), nullptr) != 1)
        {
            EVP_MD_CTX_free (context);
            context = nullptr;
        }
    }

    ~Sha256Text()
    {
        if (context != nullptr)
            EVP_MD_CTX_free (context);
    }

    Sha256Text (const Sha256Text&) = delete;
    Sha256Text& operator= (const Sha256Text&) = delete;

    void update (const char* data, size_t size)
    {
        if (context != nullptr)
            EVP_DigestUpdate (context, data, size);
        else
            kept.append (data, size);
    }

    juce::String finish()
    {
        unsigned char hash[EVP_MAX_MD_SIZE];
        unsigned int size = 0;

        if (context != nullptr && EVP_DigestFinal_ex (context, hash, &size) == 1)
            return juce::String::toHexString (hash, (int) size, 0);

        return juce::SHA256 (kept.data(), kept.size()).toHexString().toLowerCase();
    }

private:
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::string kept;
};

/** Grows a memory block as text is appended to it (a large block grows in place, without being copied). */
class BlockWriter
{
public:
    explicit BlockWriter (juce::MemoryBlock& destination)
        : block (destination)
    {
    }

    /** Makes room for a total of at least totalBytes. */
    void reserve (size_t totalBytes)
    {
        if (totalBytes > block.getSize())
        {
            block.setSize (totalBytes, false);
            adviseLargeBuffer (static_cast<char*> (block.getData()) + used, totalBytes - used);
        }
    }

    void append (const char* data, size_t size)
    {
        if (used + size > block.getSize())
            reserve (std::max (used + size, block.getSize() + block.getSize() / 2 + 64 * 1024));

        std::memcpy (static_cast<char*> (block.getData()) + used, data, size);
        used += size;
    }

    void append (const std::string& text) { append (text.data(), text.size()); }

    /** Leaves room for size bytes, filled in later with putInFront. */
    void leaveRoom (size_t size)
    {
        reserve (used + size);
        used += size;
    }

    /** Writes front at the start of the block in place of the roomBytes left there, moving what was written
        after them to follow it.
    */
    void putInFront (size_t roomBytes, const std::string& front)
    {
        const auto rest = used - roomBytes;
        reserve (front.size() + rest);
        auto* data = static_cast<char*> (block.getData());

        if (front.size() != roomBytes)
            std::memmove (data + front.size(), data + roomBytes, rest);

        std::memcpy (data, front.data(), front.size());
        used = front.size() + rest;
    }

    /** Forgets what was written from size on. */
    void cutTo (size_t size) { used = std::min (used, size); }

    size_t size() const noexcept { return used; }

    /** Cuts the block to what was written. */
    void finish() { block.setSize (used, false); }

private:
    juce::MemoryBlock& block;
    size_t used = 0;
};
} // namespace

//==============================================================================
juce::String ScrivetState::digestOf (notestore::NoteListView notes, std::uint64_t publishCount, int boundId,
                                     const juce::String& patternName,
                                     const std::function<void (const char*, size_t)>* notesText)
{
    {
        const juce::ScopedLock sl (digestLock);

        if (digestValid && digestPublishCount == publishCount && digestBoundPattern == boundId)
            return digest;
    }

    NotesDocumentHeader header;
    header.programVersion = getBuildVersion();
    header.patternName = patternName;
    header.tempo = settings.tempoBpm.load();
    header.timeSigNumerator = settings.timeSigNum.load();
    header.timeSigDenominator = settings.timeSigDen.load();

    Sha256Text hash;
    const auto addToHash = [&hash] (const char* data, size_t size) { hash.update (data, size); };

    notesxml::writeNotesDocumentInPieces (
        notes, header, addToHash, notesText != nullptr ? *notesText : std::function<void (const char*, size_t)>());

    const auto hashText = hash.finish();

    const juce::ScopedLock sl (digestLock);
    digest = hashText;
    digestPublishCount = publishCount;
    digestBoundPattern = boundId;
    digestValid = true;
    return digest;
}

void ScrivetState::forgetKeptDigest()
{
    const juce::ScopedLock sl (digestLock);
    digestValid = false;
}

void ScrivetState::holdMainNotes (const notestore::NoteList& notes, std::vector<CCAutomationLane> lanes)
{
    auto next = std::make_shared<HeldNotes>();
    next->notes = notestore::SharedNoteList (notes);
    next->lanes = std::move (lanes);
    const juce::ScopedLock sl (digestLock);
    heldNotes = std::move (next);
}

void ScrivetState::releaseMainNotes()
{
    std::shared_ptr<const HeldNotes> old;
    const juce::ScopedLock sl (digestLock);
    old.swap (heldNotes);
}

std::shared_ptr<const ScrivetState::HeldNotes> ScrivetState::heldMainNotes() const
{
    const juce::ScopedLock sl (digestLock);
    return heldNotes;
}

void ScrivetState::writeLiveOrCarried (juce::XmlElement& root, ScrivetLiveElement element, Slot slot) const
{
    if (liveElementSource)
    {
        if (auto live = liveElementSource (element))
        {
            root.addChildElement (live.release());
            return;
        }
    }

    writeCarried (root, slot);
}

void ScrivetState::writeCarried (juce::XmlElement& root, Slot slot) const
{
    const juce::ScopedLock sl (carriedLock);

    for (auto& e : carried[(size_t) slot])
        root.addChildElement (new juce::XmlElement (*e));
}

void ScrivetState::writeCarriedAttributes (juce::XmlElement& root, bool routeAttributes) const
{
    const juce::ScopedLock sl (carriedLock);

    // A kept attribute never replaces one its running owner wrote.
    for (auto& [name, value] : carriedAttributes)
        if (name.startsWith ("triggerMod") == routeAttributes && ! root.hasAttribute (name))
            root.setAttribute (name, value);
}

std::unique_ptr<juce::XmlElement> ScrivetState::createStateXml (NoteSequence& mainSequence)
{
    const juce::XmlElement* notesElement = nullptr;
    auto root = buildStateXml (mainSequence, nullptr, notesElement);
    appendCarriedTail (root);
    return root;
}

std::unique_ptr<juce::XmlElement>
    ScrivetState::buildStateXml (NoteSequence& mainSequence, const std::function<void (const char*, size_t)>* notesText,
                                 const juce::XmlElement*& notesElement, std::uint64_t* notesVersion)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    auto& s = settings;

    // Identity and revision
    const auto mainPublishCount = mainSequence.getVersion();
    Identity written;
    juce::File file;
    juce::String name;
    std::uint32_t tint = 0;
    bool dirty = false;

    {
        const juce::ScopedLock sl (identityLock);

        if (identity.scrivetId.isEmpty())
            identity.scrivetId = juce::Uuid().toDashedString().toLowerCase();

        const bool pending = pendingKind.isNotEmpty();
        written.scrivetId = identity.scrivetId;
        written.revisionId = pending ? pendingRevisionId : identity.revisionId;
        written.parentRevisionId = pending ? identity.revisionId : identity.parentRevisionId;
        written.revisionKind = pending ? pendingKind : identity.revisionKind;
        written.createdAt = pending ? pendingCreatedAt : identity.createdAt;
        dirty = ! pending && mainPublishCount != savedPublishCount;
        file = scrivetFile;
        name = instanceName;
        tint = instanceTint;
    }

    root->setAttribute ("version", getBuildVersion());
    root->setAttribute ("schema", schemaName);
    root->setAttribute ("scrivetId", written.scrivetId);
    root->setAttribute ("revisionId", written.revisionId);
    root->setAttribute ("parentRevisionId", written.parentRevisionId);
    root->setAttribute ("revisionKind", written.revisionKind);
    root->setAttribute ("createdAt", written.createdAt);

    const auto displayName = file != juce::File() ? file.getFileNameWithoutExtension()
                             : name.isNotEmpty()  ? name
                                                  : juce::String ("Untitled");
    root->setAttribute ("displayName", displayName);
    root->setAttribute ("dirty", boolText (dirty));

    // Summary of the bound pattern
    BoundFacts facts;
    std::unique_ptr<juce::XmlElement> arrangementElement;

    if (arrangementSource)
    {
        arrangementElement = arrangementSource();

        if (arrangementElement == nullptr)
            arrangementElement = std::make_unique<juce::XmlElement> ("Arrangement");

        facts = findBoundFacts (arrangementElement.get(), boundPattern.load());
    }
    else
    {
        const juce::ScopedLock sl (carriedLock);
        const auto& arrangements = carried[(size_t) Slot::arrangement];
        facts = findBoundFacts (arrangements.empty() ? nullptr : arrangements.front().get(), boundPattern.load());
    }

    const bool useMain = ! facts.bound || facts.isMain;
    const auto digestBound = facts.bound ? facts.boundId : 0;
    const auto digestPattern = facts.bound ? facts.patternName : juce::String();
    juce::String digestText;
    std::unique_ptr<juce::XmlElement> mainNotesElement;
    int mainNoteCount = 0;

    // Notes held for writes (a tool's preview is on them) are written in place of the live ones; they are not
    // the live notes of any version, so no kept digest serves them and none is kept of them, and a caller asking
    // for a version gets one that never matches, which makes it take the notes' text from here instead.
    const auto held = heldMainNotes();

    {
        // The main notes are written where they are, under the store's lock, instead of being copied first.
        // With notesText their text comes from the digest's writing when the digest has to be worked out (each
        // note is formatted once); else, with notesVersion, they are left to the caller, who writes them for the
        // version given there, and without it they are written here.
        const NoteSequence::ScopedLock lock (mainSequence.getMutex());
        const auto& mainNotes = held != nullptr ? held->notes : mainSequence.liveNotesLocked();
        const auto lockedVersion = mainSequence.getVersion();
        mainNoteCount = (int) mainNotes.size();
        bool textWritten = false;
        const std::function<void (const char*, size_t)> noteText =
            [notesText, &textWritten] (const char* data, size_t size)
        {
            textWritten = true;
            (*notesText) (data, size);
        };
        const auto* digestNotesText = notesText != nullptr ? &noteText : nullptr;

        if (notesVersion != nullptr)
            *notesVersion = held != nullptr ? ~lockedVersion : lockedVersion;

        if (useMain && mainNoteCount <= maxNotesForDigest)
        {
            if (held != nullptr)
            {
                forgetKeptDigest();
                digestText = digestOf (mainNotes, 0, digestBound, digestPattern, digestNotesText);
                forgetKeptDigest();
            }
            else
            {
                digestText = digestOf (mainNotes, lockedVersion, digestBound, digestPattern, digestNotesText);
            }
        }

        if (notesText == nullptr && notesVersion == nullptr)
            mainNotesElement = notesToXml (mainNotes);
        else if (notesText != nullptr && notesVersion == nullptr && ! textWritten)
            notesxml::writeNotesTextInPieces (mainNotes, *notesText);
    }

    // A bound pattern kept as an element never changes until the next read, which resets the kept digest; one
    // of the owner's live arrangement may change from one save to the next, so its digest is never kept.
    const auto countedNoteCount = useMain ? mainNoteCount : (int) facts.patternNotes.size();

    if (! useMain && countedNoteCount <= maxNotesForDigest)
    {
        if (arrangementElement != nullptr)
            forgetKeptDigest();

        digestText = digestOf (facts.patternNotes, 0, digestBound, digestPattern, nullptr);

        if (arrangementElement != nullptr)
            forgetKeptDigest();
    }

    root->setAttribute ("boundPattern", facts.bound ? facts.boundId : 0);
    root->setAttribute ("liveState", useMain ? mainSequence.getNamedStates().current : facts.patternStateId);
    root->setAttribute ("patternCount", facts.patternCount);
    root->setAttribute ("noteCount", countedNoteCount);

    if (countedNoteCount <= maxNotesForDigest)
        root->setAttribute ("nativeSha256", digestText);

    // Instance
    if (name.isNotEmpty())
        root->setAttribute ("instanceName", name);

    if (tint != 0)
        root->setAttribute ("instanceTint", juce::String::toHexString ((int) tint));

    root->setAttribute ("voiceBus", voiceBus.load());

    // Owners' elements, notes and states
    writeLiveOrCarried (*root, ScrivetLiveElement::hostedPlugin, Slot::hostedPlugin);

    if (auto mappings = liveElementSource ? liveElementSource (ScrivetLiveElement::paramMappings) : nullptr)
    {
        root->addChildElement (mappings.release());
    }
    else
    {
        {
            const juce::ScopedLock sl (carriedLock);

            if (carried[(size_t) Slot::paramMappings].empty())
                root->createNewChildElement ("ParamMappings");
        }

        writeCarried (*root, Slot::paramMappings);
    }

    // The macros' element is written only while a macro is in use.
    if (auto macros = liveElementSource ? liveElementSource (ScrivetLiveElement::synthMacros) : nullptr)
    {
        if (macros->getNumChildElements() > 0)
            root->addChildElement (macros.release());
    }
    else
    {
        writeCarried (*root, Slot::synthMacros);
    }
    writeLiveOrCarried (*root, ScrivetLiveElement::fxChain, Slot::fxChain);
    writeLiveOrCarried (*root, ScrivetLiveElement::midiGenerator, Slot::midiGenerator);
    writeLiveOrCarried (*root, ScrivetLiveElement::voiceRoutes, Slot::voiceRoutes);

    if (mainNotesElement != nullptr)
    {
        notesElement = mainNotesElement.get();
        root->addChildElement (mainNotesElement.release());
    }
    else
    {
        notesElement = root->createNewChildElement ("Notes");
    }

    if (auto states = writeSequenceStatesXml (mainSequence))
        root->addChildElement (states.release());

    // Settings before and after the rack, with the trigger routes
    writeInstanceSettingsGroup (*root, s, G::window);

    if (rackWriter)
        rackWriter (*root);
    else
        writeCarried (*root, Slot::loomwork);

    writeInstanceSettingsGroup (*root, s, G::routing);

    if (! triggerModRoutesWriter || ! triggerModRoutesWriter (*root))
    {
        writeCarriedAttributes (*root, true);
        writeCarried (*root, Slot::routeCurves);
    }

    // Cues and theme
    if (! triggerCuesWriter || ! triggerCuesWriter (*root))
        writeCarried (*root, Slot::triggerCues);

    if (auto theme = getThemeManager().writeState())
        root->addChildElement (theme.release());

    // Scale and view, instruments, roll tools, lists
    writeInstanceSettingsGroup (*root, s, G::scaleAndView);

    const auto mode = static_cast<InstanceSettings::InstrumentMode> (s.instrumentMode.load());

    // Written off too: a reader takes a missing flag as on.
    root->setAttribute ("useBuiltInSynth", boolText (mode != InstanceSettings::InstrumentMode::none));

    if (mode == InstanceSettings::InstrumentMode::sampler)
        root->setAttribute ("useSamplerMode", "1");

    if (mode == InstanceSettings::InstrumentMode::soundFont)
        root->setAttribute ("useSoundFontMode", "1");

    if (mode == InstanceSettings::InstrumentMode::kit)
        root->setAttribute ("useKitMode", "1");

    writeLiveOrCarried (*root, ScrivetLiveElement::kit, Slot::bisKit);
    writeInstanceSettingsGroup (*root, s, G::soundFont);

    if (! synthStateWriter || ! synthStateWriter (*root))
    {
        // Keys of the built-in synth as last read that were not placed above (a newer version's, say)
        {
            const juce::ScopedLock sl (carriedLock);

            for (auto& [key, value] : carriedAttributes)
                if (key.startsWith ("bis") && ! root->hasAttribute (key))
                    root->setAttribute (key, value);
        }

        writeCarried (*root, Slot::synthElements);
    }

    const auto sampleFile = s.getText (&InstanceSettings::bisSmpFile);

    // The known text: a save asks the disk nothing (the read and the sampler's loader checked the file).
    if (sampleFile.isNotEmpty() && juce::File::isAbsolutePath (sampleFile))
        root->setAttribute ("bisSmpFile", sampleFile);

    writeInstanceSettingsGroup (*root, s, G::sampler);
    writeInstanceSettingsGroup (*root, s, G::rollTools);
    root->setAttribute ("scrivetPath", file != juce::File() ? file.getFullPathName() : juce::String());

    const auto savedLists = getLists();

    if (auto designs = scrivetxml::designsToXml (savedLists.designs))
        root->addChildElement (designs.release());

    writeInstanceSettingsGroup (*root, s, G::colours);

    // The video settings and markers go with a video; without one they are written only when they hold
    // something, as a missing value reads as its default and a missing list as empty.
    if (s.getText (&InstanceSettings::videoPath).isNotEmpty() || ! savedLists.videoMarkers.empty()
        || ! scrivetSettingsGroupIsAtReadDefaults (s, G::video))
    {
        writeInstanceSettingsGroup (*root, s, G::video);
        root->addChildElement (scrivetxml::videoMarkersToXml (savedLists.videoMarkers).release());
    }

    if (auto gradients = scrivetxml::exprGradientsToXml (savedLists.exprGradients))
        root->addChildElement (gradients.release());

    const auto lanes = held != nullptr ? held->lanes : mainSequence.getCCLanes().copyLanes();

    if (! lanes.empty())
        if (auto lanesElement = lanesToXml (lanes))
            root->addChildElement (lanesElement.release());

    // Arrangement
    if (arrangementElement != nullptr)
    {
        root->addChildElement (arrangementElement.release());
    }
    else
    {
        {
            const juce::ScopedLock sl (carriedLock);

            if (carried[(size_t) Slot::arrangement].empty())
                root->createNewChildElement ("Arrangement");
        }

        writeCarried (*root, Slot::arrangement);
    }

    // Extension data, custom note settings, tuning snap
    {
        const juce::ScopedLock sl (extensionDataLock);

        if (auto data = scrivetxml::extensionDataToXml (extensionData))
            root->addChildElement (data.release());
    }

    if (auto custom = scrivetxml::customNotesToXml (savedLists.customNotes))
        root->addChildElement (custom.release());

    writeInstanceSettingsGroup (*root, s, G::tuneSnap);

    // What the last read kept without knowing it closes the root: appendCarriedTail or writeCarriedTail.
    return root;
}

std::vector<std::pair<juce::String, juce::String>>
    ScrivetState::closingCarriedAttributes (const juce::XmlElement& root) const
{
    std::unordered_set<juce::String> written;
    notesxml::forEachAttribute (root,
                                [&written] (const juce::String& name, const juce::String&) { written.insert (name); });

    // A kept attribute never replaces one its running owner wrote.
    std::vector<std::pair<juce::String, juce::String>> closing;
    const juce::ScopedLock sl (carriedLock);

    for (auto& [name, value] : carriedAttributes)
        if (! name.startsWith ("triggerMod") && written.insert (name).second)
            closing.emplace_back (name, value);

    return closing;
}

void ScrivetState::appendCarriedTail (std::unique_ptr<juce::XmlElement>& root) const
{
    // Kept attributes of absent owners and newer versions close the attribute list; the children of the last
    // read that this build does not know, then the preserved "Mobile" elements, close the root. Each list is
    // added in one pass, however long.
    const auto attributes = closingCarriedAttributes (*root);
    ElementList children;

    {
        const juce::ScopedLock sl (carriedLock);

        for (auto& e : carried[(size_t) Slot::unknown])
            children.push_back (std::make_unique<juce::XmlElement> (*e));

        for (auto& e : scrivetcarry::parseChildren (carriedUnknownText))
            children.push_back (std::move (e));
    }

    {
        const juce::ScopedLock sl (preservedElementsLock);

        for (auto& e : preserved)
            children.push_back (std::make_unique<juce::XmlElement> (*e));
    }

    notesxml::appendLinearly (root, attributes, std::move (children));
}

void ScrivetState::writeCarriedTail (const juce::XmlElement& root, std::string& startTag, std::string& children) const
{
    // As appendCarriedTail, written as text straight from the kept elements.
    for (const auto& [name, value] : closingCarriedAttributes (root))
        notesxml::appendAttributeText (startTag, name, value);

    {
        const juce::ScopedLock sl (carriedLock);

        for (auto& e : carried[(size_t) Slot::unknown])
            notesxml::appendElementText (children, *e, -1);

        children += carriedUnknownText;
    }

    const juce::ScopedLock sl (preservedElementsLock);

    for (auto& e : preserved)
        notesxml::appendElementText (children, *e, -1);
}

void ScrivetState::writeStateBlock (NoteSequence& mainSequence, juce::MemoryBlock& destData)
{
    // The framework's binary XML block, as AudioProcessor::copyXmlToBinary writes it, with the notes written
    // straight as text: the root goes out on one line, the text of its `Notes` element between the parts
    // before and after it. When the digest has to be worked out, the notes' text comes from its writing, into
    // the block behind room for what goes before it (known once the root is built, with the digest). Else the
    // notes are written into the block from the store once the rest is known, when they are still those the
    // root was built for; after edits that kept coming in between, they are written while the root is built.
    constexpr int directAttempts = 3;
    constexpr size_t notesRoom = 64 * 1024;
    const auto headerSize = 2 * sizeof (juce::uint32);

    size_t notesBytes = 0;

    {
        // Room for the notes in one go, in large pages: most states hold notes of one kind, so the first one's
        // size, with some room, for each.
        const NoteSequence::ScopedLock lock (mainSequence.getMutex());
        const notestore::NoteListView notes (mainSequence.liveNotesLocked());

        if (! notes.empty())
        {
            std::string first;
            notesxml::appendNoteText (first, notes[0], -1);
            notesBytes = first.size() * notes.size() * 9 / 8;
            BlockWriter (destData).reserve (notesRoom + notesBytes + 64 * 1024);
        }
    }

    for (int attempt = 0;; ++attempt)
    {
        const bool direct = attempt < directAttempts && heldMainNotes() == nullptr;
        BlockWriter writer (destData);
        writer.leaveRoom (notesRoom);
        const std::function<void (const char*, size_t)> notesText = [&writer] (const char* data, size_t size)
        { writer.append (data, size); };
        std::uint64_t notesVersion = 0;
        const juce::XmlElement* notesElement = nullptr;
        const auto root = buildStateXml (mainSequence, &notesText, notesElement, direct ? &notesVersion : nullptr);
        const bool textWritten = writer.size() > notesRoom;

        std::string before, after;
        before.reserve (64 * 1024);
        before.append (headerSize, '\0');
        before += "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
        notesxml::appendStartTag (before, *root);
        std::string carriedChildren;
        writeCarriedTail (*root, before, carriedChildren);
        before.push_back ('>');
        auto* text = &before;
        bool notesOpen = false;

        for (auto* child = root->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (child != notesElement)
            {
                notesxml::appendElementText (*text, *child, -1);
            }
            else
            {
                before += "<Notes";
                notesOpen = true;
                text = &after;
            }
        }

        *text += carriedChildren;
        *text += "</";
        *text += rootTag;
        text->push_back ('>');

        if (! notesOpen)
            writer.cutTo (notesRoom);

        if (textWritten || ! direct)
        {
            // the notes' text, if any, follows the room
            const bool hasText = writer.size() > notesRoom;

            if (notesOpen)
                before += hasText ? ">" : "/>";

            writer.reserve (before.size() + writer.size() - notesRoom + after.size() + 64);
            writer.putInFront (notesRoom, before);

            if (hasText)
                writer.append ("</Notes>", 8);
        }
        else
        {
            const NoteSequence::ScopedLock lock (mainSequence.getMutex());

            if (mainSequence.getVersion() != notesVersion)
                continue;

            const notestore::NoteListView notes (mainSequence.liveNotesLocked());
            writer.cutTo (0);
            writer.reserve (before.size() + notesBytes + after.size() + 64 * 1024);
            writer.append (before);

            if (notesOpen && notes.empty())
            {
                writer.append ("/>", 2);
            }
            else if (notesOpen)
            {
                writer.append (">", 1);
                notesxml::writeNotesTextInPieces (notes, [&writer] (const char* data, size_t size)
                                                  { writer.append (data, size); });
                writer.append ("</Notes>", 8);
            }
        }

        writer.append (after);
        writer.append ("", 1);
        writer.finish();

        auto* bytes = static_cast<char*> (destData.getData());
        const auto magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
        const auto count = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (writer.size() - headerSize - 1));
        std::memcpy (bytes, &magic, sizeof (magic));
        std::memcpy (bytes + sizeof (magic), &count, sizeof (count));

        if (destData.getSize() >= (size_t) releaseAfterBytes)
            releaseFreedMemoryLater();

        return;
    }
}

} // namespace velmora::processor

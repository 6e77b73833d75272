/*
 * Keeps the revision identity, instance details, lists, extension texts and kept XML elements
 * behind separate locks, and maps the tags of root children to the slots they are kept under. The
 * getters return copies made under the matching lock, so a caller can work on the result while
 * another thread changes the original. No method here holds two of these locks at once, which
 * leaves no lock order to respect. A revision runs from beginRevision, which only prepares values,
 * to endRevision, which commits or drops them.
 */
#include "processor/plugin/state/ScrivetStateInternal.h"
#include "processor/plugin/state/ScrivetStatePlainCarry.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
juce::String newUuidText() { return juce::Uuid().toDashedString().toLowerCase(); }

// ISO 8601 text with separators, in local time followed by the offset from UTC.
juce::String localTimeText() { return juce::Time::getCurrentTime().toISO8601 (true); }
} // namespace

// One list for each slot before `numSlots`, so a slot can index `carried` directly; `numSlots`
// itself is not a valid index.
ScrivetState::ScrivetState()
    : carried ((size_t) Slot::numSlots)
{
}

ScrivetState::~ScrivetState() = default;

//==============================================================================
ScrivetState::Slot ScrivetState::slotForTag (const juce::String& tag)
{
    struct Entry
    {
        const char* tag;
        Slot slot;
    };

    // Several tags may share a slot: "BisModRoutes" and "BisFx" both land in `synthElements`.
    static const Entry entries[] = {
        { "HostedPlugin", Slot::hostedPlugin },
        { "ParamMappings", Slot::paramMappings },
        { "SynthMacros", Slot::synthMacros },
        { "FxChain", Slot::fxChain },
        { "MidiGenerator", Slot::midiGenerator },
        { "VoiceRoutes", Slot::voiceRoutes },
        { "Loomwork", Slot::loomwork },
        { "TriggerCues", Slot::triggerCues },
        { "BisKit", Slot::bisKit },
        { "BisModRoutes", Slot::synthElements },
        { "BisFx", Slot::synthElements },
        { "Arrangement", Slot::arrangement },
    };

    // Asked for every child of a state: the first letter rules out most tags before a whole comparison.
    const auto first = juce::CharacterFunctions::toLowerCase (tag[0]);
    const auto mayBe = [&tag, first] (const char* known)
    {
        return juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) known[0]) == first
               && tag.equalsIgnoreCase (known);
    };

    for (auto& e : entries)
        if (mayBe (e.tag))
            return e.slot;

    // Elements this class reads itself.
    static const char* const ownTags[] = { "Notes",        "States",         "Theme",
                                           "SavedDesigns", "videoMarkers",   "SavedExprGrads",
                                           "CCLanes",      "ExtScrivetData", "CustomNoteSettings" };

    // `numSlots` serves as the answer "not kept in a slot", which differs from `unknown`, a real
    // slot for tags that nothing here recognises.
    for (auto* own : ownTags)
        if (mayBe (own))
            return Slot::numSlots;

    // Numbered tags can't be listed in the table, so they are matched by both ends:
    // "triggerModRoute3Curve" gives `routeCurves`. Unlike the comparisons above, this one is
    // case-sensitive.
    if (tag.startsWith ("triggerModRoute") && tag.endsWith ("Curve"))
        return Slot::routeCurves;

    return Slot::unknown;
}

//==============================================================================
ScrivetState::Identity ScrivetState::getIdentity() const
{
    const juce::ScopedLock sl (identityLock);
    return identity;
}

// The Scrivet's id is created on first use and stays even if the revision is later dropped.
// Everything else waits in the pending fields, so getIdentity still shows the last committed
// revision. A second call before endRevision replaces the pending values. An empty kind counts as
// no pending revision, and endRevision then commits nothing.
void ScrivetState::beginRevision (const juce::String& kind)
{
    const juce::ScopedLock sl (identityLock);

    if (identity.scrivetId.isEmpty())
        identity.scrivetId = newUuidText();

    pendingKind = kind;
    pendingRevisionId = newUuidText();
    pendingCreatedAt = localTimeText();
}

void ScrivetState::startNewScrivet (NoteSequence& mainSequence)
{
    setScrivetFile ({});

    {
        const juce::ScopedLock sl (extensionDataLock);
        extensionData.clear();
    }

    {
        const juce::ScopedLock sl (identityLock);
        identity = {};
        identity.scrivetId = newUuidText();
    }

    // Comes last, after the identity lock above has been released, because markSaved takes that
    // lock itself.
    markSaved (mainSequence);
}

void ScrivetState::endRevision (bool commit, NoteSequence& mainSequence)
{
    // Read before locking, so the sequence is not called with the identity lock held.
    const auto publishCount = mainSequence.getVersion();
    const juce::ScopedLock sl (identityLock);

    if (commit && pendingKind.isNotEmpty())
    {
        // The parent must be taken before the id is overwritten: with revision A current and B
        // pending, this leaves parent A and revision B. On a first commit the parent is empty.
        identity.parentRevisionId = identity.revisionId;
        identity.revisionId = pendingRevisionId;
        identity.revisionKind = pendingKind;
        identity.createdAt = pendingCreatedAt;
        savedPublishCount = publishCount;
    }

    // Cleared on commit and on cancel alike, since a non-empty kind is what isRevisionPending
    // reports.
    pendingKind = {};
    pendingRevisionId = {};
    pendingCreatedAt = {};
}

void ScrivetState::markSaved (NoteSequence& mainSequence)
{
    const auto publishCount = mainSequence.getVersion();
    const juce::ScopedLock sl (identityLock);
    savedPublishCount = publishCount;
}

bool ScrivetState::isRevisionPending() const
{
    const juce::ScopedLock sl (identityLock);
    return pendingKind.isNotEmpty();
}

//==============================================================================
juce::String ScrivetState::getInstanceName() const
{
    const juce::ScopedLock sl (identityLock);
    return instanceName;
}

void ScrivetState::setInstanceName (const juce::String& name)
{
    const juce::ScopedLock sl (identityLock);
    instanceName = name;
}

std::uint32_t ScrivetState::getInstanceTint() const
{
    const juce::ScopedLock sl (identityLock);
    return instanceTint;
}

void ScrivetState::setInstanceTint (std::uint32_t tint)
{
    const juce::ScopedLock sl (identityLock);
    instanceTint = tint;
}

juce::File ScrivetState::getScrivetFile() const
{
    const juce::ScopedLock sl (identityLock);
    return scrivetFile;
}

void ScrivetState::setScrivetFile (const juce::File& file)
{
    const juce::ScopedLock sl (identityLock);
    scrivetFile = file;
}

ScrivetLists ScrivetState::getLists() const
{
    const juce::ScopedLock sl (listsLock);
    return lists;
}

void ScrivetState::setLists (ScrivetLists newLists)
{
    const juce::ScopedLock sl (listsLock);
    // The old lists end up in the parameter, which is destroyed after the lock is released, so
    // freeing them does not hold up other threads.
    std::swap (lists, newLists);
}

std::map<juce::String, juce::String> ScrivetState::getExtensionData() const
{
    const juce::ScopedLock sl (extensionDataLock);
    return extensionData;
}

void ScrivetState::setExtensionData (const juce::String& extensionId, const juce::String& data)
{
    if (extensionId.isEmpty())
        return;

    const juce::ScopedLock sl (extensionDataLock);

    // Empty text removes the entry, which findExtensionData reports the same way as an entry
    // stored empty.
    if (data.isEmpty())
        extensionData.erase (extensionId);
    else
        extensionData[extensionId] = data;
}

juce::String ScrivetState::findExtensionData (const juce::String& extensionId) const
{
    const juce::ScopedLock sl (extensionDataLock);
    const auto found = extensionData.find (extensionId);
    return found != extensionData.end() ? found->second : juce::String();
}

bool ScrivetState::storeExtensionDataWithin (const juce::String& extensionId, const juce::String& data,
                                             size_t maxTotalBytes)
{
    if (extensionId.isEmpty())
        return false;

    const juce::ScopedLock sl (extensionDataLock);
    size_t total = data.getNumBytesAsUTF8();

    // The entry being replaced is left out, as its new text is already counted. With a = 10 bytes,
    // b = 20 and a limit of 40, a new a of 20 bytes fits (20 + 20) and one of 21 is refused.
    for (const auto& [id, text] : extensionData)
        if (id != extensionId)
            total += text.getNumBytesAsUTF8();

    if (total > maxTotalBytes)
        return false;

    if (data.isEmpty())
        extensionData.erase (extensionId);
    else
        extensionData[extensionId] = data;

    return true;
}

std::vector<std::unique_ptr<juce::XmlElement>> ScrivetState::getCarriedElements() const
{
    std::vector<std::unique_ptr<juce::XmlElement>> copies;
    const juce::ScopedLock sl (carriedLock);

    for (auto& list : carried)
        for (auto& e : list)
            copies.push_back (std::make_unique<juce::XmlElement> (*e));

    // Unknown children are held as text and parsed afresh on each call, so they come after the
    // elements of all slots.
    for (auto& e : scrivetcarry::parseChildren (carriedUnknownText))
        copies.push_back (std::move (e));

    return copies;
}

std::vector<std::unique_ptr<juce::XmlElement>> ScrivetState::getPreservedElements() const
{
    std::vector<std::unique_ptr<juce::XmlElement>> copies;
    const juce::ScopedLock sl (preservedElementsLock);

    for (auto& e : preserved)
        copies.push_back (std::make_unique<juce::XmlElement> (*e));

    return copies;
}

juce::String ScrivetState::getLastReadError() const
{
    const juce::ScopedLock sl (identityLock);
    return lastReadError;
}

} // namespace velmora::processor

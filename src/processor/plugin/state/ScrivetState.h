#pragma once

#include "engine/media/VideoMarker.h"
#include "engine/notes/InstanceSettings.h"
#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"
#include "model/notes/types/SharedNoteList.h"
#include "processor/plugin/state/ScrivetCustomNote.h"
#include "processor/plugin/state/ScrivetDesigns.h"
#include "processor/plugin/state/ScrivetLiveElement.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::processor
{

namespace scrivetcarry
{
struct CarriedText;
}

//==============================================================================
/** The lists a Scrivet keeps besides its notes. */
struct ScrivetLists
{
    std::vector<ScrivetDesign> designs;
    std::vector<ScrivetExprGradient> exprGradients;
    std::vector<VideoMarker> videoMarkers;
    std::map<int, ScrivetCustomNote> customNotes; ///< by MIDI note 0..127
};

//==============================================================================
/** Everything of the plug-in state that is not a note: the settings attributes, the Scrivet's
    identity and revisions, the saved lists, the per-extension data, and the elements of the state
    that this build keeps without reading them.

    The processor holds one and hands it the main note sequence to write or read a state block (the
    framework's binary XML block, "VC2!", around the `Velmora` root). Reading checks the whole block
    before it changes anything: a block that is not a usable state is refused with a message and the
    processor stays as it was. Reading never takes a lock that the audio thread takes; the audio side
    sees the new values through the atomics of InstanceSettings and the sequence's publishing.

    Elements whose owners are not part of this build (hosted plug-in, effect chain, rack, trigger cues,
    built-in instruments...) are kept as they were read and written back in their place, and so are
    root children this build does not know and the "Mobile..." elements, so that a load and a save
    never lose anything. The arrangement element is kept as the arrangement's reader takes it and its
    writer gives it back.
*/
class ScrivetState
{
public:
    /** The value of "schema". */
    static constexpr const char* schemaName = "velmora-scrivet/1";

    /** The root tags that are read; the first is the one written. */
    static constexpr const char* rootTag = "Velmora";
    static constexpr const char* legacyRootTag = "Corvane";

    /** The longest extension data entry that is kept. */
    static constexpr int maxExtensionDataLength = 0x40000;

    /** The Scrivet's identity and committed revision. */
    struct Identity
    {
        juce::String scrivetId, revisionId, parentRevisionId, revisionKind, createdAt;

        bool operator== (const Identity& o) const
        {
            return scrivetId == o.scrivetId && revisionId == o.revisionId && parentRevisionId == o.parentRevisionId
                   && revisionKind == o.revisionKind && createdAt == o.createdAt;
        }
    };

    /** What the reader needs to know about the program it runs in. */
    struct ReadOptions
    {
        bool standalone = false; ///< the standalone build takes "tempoBpm"
        bool bitwigHost = false; ///< the per-note option stays on only in Bitwig Studio
    };

    ScrivetState();
    ~ScrivetState();

    /** Every settings attribute; atomics, readable on any thread. */
    InstanceSettings settings;

    //==============================================================================
    // Writing
    /** Builds the root element of the state. Any thread; the main sequence is read through copies. */
    std::unique_ptr<juce::XmlElement> createStateXml (NoteSequence& mainSequence);

    /** Builds the state and wraps it in the binary block. */
    void writeStateBlock (NoteSequence& mainSequence, juce::MemoryBlock& destData);

    /** While a tool previews into the main notes, every write holds these notes and CC lanes (those the tool
        found) in place of the live ones; releaseMainNotes() ends that. Any thread.
    */
    void holdMainNotes (const notestore::NoteList& notes, std::vector<CCAutomationLane> lanes);
    void releaseMainNotes();

    //==============================================================================
    // Reading
    /** Unwraps and parses a state block (the plain block, or the packed chunk a host keeps: ScrivetChunk.h),
        refusing anything that is not a whole, well-formed state with a `Velmora` or `Corvane` root. Never applies
        anything.
    */
    static std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes, juce::String& error);

    /** Reads a state block into this object and the main sequence. Returns false with a short message,
        changing nothing, when the block is not a usable state. After a successful read the parsed root is
        handed to readRoot when given (the owner loads its instruments' files from it); its main `Notes` element
        may have been read straight from the block's text and be left empty there.
    */
    bool readStateBlock (const void* data, int sizeInBytes, NoteSequence& mainSequence, const ReadOptions& options,
                         juce::String& error, std::unique_ptr<juce::XmlElement>* readRoot = nullptr);

    /** Reads a parsed root element (checked first, then applied as a whole). */
    bool readStateXml (const juce::XmlElement& root, NoteSequence& mainSequence, const ReadOptions& options,
                       juce::String& error);

    /** Called by a read with the playback loop range (wrap start, effective end), so that the owner can
        publish both values together; without it the two settings are stored one after the other.
    */
    std::function<void (double wrapStart, double effectiveEnd)> loopRangeWriter;

    /** The message of the last refused read, empty after a successful one. */
    juce::String getLastReadError() const;

    /** Set for the whole of a read. */
    bool isLoading() const noexcept { return loading.load(); }

    /** Set once a valid state has been read; never cleared. */
    bool hasAppliedState() const noexcept { return stateApplied.load (std::memory_order_acquire); }

    /** After a read that took the state's arrangement (not kept with "keepArrangement"): true once, handing over
        the element as the arrangement's reader accepts it (null when the state had none).
    */
    bool takeReadArrangement (std::unique_ptr<juce::XmlElement>& element);

    /** When set, a write asks it for the `Arrangement` element (the owner's snapshot of its live arrangement)
        instead of writing the element of the last read; the summary of the bound pattern comes from it too.
        Called on the writing thread, once per root built.
    */
    std::function<std::unique_ptr<juce::XmlElement>()> arrangementSource;

    /** When set, a write asks it for each live element (in its place among the owners' elements); when it gives
        none, the element of the last read is written. Called on the writing thread.
    */
    std::function<std::unique_ptr<juce::XmlElement> (ScrivetLiveElement)> liveElementSource;

    /** When set, a write asks it to add the built-in synth's attributes and elements (after the SoundFont player's
        keys); when it adds nothing (false), those of the last read are written. Called on the writing thread.
    */
    std::function<bool (juce::XmlElement& root)> synthStateWriter;

    /** When set, a write asks it to append the rack's `Loomwork` element to the root (in its place among the
        settings) instead of writing the element of the last read. Called on the writing thread.
    */
    std::function<void (juce::XmlElement& root)> rackWriter;

    /** When set, a write asks it to append the `TriggerCues` element of the live cue list; when it returns false
        (a read's cues are not applied yet), the element of the last read is written. Called on the writing thread.
    */
    std::function<bool (juce::XmlElement& root)> triggerCuesWriter;

    /** When set, a write asks it to add "triggerModRouteCount" with the live routes' attributes and curve elements;
        when it returns false (a read's routes are not applied yet), those of the last read are written. Called on
        the writing thread.
    */
    std::function<bool (juce::XmlElement& root)> triggerModRoutesWriter;

    /** Takes the view-refresh request raised by each successful read. */
    bool takeViewRefreshRequest() noexcept { return viewRefreshPending.exchange (false); }

    //==============================================================================
    // Identity and revisions (message thread)
    Identity getIdentity() const;
    void beginRevision (const juce::String& kind);
    void endRevision (bool commit, NoteSequence& mainSequence);
    void markSaved (NoteSequence& mainSequence);
    /** A new Scrivet: no file, no extension data, a new id and no revision; it counts as saved as it is. */
    void startNewScrivet (NoteSequence& mainSequence);
    bool isRevisionPending() const;

    //==============================================================================
    // Instance, files and lists
    juce::String getInstanceName() const;
    void setInstanceName (const juce::String& name);
    std::uint32_t getInstanceTint() const;
    void setInstanceTint (std::uint32_t tint);

    /** The voice bus 0..7. */
    std::atomic<int> voiceBus { 0 };

    /** The Scrivet's file, or none. */
    juce::File getScrivetFile() const;
    void setScrivetFile (const juce::File& file);

    /** The bound pattern id. */
    std::atomic<int> boundPattern { 0 };

    ScrivetLists getLists() const;
    void setLists (ScrivetLists lists);

    std::map<juce::String, juce::String> getExtensionData() const;
    void setExtensionData (const juce::String& extensionId, const juce::String& data);
    /** The data text of one extension; empty when it has none. */
    juce::String findExtensionData (const juce::String& extensionId) const;
    /** Stores one extension's text when the UTF-8 bytes of it and of every other extension's text add up to at
        most maxTotalBytes (checked and stored under one hold of the lock); false and nothing changed otherwise.
    */
    bool storeExtensionDataWithin (const juce::String& extensionId, const juce::String& data, size_t maxTotalBytes);

    /** The elements kept without being read (for inspection and tests). */
    std::vector<std::unique_ptr<juce::XmlElement>> getCarriedElements() const;

    /** The kept "Mobile..." elements. */
    std::vector<std::unique_ptr<juce::XmlElement>> getPreservedElements() const;

    //==============================================================================
    /** Where a kept element goes when written. */
    enum class Slot
    {
        hostedPlugin,
        paramMappings,
        synthMacros,
        fxChain,
        midiGenerator,
        voiceRoutes,
        loomwork,
        routeCurves,
        triggerCues,
        bisKit,
        synthElements,
        arrangement,
        unknown,
        numSlots
    };

    /** The slot of a root child's tag; `Slot::numSlots` for the elements this class reads itself. */
    static Slot slotForTag (const juce::String& tag);

    /** Checks a root and turns it into the values to apply (implementation detail of reading). */
    struct Staged;

private:
    using ElementList = std::vector<std::unique_ptr<juce::XmlElement>>;

    /** With notesRead, those are the notes of the root's `Notes` element (read from the text; the element in the
        tree is empty).
    */
    std::unique_ptr<Staged> stage (const juce::XmlElement& root, NoteSequence& mainSequence, const ReadOptions& options,
                                   juce::String& error, std::vector<NoteData>* notesRead = nullptr,
                                   scrivetcarry::CarriedText* carriedText = nullptr) const;

    bool readStateXml (const juce::XmlElement& root, NoteSequence& mainSequence, const ReadOptions& options,
                       juce::String& error, std::vector<NoteData>* notesRead, scrivetcarry::CarriedText* carriedText);

    /** parseStateBlock, with the main notes read straight from the text into notesRead when they are in the
        plain form the writer gives them (notesReadOk tells; the tree's `Notes` element is then empty).
    */
    static std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes, juce::String& error,
                                                              std::vector<NoteData>& notesRead, bool& notesReadOk,
                                                              scrivetcarry::CarriedText& carriedText);
    void apply (Staged& staged, NoteSequence& mainSequence);

    void writeCarried (juce::XmlElement& root, Slot slot) const;
    void writeLiveOrCarried (juce::XmlElement& root, ScrivetLiveElement element, Slot slot) const;
    void writeCarriedAttributes (juce::XmlElement& root, bool routeAttributes) const;

    /** The kept attributes that close the root's list: those of absent owners and newer versions that the root
        built (buildStateXml) does not have.
    */
    std::vector<std::pair<juce::String, juce::String>> closingCarriedAttributes (const juce::XmlElement& root) const;
    /** Adds to the root built what closes it: the closing kept attributes, the kept unknown children, then the
        "Mobile" ones; appendCarriedTail in the tree, writeCarriedTail as text after the start tag's attributes and
        after the last child.
    */
    void appendCarriedTail (std::unique_ptr<juce::XmlElement>& root) const;
    void writeCarriedTail (const juce::XmlElement& root, std::string& startTag, std::string& children) const;

    /** Builds the root. With notesText the main notes' text on one line is handed to it, and the root's `Notes`
        element stays empty for the caller to fill in; with notesVersion as well, that element stays empty too
        and notesVersion says which version of the notes the root was built for, and notesText gets their text
        only when the digest had to be worked out (it formats them anyway), else the caller writes them; with
        neither, the notes are elements of that `Notes`.
    */
    std::unique_ptr<juce::XmlElement> buildStateXml (NoteSequence& mainSequence,
                                                     const std::function<void (const char*, size_t)>* notesText,
                                                     const juce::XmlElement*& notesElement,
                                                     std::uint64_t* notesVersion = nullptr);

    /** The notes and lanes held for writes (holdMainNotes), shared by one write from start to end. */
    struct HeldNotes
    {
        notestore::SharedNoteList notes;
        std::vector<CCAutomationLane> lanes;
    };
    std::shared_ptr<const HeldNotes> heldMainNotes() const;
    /** Drops the kept digest, so that the next write works it out again. */
    void forgetKeptDigest();
    std::shared_ptr<const HeldNotes> heldNotes; // under digestLock

    /** The digest of the counted notes: the kept one while it is still theirs (publishCount and boundId
        name the notes the digest is kept for), else worked out from the notes document and kept.
        When notesText is given as well, the notes' text on one line is handed to it from the same formatting
        (nothing is handed on when the kept digest serves).
    */
    juce::String digestOf (notestore::NoteListView notes, std::uint64_t publishCount, int boundId,
                           const juce::String& patternName, const std::function<void (const char*, size_t)>* notesText);

    mutable juce::CriticalSection identityLock, listsLock, extensionDataLock, preservedElementsLock, carriedLock,
        digestLock;

    Identity identity;
    juce::String pendingKind, pendingRevisionId, pendingCreatedAt;
    static constexpr std::uint64_t neverSaved = ~std::uint64_t {}; // no version of the notes matches it
    std::uint64_t savedPublishCount = 0;

    juce::String instanceName;
    std::uint32_t instanceTint = 0;
    juce::File scrivetFile;

    ScrivetLists lists;
    std::map<juce::String, juce::String> extensionData;

    std::vector<ElementList> carried; // one list per Slot
    std::string carriedUnknownText; // unknown root children kept as the text they were read from, after those above
    std::vector<std::pair<juce::String, juce::String>> carriedAttributes; // root attributes of absent owners
    ElementList preserved;
    std::unique_ptr<juce::XmlElement> readArrangement; // under carriedLock, for takeReadArrangement
    bool arrangementReadPending = false;

    juce::String digest;
    std::uint64_t digestPublishCount = 0;
    int digestBoundPattern = -1;
    bool digestValid = false;

    std::atomic<bool> loading { false }, stateApplied { false }, viewRefreshPending { false };
    juce::String lastReadError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrivetState)
};

} // namespace velmora::processor

/*
 * Writes an arrangement and the playlist's view state as XML and reads them back. Writers leave
 * out a number of optional values, and readers fill in defaults and apply limits to what they
 * find. Reading clears the arrangement first, then gathers the raw ids of patterns, tracks and
 * clips so that they can be made unique before objects are created. Patterns come before clips,
 * because a clip's pattern reference has to follow the renumbering of pattern ids. Counters, the
 * armed pattern and the view state are read last.
 */
#include "model/arrangement/ArrangementXml.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlInternal.h"
#include "model/notes/types/TimeSignature.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace notesxml;
namespace ax = arrangementxml;

namespace
{
namespace tag
{
// These strings are the stored element names, shared by writers and readers, so changing one
// leaves data saved earlier unread. The enclosing namespace keeps Arrangement and Pattern apart
// from the model types of the same names.
inline const juce::Identifier Arrangement { "Arrangement" }, Pattern { "Pattern" }, Loop { "Loop" }, Notes { "Notes" },
    States { "States" }, CCLanes { "CCLanes" }, Track { "Track" }, Clip { "Clip" }, Take { "Take" }, Cue { "Cue" },
    Marker { "Marker" };
}

namespace attr
{
// Some names serve several elements: "len" is the length of a pattern, a clip or a take, and "ch"
// belongs to both patterns and cues. The "loop" attribute is a clip's pass count, while the Loop
// element holds a pattern's loop settings.
inline const juce::Identifier fmt { "fmt" }, nextPat { "nextPat" }, nextClip { "nextClip" }, nextTrack { "nextTrack" },
    armed { "armed" }, id { "id" }, name { "name" }, col { "col" }, len { "len" }, trig { "trig" }, ch { "ch" },
    adopt { "adopt" }, on { "on" }, s { "s" }, e { "e" }, raw { "raw" }, n { "n" }, man { "man" }, gh { "gh" },
    mute { "mute" }, solo { "solo" }, kind { "kind" }, start { "start" }, pat { "pat" }, patOff { "patOff" },
    loop { "loop" }, muted { "muted" }, state { "state" }, row { "row" }, srcPat { "srcPat" }, idx { "idx" },
    arm { "arm" }, rel { "rel" }, nn { "nn" }, vel { "vel" }, beat { "beat" }, tsn { "tsn" }, tsd { "tsd" },
    plOpen { "plOpen" }, plSrc { "plSrc" }, plPick { "plPick" }, plH { "plH" }, plUndock { "plUndock" },
    plLoop { "plLoop" }, plWin { "plWin" }, ghMode { "ghMode" }, ghHide { "ghHide" };
}

// Passed as limits where a field may hold any int, or where the caller does its own range check.
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// The upper limit is fixed at maxBeat. The lower one is its negative unless the caller passes
// another, as clip starts do with 0.
double readBeat (const juce::XmlElement& e, const juce::Identifier& name, double def, double lo = -ax::maxBeat)
{
    return readReal (e, name, def, lo, ax::maxBeat);
}

//==============================================================================
/** Ids as read, made unique and in range: the first valid occurrence of an id keeps it, every other one
    gets a fresh id above the highest kept. An out-of-range id's first renumbering is remembered, so that
    references to it follow.
*/
class IdAssigner
{
public:
    // Raw ids 5, 5, -2, -2, 3 become 5, 6, 7, 8, 3: the valid ids 3 and 5 are reserved, so fresh
    // ids start at 6. Afterwards follow (-2) gives 7, the first replacement, and follow (5) still
    // gives 5.
    explicit IdAssigner (const std::vector<int>& raw)
    {
        // All valid ids are reserved before one is handed out, so a fresh id cannot collide with a
        // valid id that appears later in the list.
        for (auto id : raw)
            if (id >= 1 && id <= ax::maxId)
                used.insert (id);

        // The set is ordered, so its last element is the highest id in use.
        next = used.empty() ? 1 : *used.rbegin() + 1;

        for (auto id : raw)
        {
            // The range check comes first, so only valid ids enter the seen set; the insert fails
            // for a repeated id, which then gets a fresh one.
            if (id >= 1 && id <= ax::maxId && seen.insert (id).second)
            {
                ids.push_back (id);
                continue;
            }

            const auto fresh = freshId();
            ids.push_back (fresh);

            // A repeated valid id is not recorded, because references to it belong to its first
            // holder, which kept the number.
            if ((id < 1 || id > ax::maxId) && renamed.count (id) == 0)
                renamed[id] = fresh;
        }
    }

    std::vector<int> ids; ///< the final id of each raw id, in order

    /** A reference to an id as read, following the renumbering of an out-of-range id. */
    int follow (int id) const
    {
        // An id with no recorded renumbering comes back unchanged, even if no item carries it.
        const auto found = renamed.find (id);
        return found != renamed.end() ? found->second : id;
    }

private:
    int freshId()
    {
        while (next <= ax::maxId && used.count (next) > 0)
            ++next;

        // The numbers above the highest id are used up, so the search restarts at 1 for the lowest
        // gap: with 1 and maxId taken, the result is 2. The loop relies on a free number being
        // there.
        if (next > ax::maxId)
            for (next = 1; used.count (next) > 0;)
                ++next;

        used.insert (next);
        return next;
    }

    // The used set holds reserved and fresh ids together, while seen holds only the valid ids
    // already given to their first holder.
    std::set<int> used, seen;
    std::map<int, int> renamed;
    int next = 1;
};

/** A counter as read: 1 when out of range (the ids then raise it). */
int readCounter (const juce::XmlElement& e, const juce::Identifier& name)
{
    // The whole int range is read so that the check below decides. It accepts maxId + 1, since a
    // counter stands one past the highest id given out.
    const auto value = readInt (e, name, 1, intMin, intMax);
    return value >= 1 && value <= ax::maxId + 1 ? value : 1;
}

//==============================================================================
void writeLoop (juce::XmlElement& parent, const PatternLoop& loop)
{
    auto& e = *parent.createNewChildElement (tag::Loop);
    setBool (e, attr::on, loop.on);
    setReal (e, attr::s, loop.start);
    setReal (e, attr::e, loop.end);
    setReal (e, attr::raw, loop.rawEnd);
    setReal (e, attr::n, loop.count);
    setBool (e, attr::man, loop.manualEnd);
    setBool (e, attr::gh, loop.ghosted);
}

// Writes the notes, states and controller lanes of a pattern that owns its sequence. The held
// notes and lanes, if they are for this sequence, are written in place of the live ones.
void writeSequence (juce::XmlElement& parent, NoteSequence& sequence, const HeldPatternNotes* held)
{
    NoteSequence::NoteList notes;
    NoteSequence::LaneList lanes;
    // The same held pointer is passed for each pattern, so the comparison confines it to the one
    // it was taken from.
    const bool useHeld = held != nullptr && held->sequence == &sequence;
    {
        // Notes, stack map and lanes are taken under one lock so that they belong to the same
        // moment. The copies are turned into XML after the lock is released, which keeps the time
        // it is held short.
        const NoteSequence::ScopedLock lock (sequence.getMutex());
        notes = useHeld ? held->notes : sequence.liveNotesLocked().toNoteList();
        sequence.applyStackMap (notes);
        lanes = useHeld ? held->lanes : sequence.getCCLanes().liveLanesLocked();
    }

    // The parent element takes ownership of the child, hence the release.
    parent.addChildElement (notesToXml (notes).release());

    if (auto states = writeSequenceStatesXml (sequence))
        parent.addChildElement (states.release());

    if (! lanes.empty())
        parent.addChildElement (lanesToXml (lanes).release());
}

std::unique_ptr<juce::XmlElement> writePattern (const Pattern& pattern, const HeldPatternNotes* held)
{
    auto e = std::make_unique<juce::XmlElement> (tag::Pattern);
    setInt (*e, attr::id, pattern.id);
    e->setAttribute (attr::name, pattern.name);

    if (pattern.colour != 0)
        setInt (*e, attr::col, pattern.colour);

    setReal (*e, attr::len, pattern.length);

    if (pattern.isTrigger)
        setFlag (*e, attr::trig);

    // Channel 0 is left out, and the reader supplies 0 when the attribute is missing.
    if (pattern.channel > 0)
        setInt (*e, attr::ch, pattern.channel);

    // Without a Loop element the pattern reads back with present false, which keeps "no settings"
    // distinct from a loop that is switched off.
    if (pattern.loop.present)
        writeLoop (*e, pattern.loop);

    // A pattern bound to the main sequence stores only the flag, not its notes. On reading, it is
    // bound to the main sequence passed in by the caller.
    if (! pattern.ownsSequence())
        setFlag (*e, attr::adopt);
    else
        writeSequence (*e, *pattern.sequence, held);

    return e;
}

void writeClip (ChildList& clips, const PlaylistClip& clip)
{
    auto& e = clips.add (tag::Clip);
    setInt (e, attr::id, clip.id);

    if (clip.name.isNotEmpty())
        e.setAttribute (attr::name, clip.name);

    if (clip.colour != 0)
        setInt (e, attr::col, clip.colour);

    setInt (e, attr::kind, clip.kind);
    setReal (e, attr::start, clip.start);
    setReal (e, attr::len, clip.length);
    setInt (e, attr::pat, clip.patternId);
    setReal (e, attr::patOff, clip.patternOffset);
    setInt (e, attr::loop, clip.loopCount);

    if (clip.muted)
        setFlag (e, attr::muted);

    if (clip.state > 0)
        setInt (e, attr::state, clip.state);

    // Row 0 is a real row, so only the negative automatic value is left out; it reads back as -1.
    if (clip.row >= 0)
        setInt (e, attr::row, clip.row);

    // The presence of the Take element is what marks the clip as a take on reading, so it is
    // written even when there are no cues.
    if (clip.isTake)
    {
        auto& take = *e.createNewChildElement (tag::Take);
        setInt (take, attr::srcPat, clip.takeSourcePattern);
        setReal (take, attr::len, clip.takeLength);
        ChildList cues;

        for (auto& cue : clip.takeCues)
        {
            auto& c = cues.add (tag::Cue);
            setInt (c, attr::idx, cue.index);
            setReal (c, attr::arm, cue.armBeat);
            setReal (c, attr::rel, cue.releaseBeat);
            setInt (c, attr::nn, cue.note);
            setInt (c, attr::ch, cue.channel);
            setInt (c, attr::vel, cue.velocity);
        }

        cues.moveInto (take);
    }
}

std::unique_ptr<juce::XmlElement> writeTrack (const PlaylistTrack& track)
{
    auto e = std::make_unique<juce::XmlElement> (tag::Track);
    setInt (*e, attr::id, track.id);
    e->setAttribute (attr::name, track.name);

    if (track.colour != 0)
        setInt (*e, attr::col, track.colour);

    if (track.muted)
        setFlag (*e, attr::mute);

    if (track.solo)
        setFlag (*e, attr::solo);

    ChildList clips;

    for (auto& clip : track.clips)
        writeClip (clips, clip);

    clips.moveInto (*e);
    return e;
}

//==============================================================================
void readLoop (const juce::XmlElement& e, PatternLoop& loop)
{
    // One attribute that is present but not a number discards the whole loop: with a bad "e", the
    // pattern ends up with present false even if "s" is good. A missing attribute is accepted and
    // gets its default below.
    for (auto* name : { &attr::s, &attr::e, &attr::raw, &attr::n })
    {
        double value = 0.0;

        if (e.hasAttribute (*name) && ! parseReal (e.getStringAttribute (*name), value))
        {
            loop = {};
            return;
        }
    }

    loop.present = true;
    loop.on = readFlag (e, attr::on, false);
    // Only the start has a lower limit of 0. The raw end must be able to hold its default of -1.
    loop.start = readBeat (e, attr::s, 0.0, 0.0);
    loop.end = readBeat (e, attr::e, 0.0);
    loop.rawEnd = readBeat (e, attr::raw, -1.0);
    loop.count = readBeat (e, attr::n, 0.0);
    loop.manualEnd = readFlag (e, attr::man, false);
    loop.ghosted = readFlag (e, attr::gh, true);
}

// The id must already be unique and in range, as IdAssigner delivers it. Name, colour, channel and
// loop settings are read for bound patterns too.
void readPattern (Arrangement& arrangement, const juce::XmlElement& e, int id, NoteSequence& mainSequence)
{
    auto& pattern = arrangement.addPatternWithId (id, readText (e, attr::name, ax::maxNameLength),
                                                  readReal (e, attr::len, 4.0, Pattern::minimumLength, ax::maxBeat));
    pattern.colour = readInt (e, attr::col, 0, intMin, intMax);
    pattern.isTrigger = readFlag (e, attr::trig, false);
    pattern.channel = readInt (e, attr::ch, 0, 0, 15);

    if (const auto* loop = e.getChildByName (tag::Loop))
        readLoop (*loop, pattern.loop);

    // Returns before the notes are looked at, so Notes, States or CCLanes inside a bound pattern's
    // element are ignored and cannot overwrite the main sequence.
    if (readFlag (e, attr::adopt, false))
    {
        pattern.bindTo (mainSequence);
        return;
    }

    auto& sequence = *pattern.sequence;

    // States are read after the notes and only when a Notes element exists; the pointer handed
    // over is null if there is no States child.
    if (const auto* notes = e.getChildByName (tag::Notes))
    {
        sequence.setNotes (notesFromXml (notes));
        readSequenceStatesXml (sequence, e.getChildByName (tag::States));
    }

    if (const auto* lanes = e.getChildByName (tag::CCLanes))
        sequence.getCCLanes().setLanes (lanesFromXml (lanes));
}

// Fills in everything but the clip's id, which the caller assigns. The pattern ids must be final
// by now, since the references go through them.
void readClip (const juce::XmlElement& e, PlaylistClip& clip, const IdAssigner& patternIds)
{
    // The default of 1 matches the one used for a pattern without an id, so a clip and a pattern
    // that both lack the attribute still refer to the same raw id.
    clip.patternId = patternIds.follow (readInt (e, attr::pat, 1, intMin, intMax));
    clip.name = readText (e, attr::name, ax::maxNameLength);
    clip.colour = readInt (e, attr::col, 0, intMin, intMax);
    // Only the exact trigger value gives a trigger clip; a kind of 7 or -1 becomes a note clip.
    clip.kind = readInt (e, attr::kind, 0, intMin, intMax) == PlaylistClip::triggerClip ? PlaylistClip::triggerClip
                                                                                        : PlaylistClip::noteClip;
    clip.start = readBeat (e, attr::start, 0.0, 0.0);
    // Pieces a knife cut left keep their length; a length too short to be one is raised.
    const double length = readBeat (e, attr::len, 4.0, 0.0);
    // A stored 0.01 stays 0.01, while 0 becomes 0.25.
    clip.length = length >= PlaylistClip::shortestCutPiece ? length : PlaylistClip::minimumLength;
    clip.patternOffset = readBeat (e, attr::patOff, 0.0);
    // Zero is allowed because it means repeating across the clip's length.
    clip.loopCount = readInt (e, attr::loop, 1, 0, intMax);
    clip.muted = readFlag (e, attr::muted, false);
    clip.state = readInt (e, attr::state, 0, 0, intMax);
    clip.row = readInt (e, attr::row, -1, -1, PlaylistClip::maxRow);

    if (const auto* take = e.getChildByName (tag::Take))
    {
        clip.isTake = true;
        // Follows the renumbering as the clip's own pattern does, so both references keep pointing
        // at the same pattern.
        clip.takeSourcePattern = patternIds.follow (readInt (*take, attr::srcPat, 0, intMin, intMax));
        clip.takeLength = readBeat (*take, attr::len, 4.0);

        for (auto* c : take->getChildWithTagNameIterator (tag::Cue.toString()))
        {
            // Cues past the cap are dropped; the earlier ones stay in their stored order.
            if ((int) clip.takeCues.size() >= ax::maxTakeCues)
                break;

            TakeCue cue;
            cue.index = readInt (*c, attr::idx, -1, intMin, intMax);
            cue.armBeat = readBeat (*c, attr::arm, 0.0);
            cue.releaseBeat = readBeat (*c, attr::rel, -1.0);
            cue.note = readInt (*c, attr::nn, -1, intMin, intMax);
            cue.channel = readInt (*c, attr::ch, -1, intMin, intMax);
            cue.velocity = readInt (*c, attr::vel, 100, intMin, intMax);
            clip.takeCues.push_back (cue);
        }
    }
}

//==============================================================================
void readViewState (const juce::XmlElement& e, PlaylistViewState& view)
{
    view = {};
    // Here and for the source and height, -1 stands for "not stored"; the writer leaves negative
    // values out.
    view.open = readInt (e, attr::plOpen, -1, -1, intMax);
    view.source = readInt (e, attr::plSrc, -1, -1, 1);
    view.pick = readFlag (e, attr::plPick, false);
    view.height = readInt (e, attr::plH, -1, -1, ax::maxViewHeight);
    view.undocked = readFlag (e, attr::plUndock, false);

    const auto loop = juce::StringArray::fromTokens (e.getStringAttribute (attr::plLoop), " ", "");
    double loopStart = 0.0, loopEnd = 0.0;
    juce::int64 loopOn = 0;

    // Expects three parts: the on flag, the start and the end, so "1 4 12" is a loop from beat 4
    // to 12 that is on. A missing part, a bad number, a doubled space or an end not after the
    // start leaves the default loop in place.
    if (loop.size() == 3 && parseInteger (loop[0], loopOn) && parseReal (loop[1], loopStart)
        && parseReal (loop[2], loopEnd) && loopEnd > loopStart)
    {
        view.loopOn = loopOn != 0;
        view.loopStart = juce::jlimit (0.0, ax::maxBeat, loopStart);
        // The end is limited from the start as already clamped, so it cannot fall before it: "1 -4
        // 8" gives 0 to 8.
        view.loopEnd = juce::jlimit (view.loopStart, ax::maxBeat, loopEnd);
    }

    const auto window = juce::StringArray::fromTokens (e.getStringAttribute (attr::plWin), " ", "");
    juce::int64 bounds[4] = {};

    // The four bounds are taken together or not at all, so a damaged entry cannot mix stored
    // values with defaults.
    if (window.size() == 4 && parseInteger (window[0], bounds[0]) && parseInteger (window[1], bounds[1])
        && parseInteger (window[2], bounds[2]) && parseInteger (window[3], bounds[3]))
    {
        // The limit is applied to the 64-bit value before the cast, so a huge number ends at
        // 100000 instead of wrapping to an unrelated int.
        const auto clampPixels = [] (juce::int64 v) { return (int) juce::jlimit<juce::int64> (-100000, 100000, v); };
        view.windowX = clampPixels (bounds[0]);
        view.windowY = clampPixels (bounds[1]);
        view.windowWidth = clampPixels (bounds[2]);
        view.windowHeight = clampPixels (bounds[3]);
    }

    view.ghostMode = readInt (e, attr::ghMode, 0, 0, 2);

    for (auto& field : juce::StringArray::fromTokens (e.getStringAttribute (attr::ghHide), ",", ""))
    {
        juce::int64 id = 0;

        // Splitting keeps empty fields, so they are skipped here: "4,,9" gives 4 and 9. Fields
        // that are not integers are skipped as well, without giving up the rest.
        if ((int) view.hiddenGhostPatterns.size() < ax::maxHiddenGhosts && field.trim().isNotEmpty()
            && parseInteger (field, id))
            view.hiddenGhostPatterns.insert ((int) juce::jlimit<juce::int64> (intMin, intMax, id));
    }
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> writeArrangementXml (const Arrangement& arrangement, const HeldPatternNotes* held)
{
    auto root = std::make_unique<juce::XmlElement> (tag::Arrangement);
    setInt (*root, attr::fmt, 1);
    setInt (*root, attr::nextPat, arrangement.nextPatternId);
    setInt (*root, attr::nextClip, arrangement.nextClipId);
    setInt (*root, attr::nextTrack, arrangement.nextTrackId);
    setInt (*root, attr::armed, arrangement.armedPatternId);

    ChildList children;

    // The reader finds children by tag, so the order between patterns, tracks and markers is free.
    // The order within one kind is kept, and it decides which of two equal ids keeps its number.
    for (auto& pattern : arrangement.patterns)
        children.add (writePattern (*pattern, held));

    for (auto& track : arrangement.tracks)
        children.add (writeTrack (track));

    for (auto& marker : arrangement.markers)
    {
        auto& e = children.add (tag::Marker);
        setReal (e, attr::beat, marker.beat);
        e.setAttribute (attr::name, marker.name);
        setInt (e, attr::tsn, marker.timeSigNumerator);
        setInt (e, attr::tsd, marker.timeSigDenominator);
    }

    children.moveInto (*root);
    return root;
}

// Adds its attributes to the element it is given and leaves out what is unset, so readViewState
// falls back to its defaults for those.
void writePlaylistViewState (juce::XmlElement& e, const PlaylistViewState& view)
{
    if (view.open >= 0)
        setInt (e, attr::plOpen, view.open);

    if (view.source >= 0)
        setInt (e, attr::plSrc, view.source);

    if (view.pick)
        setFlag (e, attr::plPick);

    if (view.height > 0)
        setInt (e, attr::plH, view.height);

    if (view.undocked)
        setFlag (e, attr::plUndock);

    // An empty or reversed range is not written, even if the loop is on, since the reader would
    // reject it. The order of flag, start and end must match readViewState.
    if (view.loopEnd > view.loopStart)
        e.setAttribute (attr::plLoop, juce::String (view.loopOn ? "1 " : "0 ") + formatReal (view.loopStart) + " "
                                          + formatReal (view.loopEnd));

    // A window without a positive size counts as not stored, so its position is left out too.
    if (view.windowWidth > 0 && view.windowHeight > 0)
        e.setAttribute (attr::plWin, juce::String (view.windowX) + " " + juce::String (view.windowY) + " "
                                         + juce::String (view.windowWidth) + " " + juce::String (view.windowHeight));

    if (view.ghostMode != 0)
        setInt (e, attr::ghMode, view.ghostMode);

    if (! view.hiddenGhostPatterns.empty())
    {
        juce::StringArray ids;

        for (auto id : view.hiddenGhostPatterns)
            ids.add (juce::String (id));

        e.setAttribute (attr::ghHide, ids.joinIntoString (","));
    }
}

void readArrangementXml (Arrangement& arrangement, const juce::XmlElement* element, NoteSequence& mainSequence,
                         PlaylistViewState& view)
{
    // Both targets are reset before the null check, so a null element leaves an empty arrangement
    // and a default view, not the earlier contents.
    arrangement.clearAll();
    view = {};

    if (element == nullptr)
        return;

    // Patterns
    std::vector<const juce::XmlElement*> patternElements;
    std::vector<int> rawPatternIds;

    for (auto* e : element->getChildWithTagNameIterator (tag::Pattern.toString()))
    {
        // Elements past the cap are left out before ids are assigned, so they neither reserve a
        // number nor take one from a pattern that is kept.
        if ((int) patternElements.size() >= ax::maxPatterns)
            break;

        patternElements.push_back (e);
        rawPatternIds.push_back (readInt (*e, attr::id, 1, intMin, intMax));
    }

    const IdAssigner patternIds (rawPatternIds);

    for (size_t i = 0; i < patternElements.size(); ++i)
        readPattern (arrangement, *patternElements[i], patternIds.ids[i], mainSequence);

    // Tracks and their clips
    std::vector<const juce::XmlElement*> trackElements;
    // Holds one inner list for each entry of trackElements, at the same index.
    std::vector<std::vector<const juce::XmlElement*>> clipElements;
    // Clip ids are gathered across all tracks into one list, which makes them unique in the whole
    // arrangement and not just within a track.
    std::vector<int> rawTrackIds, rawClipIds;
    int clipCount = 0;

    for (auto* e : element->getChildWithTagNameIterator (tag::Track.toString()))
    {
        if ((int) trackElements.size() >= ax::maxTracks)
            break;

        trackElements.push_back (e);
        rawTrackIds.push_back (readInt (*e, attr::id, 1, intMin, intMax));
        auto& clips = clipElements.emplace_back();

        for (auto* c : e->getChildWithTagNameIterator (tag::Clip.toString()))
        {
            // The cap counts clips over all tracks together. Once it is reached, later tracks are
            // still read but stay empty.
            if (clipCount >= ax::maxClips)
                break;

            clips.push_back (c);
            rawClipIds.push_back (readInt (*c, attr::id, 1, intMin, intMax));
            ++clipCount;
        }
    }

    const IdAssigner trackIds (rawTrackIds), clipIds (rawClipIds);
    // Runs on from track to track, because the clip ids lie in one flat list in reading order. If
    // the first track has two clips, the second track's first clip takes ids[2]. Each gathered
    // clip must use up exactly one entry, or the following ones get the wrong ids.
    size_t clipIndex = 0;

    for (size_t i = 0; i < trackElements.size(); ++i)
    {
        const auto& e = *trackElements[i];
        auto& track = arrangement.addTrackWithId (trackIds.ids[i], readText (e, attr::name, ax::maxNameLength));
        track.colour = readInt (e, attr::col, 0, intMin, intMax);
        track.muted = readFlag (e, attr::mute, false);
        track.solo = readFlag (e, attr::solo, false);
        track.clips.reserve (clipElements[i].size());

        for (auto* c : clipElements[i])
        {
            auto& clip = track.clips.emplace_back();
            clip.id = clipIds.ids[clipIndex++];
            // The clip goes straight into the track's vector, so the counter is moved past its id
            // here: after id 12 it is at least 13.
            arrangement.nextClipId = std::max (arrangement.nextClipId, clip.id + 1);
            readClip (*c, clip, patternIds);
        }

        // Sorted once all clips are in, since stored order need not be start order and a track's
        // clips must be sorted by start.
        track.sortClips();
    }

    // Markers
    for (auto* e : element->getChildWithTagNameIterator (tag::Marker.toString()))
    {
        if ((int) arrangement.markers.size() >= ax::maxMarkers)
            break;

        PlaylistMarker marker;
        marker.beat = readBeat (*e, attr::beat, 0.0);
        marker.name = readText (*e, attr::name, ax::maxNameLength);
        marker.timeSigNumerator = readInt (*e, attr::tsn, 4, intMin, intMax);
        marker.timeSigDenominator = readInt (*e, attr::tsd, 4, intMin, intMax);

        // A rejected pair is replaced as a whole, so a stored number is never combined with a
        // default one.
        if (! isValidTimeSignature (marker.timeSigNumerator, marker.timeSigDenominator))
            marker.timeSigNumerator = marker.timeSigDenominator = 4;

        arrangement.markers.push_back (std::move (marker));
    }

    // Counters and the armed pattern
    arrangement.raiseCounters (readCounter (*element, attr::nextPat), readCounter (*element, attr::nextClip),
                               readCounter (*element, attr::nextTrack));

    // Goes through the same renumbering as the clips' references, so a pattern whose id was out of
    // range stays armed under its new id.
    const auto armed = patternIds.follow (readInt (*element, attr::armed, 0, intMin, intMax));
    // Zero means no armed pattern and also replaces a number outside the id range.
    arrangement.armedPatternId = armed >= 0 && armed <= ax::maxId ? armed : 0;

    readViewState (*element, view);
    arrangement.changed = true;
}

// The counters take part as well: an arrangement without items but with nextClipId at 5 is not
// empty, because ids have already been used up.
bool isEmptyArrangement (const Arrangement& a) noexcept
{
    return a.patterns.empty() && a.tracks.empty() && a.markers.empty() && a.nextPatternId == 1 && a.nextClipId == 1
           && a.nextTrackId == 1 && a.armedPatternId == 0;
}

} // namespace velmora::model

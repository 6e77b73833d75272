/*
 * Manages a song's patterns, tracks and clips and hands out their ids. Adding something with a
 * given id lifts the matching counter above it, so ids drawn later do not collide. Clips name
 * their pattern by id, not by pointer. Patterns leave in two ways: discardPattern puts one in a
 * bin that is trimmed with regard to the undo history, while clearAll retires the live ones until
 * clearPatterns frees them.
 */
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// The finite test has to come first: std::max returns its first argument when that is not a
// number, so the minimum alone would not catch it.
double patternLengthFrom (double length) noexcept
{
    return std::isfinite (length) ? std::max (length, Pattern::minimumLength) : Pattern::minimumLength;
}

juce::String orDefaultName (const juce::String& name, const char* prefix, int id)
{
    return name.isNotEmpty() ? name : juce::String (prefix) + juce::String (id);
}
} // namespace

//==============================================================================
void PlaylistTrack::sortClips()
{
    // Stable, so clips with the same start keep their order. Sorting moves clips within the
    // container, and a pointer from findClip may then show a different clip.
    std::stable_sort (clips.begin(), clips.end(),
                      [] (const PlaylistClip& a, const PlaylistClip& b) { return a.start < b.start; });
}

PlaylistClip* PlaylistTrack::findClip (int clipId) noexcept
{
    for (auto& clip : clips)
        if (clip.id == clipId)
            return &clip;

    return nullptr;
}

//==============================================================================
Pattern::Pattern (int patternId)
    : id (patternId)
    , ownSequence (std::make_unique<NoteSequence>())
    , sequence (ownSequence.get())
{
}

Pattern::~Pattern() = default;

std::unique_ptr<Pattern> makePattern() { return std::make_unique<Pattern> (0); }

// Switches to a sequence owned elsewhere, which has to outlive this use. The pattern's own
// sequence and its notes are freed, after the pointer has moved away from it. The extent is
// invalidated because it was measured on the old sequence.
void Pattern::bindTo (NoteSequence& mainSequence)
{
    sequence = &mainSequence;
    ownSequence.reset();
    extentValid = false;
}

void Pattern::refreshExtent()
{
    // Snapshot and version are read before the notes are locked. An edit that slips in between is
    // then measured now and once more on the next call; read afterwards, they could mark an edit
    // as measured that was not.
    const void* snapshot = sequence->getPublishedNotes();
    const auto version = sequence->getVersion();

    if (extentValid && snapshot == extentSnapshot && version == extentVersion)
        return;

    double end = 0.0, lastStart = 0.0;
    {
        const NoteSequence::ScopedLock lock (sequence->getMutex());

        for (auto& note : sequence->liveNotesLocked())
        {
            lastStart = std::max (lastStart, note.start);
            end = std::max (end, note.start + note.length);
        }
    }

    contentEnd = end;
    lastNoteStart = lastStart;
    extentSnapshot = snapshot;
    extentVersion = version;
    extentValid = true;
}

// Grows past the set length only if a note starts at or after its end; a note that merely rings
// over does not count. With length 4, grid 4 and a note from 5 to 6.5, the result is 8; with a
// note from 3 to 6.5 it stays 4.
double Pattern::displayLength (double grid)
{
    refreshExtent();

    if (lastNoteStart < length - 1.0e-9)
        return length;

    // The lower limit keeps the division away from zero. The small subtraction below stops a
    // rounding error just above a grid line from adding a whole grid step.
    const double g = std::isfinite (grid) ? std::max (grid, 0.25) : 0.25;
    return std::max (std::ceil (contentEnd / g - 1.0e-9) * g, length);
}

// Falls back to a copy of the live notes when the clip names no state, the current state, an
// unknown one or one without notes.
NoteSequence::NoteList Pattern::notesOfState (const PlaylistClip& clip) const
{
    if (clip.state > 0 && clip.state != sequence->getNamedStates().current)
        if (auto states = sequence->getNamedStates().list)
            for (auto& state : *states)
                if (state.id == clip.state && state.notes != nullptr)
                    return *state.notes;

    return sequence->copyNotes();
}

// Empty when no visited pass covers the beat. For a pass that starts at 8 on the timeline and at 0
// in the pattern, beat 10 gives 2. The end of a pass is exclusive, so a beat on the border belongs
// to the next one.
std::optional<double> Pattern::patternBeatAt (const PlaylistClip& clip, double beat)
{
    std::optional<double> result;

    forEachClipPass (clip, ClipPass::beatLookupCap,
                     [&] (const ClipPass& pass)
                     {
                         if (beat < pass.timelineStart - 1.0e-9)
                             return false;

                         if (beat < pass.timelineStart + pass.length)
                         {
                             result = pass.patternStart + (beat - pass.timelineStart);
                             return false;
                         }

                         return true;
                     });

    return result;
}

//==============================================================================
Arrangement::Arrangement() = default;
Arrangement::~Arrangement() = default;

Pattern& Arrangement::addPattern (const juce::String& name, double length)
{
    const int id = nextPatternId++;
    return addPatternWithId (id, orDefaultName (name, "Pattern ", id), length);
}

Pattern& Arrangement::addPatternWithId (int id, const juce::String& name, double length)
{
    auto pattern = makePattern();
    pattern->id = id;
    pattern->name = name;
    pattern->length = patternLengthFrom (length);
    // Id 7 with the counter at 3 moves it to 8; id 1 leaves it at 3.
    nextPatternId = std::max (nextPatternId, id + 1);
    patterns.push_back (std::move (pattern));
    changed = true;
    return *patterns.back();
}

Pattern* Arrangement::findPattern (int id) const noexcept
{
    for (auto& pattern : patterns)
        if (pattern->id == id)
            return pattern.get();

    return nullptr;
}

Pattern* Arrangement::findBoundPattern() const noexcept
{
    for (auto& pattern : patterns)
        if (! pattern->ownsSequence())
            return pattern.get();

    return nullptr;
}

// The copy has its own sequence even when the source is bound to the main one, so editing one
// leaves the other's notes alone. The source stays valid while the copy is added, since the list
// holds pointers to patterns.
Pattern& Arrangement::duplicatePattern (const Pattern& source, const juce::String& name)
{
    auto& copy = addPattern (name, source.length);
    copy.colour = source.colour;
    copy.channel = source.channel;
    copy.isTrigger = source.isTrigger;

    auto& from = *source.sequence;
    copy.sequence->replaceAllNotes (from.copyNotes());
    copy.sequence->getCCLanes().setLanes (from.getCCLanes().copyLanes());
    NoteEdits::setNamedStates (*copy.sequence, from.getNamedStates().list, from.getNamedStates().current,
                               from.getNamedStates().nextId);
    changed = true;
    return copy;
}

void Arrangement::discardPattern (std::unique_ptr<Pattern> pattern)
{
    if (pattern == nullptr)
        return;

    deletedPatterns.push_back (std::move (pattern));
    trimBin();
}

// Drops the oldest patterns first but skips those an undo or redo state still names, so the bin
// can stay above binTarget.
void Arrangement::trimBin()
{
    const auto named = [this] (int id)
    {
        const auto names = [id] (const ArrangementUndoState& s) { return s.namesPattern (id); };
        return std::any_of (undoStack.begin(), undoStack.end(), names)
               || std::any_of (redoStack.begin(), redoStack.end(), names);
    };

    while ((int) deletedPatterns.size() > binTarget)
    {
        auto unnamed = std::find_if (deletedPatterns.begin(), deletedPatterns.end(),
                                     [&] (const std::unique_ptr<Pattern>& p) { return ! named (p->id); });

        // All that remain are named; without this return the loop would not end.
        if (unnamed == deletedPatterns.end())
            return;

        deletedPatterns.erase (unnamed);
    }
}

void Arrangement::retirePatterns()
{
    // Never freed here: after a state load the roll may still show one of them until the editor has
    // chosen its pattern again and called clearPatterns.
    for (auto& pattern : patterns)
        retiredPatterns.push_back (std::move (pattern));

    // The moved pointers are null by now, and findPattern would dereference them.
    patterns.clear();
}

// Frees the retired patterns only; the live ones stay.
void Arrangement::clearPatterns() { retiredPatterns.clear(); }

//==============================================================================
PlaylistTrack& Arrangement::addTrack (const juce::String& name)
{
    const int id = nextTrackId++;
    return addTrackWithId (id, name);
}

PlaylistTrack& Arrangement::addTrackWithId (int id, const juce::String& name)
{
    PlaylistTrack track;
    track.id = id;
    track.name = orDefaultName (name, "Track ", id);
    tracks.push_back (std::move (track));
    nextTrackId = std::max (nextTrackId, id + 1);
    changed = true;
    return tracks.back();
}

PlaylistTrack* Arrangement::findTrack (int id) noexcept
{
    for (auto& track : tracks)
        if (track.id == id)
            return &track;

    return nullptr;
}

PlaylistClip& Arrangement::addClip (PlaylistTrack& track, int patternId, double start, double length)
{
    PlaylistClip clip;
    clip.id = nextClipId++;
    clip.start = std::isfinite (start) ? std::max (start, 0.0) : 0.0;
    clip.length = std::isfinite (length) ? std::max (length, PlaylistClip::minimumLength) : PlaylistClip::minimumLength;
    clip.patternId = patternId;

    if (const auto* pattern = findPattern (patternId))
    {
        clip.name = pattern->name;
        clip.kind = pattern->isTrigger ? PlaylistClip::triggerClip : PlaylistClip::noteClip;
    }

    // Sorting may move the new clip away from the end: one added at 2 between clips at 0 and 4
    // lands in the middle. The id finds it again.
    const int id = clip.id;
    track.clips.push_back (std::move (clip));
    track.sortClips();
    changed = true;
    return *track.findClip (id);
}

void Arrangement::removeClips (PlaylistTrack& track, const std::vector<int>& clipIds)
{
    const std::set<int> ids (clipIds.begin(), clipIds.end());
    track.clips.erase (std::remove_if (track.clips.begin(), track.clips.end(),
                                       [&] (const PlaylistClip& c) { return ids.count (c.id) > 0; }),
                       track.clips.end());
}

//==============================================================================
void Arrangement::clear (double defaultLength)
{
    // Comes first because it resets the counters, so the new pattern and track both get id 1.
    clearAll();
    addPattern ("Pattern 1", std::max (std::isfinite (defaultLength) ? defaultLength : 0.0, 4.0));
    addTrack ("MAIN");
}

void Arrangement::clearAll()
{
    retirePatterns();
    undoStack.clear();
    redoStack.clear();
    deletedPatterns.clear();
    tracks.clear();
    markers.clear();
    // Ids start over, so pattern 1 may soon be a different pattern than before. The new idScope
    // below tells the two generations apart.
    nextPatternId = nextClipId = nextTrackId = 1;
    armedPatternId = 0;
    idScope = makeIdScope();
    changed = true;
}

// The counter is shared by all arrangements in the process and is atomic, so two of them do not
// get the same scope. The first value is 1.
std::uint64_t Arrangement::makeIdScope() noexcept
{
    static std::atomic<std::uint64_t> lastScope { 0 };
    return ++lastScope;
}

// Counters only go up and never below 1: a stored 0 against a counter at 5 leaves 5.
void Arrangement::raiseCounters (int nextPattern, int nextClip, int nextTrack) noexcept
{
    nextPatternId = std::max (nextPatternId, std::max (nextPattern, 1));
    nextClipId = std::max (nextClipId, std::max (nextClip, 1));
    nextTrackId = std::max (nextTrackId, std::max (nextTrack, 1));
}

// Looks at every clip, because the last to start need not be the last to end: clips from 0 to 16
// and 8 to 12 give 16. An empty song has 4.
double Arrangement::songExtent() const noexcept
{
    double extent = 4.0;

    for (auto& track : tracks)
        for (auto& clip : track.clips)
            extent = std::max (extent, clip.start + clip.length);

    return extent;
}

} // namespace velmora::model

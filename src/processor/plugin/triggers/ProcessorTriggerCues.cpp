/*
 * Keeps the editable cue and route lists and turns them into versioned snapshots that a block can
 * read without a lock. An edit reaches those readers when a publish runs: it builds a new
 * snapshot, retires the old one, swaps the pointer, then frees retired snapshots that carry no
 * mark. Each publish also refreshes a copy under savingLock for saves. State reads wait in queues
 * until applyQueuedReads, and saves answer false until then. A learned key goes the other way,
 * from a filed request into the list and out with the next publish.
 */
#include "processor/plugin/triggers/ProcessorTriggerCues.h"

#include "model/arrangement/TriggerConfiguration.h"
#include "processor/plugin/triggers/TriggerCuesXml.h"
#include "processor/plugin/triggers/TriggerModRoutesXml.h"

#include <algorithm>
#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

//==============================================================================
void ensureDefaultModRoutePoint (TriggerModRoute& route)
{
    if (route.curve.empty())
        route.curve.emplace_back (0.0, 0.0);
}

// Gives the period of a sync setting in beats, 0 meaning none. Settings 2 to 7 are 1, 2, 4, 8, 16
// and 32 bars, so with 4-beat bars setting 5 gives 32.
double triggerSyncPeriod (int sync, const TriggerCue& cue, double barBeats) noexcept
{
    switch (sync)
    {
        case 1:
            return 2.0;
        case 2:
            return barBeats;
        case 3:
            return 2.0 * barBeats;
        case 4:
            return 4.0 * barBeats;
        case 5:
            return 8.0 * barBeats;
        case 6:
            return 16.0 * barBeats;
        case 7:
            return 32.0 * barBeats;
        case 8:
            // An end after the start wins: beat 4 and endBeat 12 give 8. Otherwise the loop length
            // counts, and an unset one (-1) becomes 0 instead of a negative period.
            if (cue.endBeat > cue.beat)
                return cue.endBeat - cue.beat;
            return cue.loopDur > 0.0 ? cue.loopDur : 0.0;
        default:
            return 0.0;
    }
}

//==============================================================================
namespace
{
// A field added to PublishedTriggerCue keeps its default in the snapshots until it is copied here
// too.
PublishedTriggerCue publishedEntryOf (const TriggerCue& c)
{
    PublishedTriggerCue e;
    e.note = c.note;
    e.beat = c.beat;
    e.endBeat = c.endBeat;
    e.allOctaves = c.allOctaves;
    e.anyKey = c.anyKey;
    e.enabled = c.enabled;
    e.colorIndex = c.colorIndex;
    e.loopDur = c.loopDur;
    e.loopBack = c.loopBack;
    e.sync = c.sync;
    e.launch = c.launch;
    e.gNote = c.gNote;
    e.gRoot = c.gRoot;
    e.gAfter = c.gAfter;
    e.gestureTransposes = c.gestureTransposes;
    e.gestureKeyVelocity = c.gestureKeyVelocity;
    e.gAt = c.gAt;
    e.gAdd = c.gAdd;
    e.gRel = c.gRel;
    return e;
}

/** Keeps only the retired snapshots the audio thread marks as in use. */
template <typename Snapshot>
void collect (std::vector<std::shared_ptr<const Snapshot>>& retired, const std::atomic<const Snapshot*>& inUse)
{
    // Retired snapshots are already unpublished, so a reader that marks one after this load finds
    // another pointer on its second read and lets it go. With no mark set, the whole list is
    // freed.
    const auto* marked = inUse.load();
    retired.erase (
        std::remove_if (retired.begin(), retired.end(), [marked] (const auto& s) { return s.get() != marked; }),
        retired.end());
}

/** Marks the published snapshot as in use and reads the published pointer again until it holds still. */
template <typename Snapshot>
const Snapshot* acquire (const std::atomic<const Snapshot*>& published, std::atomic<const Snapshot*>& inUse) noexcept
{
    const Snapshot* s = published.load();

    for (;;)
    {
        // The mark must be stored before the second load: if the pointer still equals s, a later
        // collect sees the mark. If a publish came between, s may already be freed, so it is
        // dropped without being dereferenced.
        inUse.store (s);
        const auto* again = published.load();

        if (again == s)
            return s;

        s = again;
    }
}
} // namespace

ProcessorTriggerCues::ProcessorTriggerCues()
{
    // Publishing the empty lists here means that a guard finds a snapshot, not null, from the
    // start.
    publishTriggerCues();
    publishTriggerModRoutes();
}

ProcessorTriggerCues::~ProcessorTriggerCues() = default;

void ProcessorTriggerCues::publishTriggerState (const std::vector<TriggerBakeCue>* prepared)
{
    if (cues.size() > (size_t) maxCues)
        cues.resize ((size_t) maxCues);

    publishTriggerCues (prepared);
    publishTriggerModRoutes();
}

void ProcessorTriggerCues::publishTriggerCues (const std::vector<TriggerBakeCue>* prepared)
{
    auto snapshot = std::make_shared<PublishedTriggerCues>();
    snapshot->version = ++cueVersion;
    const auto count = std::min (cues.size(), (size_t) maxCues);
    // Mapped cues are paired with the list by position, so with any other size the list's own
    // times are published.
    const bool mapped = prepared != nullptr && prepared->size() == cues.size();

    for (size_t i = 0; i < count; ++i)
    {
        auto e = publishedEntryOf (cues[i]);

        if (mapped)
        {
            const auto& p = (*prepared)[i];
            e.beat = p.beat;
            e.endBeat = p.endBeat;
            e.loopBack = p.loopBack;
            e.enabled = p.enabled;
        }

        snapshot->entries[i] = e;
    }

    // Entries from count on keep their defaults, enabled among them, so a reader must stop at
    // count.
    snapshot->count = count;

    // A reader may still hold the old snapshot, and publishedCues points to it until the exchange,
    // so it is parked instead of released.
    if (currentCues != nullptr)
        retiredCues.push_back (std::move (currentCues));

    currentCues = std::move (snapshot);
    publishedCues.exchange (currentCues.get());
    collectRetiredTriggerCues();

    const juce::ScopedLock sl (savingLock);
    // Saves get the list's own beats and flags, not the mapped ones used for playback.
    savedCues.assign (cues.begin(), cues.begin() + (std::ptrdiff_t) count);
}

void ProcessorTriggerCues::writePreviewCue (int index) noexcept
{
    // The counter is odd during the store: 6 becomes 7, the index is stored, then 8. A reader that
    // meets 7, or 6 before and 8 after, discards what it read. This relies on one writer at a
    // time.
    previewSequence.fetch_add (1);
    previewCue.store (index < 0 ? -1 : index);
    previewSequence.fetch_add (1);
}

int ProcessorTriggerCues::readPreviewCue() const noexcept
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto before = previewSequence.load();

        if ((before & 1u) != 0)
            continue;

        const int index = previewCue.load();

        if (previewSequence.load() == before)
            return index;
    }

    return -1;
}

void ProcessorTriggerCues::scaleCueTimes (double factor)
{
    // The finite test also turns away infinity, which the sign test would let through.
    if (! std::isfinite (factor) || factor <= 0.0)
        return;

    for (auto& cue : cues)
    {
        cue.beat = std::max (0.0, cue.beat * factor);

        // Unset values are negative and stay so: factor 2 turns beat 4, endBeat 8, loopBack 0 and
        // loopDur -1 into 8, 16, 0 and -1.
        if (cue.endBeat > 0.0)
            cue.endBeat *= factor;

        if (cue.loopBack >= 0.0)
            cue.loopBack *= factor;

        if (cue.loopDur > 0.0)
            cue.loopDur *= factor;
    }
}

std::vector<TriggerCue> ProcessorTriggerCues::copyCuesForSaving() const
{
    const juce::ScopedLock sl (savingLock);
    return savedCues;
}

void ProcessorTriggerCues::queueReadCues (std::unique_ptr<juce::XmlElement> element, bool replaces)
{
    const juce::ScopedLock sl (savingLock);
    readQueue.emplace_back (std::move (element), replaces);
    // Both queues share this count, updated under the lock, so hasQueuedReads needs no lock
    // itself.
    queuedReads.store ((int) (readQueue.size() + routeReadQueue.size()));
}

bool ProcessorTriggerCues::writeCuesInto (juce::XmlElement& root, const NoteSequence& boundNotes) const
{
    // The saved copy lacks the queued cues, so writing now would store the list from before the
    // read.
    if (hasQueuedReads())
        return false;

    const auto saved = copyCuesForSaving();
    const auto gestures = std::any_of (saved.begin(), saved.end(), [] (const TriggerCue& c) { return c.gNote >= 0; });
    NoteSequence::NoteList notes;

    if (gestures)
        boundNotes.copyNotes (notes);

    // An empty list gives a null element and root gets no child; otherwise root takes ownership.
    if (auto element = writeTriggerCuesXml (saved, gestures ? &notes : nullptr))
        root.addChildElement (element.release());

    return true;
}

void ProcessorTriggerCues::queueReadRoutes (std::vector<TriggerModRoute> read)
{
    const juce::ScopedLock sl (savingLock);
    routeReadQueue.push_back (std::move (read));
    queuedReads.store ((int) (readQueue.size() + routeReadQueue.size()));
}

bool ProcessorTriggerCues::writeRoutesInto (juce::XmlElement& root) const
{
    if (hasQueuedReads())
        return false;

    std::vector<TriggerModRoute> saved;

    {
        const juce::ScopedLock sl (savingLock);
        saved = savedRoutes;
    }

    writeTriggerModRoutes (saved, root, maxRoutes);
    return true;
}

bool ProcessorTriggerCues::applyQueuedReads()
{
    decltype (readQueue) reads;
    decltype (routeReadQueue) routeReads;

    {
        // Swapping empties the queues in one step, so parsing runs without the lock and reads
        // queued meanwhile wait for the next call.
        const juce::ScopedLock sl (savingLock);
        reads.swap (readQueue);
        routeReads.swap (routeReadQueue);
    }

    // Each read replaces the routes: the last one's stay.
    if (! routeReads.empty())
    {
        routes = std::move (routeReads.back());
        publishTriggerModRoutes();
    }

    auto changed = false;

    for (auto& [element, replaces] : reads)
    {
        if (replaces && ! cues.empty())
        {
            cues.clear();
            changed = true;
        }

        const auto before = cues.size();

        // Adding stops at 16: with 14 cues present, a read of 5 adds its first 2. A null element
        // adds nothing, so with replaces set the list ends empty.
        if (element != nullptr)
            readTriggerCuesXml (*element, cues, maxCues);

        changed = changed || cues.size() != before;
    }

    // A save between the read and here wrote the state as read; from now on it writes the list.
    const juce::ScopedLock sl (savingLock);
    savedCues.assign (cues.begin(), cues.begin() + (std::ptrdiff_t) std::min (cues.size(), (size_t) maxCues));
    // Recounted instead of set to 0, because a read queued since the swap must still hold saves
    // back.
    queuedReads.store ((int) (readQueue.size() + routeReadQueue.size()));
    return changed;
}

void ProcessorTriggerCues::publishTriggerModRoutes()
{
    auto snapshot = std::make_shared<PublishedTriggerModRoutes>();
    snapshot->version = ++routeVersion;
    // The route list itself is not cut: routes past the 16th stay in it but reach neither the
    // snapshot nor the saved copy.
    snapshot->routes.assign (routes.begin(),
                             routes.begin() + (std::ptrdiff_t) std::min (routes.size(), (size_t) maxRoutes));

    if (currentRoutes != nullptr)
        retiredRoutes.push_back (std::move (currentRoutes));

    currentRoutes = std::move (snapshot);
    publishedRoutes.exchange (currentRoutes.get());
    collectRetiredTriggerModRoutes();

    const juce::ScopedLock sl (savingLock);
    savedRoutes = currentRoutes->routes;
}

void ProcessorTriggerCues::collectRetiredTriggerCues() { collect (retiredCues, cuesInUse); }

void ProcessorTriggerCues::collectRetiredTriggerModRoutes() { collect (retiredRoutes, routesInUse); }

//==============================================================================
void ProcessorTriggerCues::beginTriggerLearn (int index)
{
    // The generation is odd while the target changes, and captureTriggerLearn files nothing then.
    // A request filed under generation 4 no longer matches at 6, so a key meant for the earlier
    // cue cannot land on the new one.
    ++learnGeneration;
    learnTarget.store (index >= 0 ? index : -1);
    ++learnGeneration;
    pending.store (false);
}

int ProcessorTriggerCues::cancelTriggerLearn()
{
    ++learnGeneration;
    const auto old = learnTarget.exchange (-1);
    ++learnGeneration;
    pending.store (false);
    return old;
}

bool ProcessorTriggerCues::applyTriggerLearn (const std::function<void()>& publish)
{
    if (! pending.load())
        return false;

    // The request is read before pending is cleared, because from then on the audio thread may
    // overwrite it.
    const auto index = pendingIndex.load();
    const auto note = pendingNote.load();
    const bool matches = pendingGeneration.load() == learnGeneration.load() && index == learnTarget.load() && index >= 0
                         && index < (int) cues.size() && note >= 0 && note <= 127;
    pending.store (false);

    if (! matches)
        return false;

    cues[(size_t) index].note = note;
    cues[(size_t) index].anyKey = false;

    if (publish)
        publish();
    else
        publishTriggerState();

    // A request filed while the publish ran still carries the cue's index, which no longer equals
    // the target, so the next call drops it.
    learnTarget.exchange (-1);
    return true;
}

//==============================================================================
ProcessorTriggerCues::CueGuard ProcessorTriggerCues::acquireTriggerCues() noexcept
{
    // Each list has a single mark, so hold one guard per list at a time: releasing either of two
    // would clear the mark for both.
    return { acquire (publishedCues, cuesInUse), &cuesInUse };
}

ProcessorTriggerCues::RouteGuard ProcessorTriggerCues::acquireTriggerModRoutes() noexcept
{
    return { acquire (publishedRoutes, routesInUse), &routesInUse };
}

bool ProcessorTriggerCues::requestTriggerLearn (int index, int note, int channel, std::uint64_t generation) noexcept
{
    if (pending.load())
        return false;

    pendingIndex.store (index);
    pendingNote.store (note);
    pendingChannel.store (channel);
    pendingGeneration.store (generation);
    // Stored last, so that applyTriggerLearn, which loads pending first, finds the other values
    // complete.
    pending.store (true);
    return true;
}

//==============================================================================
bool ProcessorTriggerCues::fillTriggerConfiguration (TriggerConfiguration& configuration) const
{
    configuration.cues.clear();
    configuration.routes.clear();

    // Disabled cues are copied too, which keeps position i of the configuration equal to cue i of
    // the list.
    for (const auto& c : cues)
    {
        TriggerBakeCue b;
        b.note = c.note;
        b.allOctaves = c.allOctaves;
        b.anyKey = c.anyKey;
        b.enabled = c.enabled;
        b.beat = c.beat;
        b.endBeat = c.endBeat;
        b.loopDuration = c.loopDur > 0.0 ? c.loopDur : 0.0;
        b.loopBack = c.loopBack;
        b.patternId = c.pat;
        b.gestureNoteId = c.gNote;
        b.gestureRoot = c.gRoot;
        b.gestureStart = c.gAt;
        b.afterGesture = c.gAfter;
        b.transpose = c.gestureTransposes;
        b.useHitVelocity = c.gestureKeyVelocity;
        b.notBaked = c.gAdd == 1;
        configuration.cues.push_back (b);
    }

    for (const auto& r : routes)
    {
        TriggerBakeRoute b;
        b.enabled = r.enabled;
        b.source = r.source;
        b.cc = juce::jlimit (0, 127, r.cc);
        b.target = r.target;
        b.scope = r.binding;
        b.boundCueIndex = r.boundCue;
        b.override = r.override;
        b.anchor = r.anchor;
        b.outMin = r.outMin;
        b.outMax = r.outMax;
        b.curve = r.curve;
        configuration.routes.push_back (std::move (b));
    }

    // Routes alone do not count: without cues the answer is false, although the routes were
    // copied.
    return ! cues.empty();
}

} // namespace velmora::processor

#include "model/notes/sequence/NoteSequence.h"

#include "model/notes/sequence/ChopExpansion.h"
#include "model/notes/sequence/ChopPieceCache.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceHooks.h"
#include "model/notes/sequence/NoteStartOrder.h"
#include "model/notes/types/NoteLinks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

// The work publish does on the live notes before it builds a snapshot: ratio-tuned notes follow their
// roots, expression layers are brought up to date, and edits of link-group members reach their mates.
// Each pass reads the notes and edits only those it changes, so the notes the last snapshot shares stay
// shared.

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** Whether any note of the list keeps a live chop. */
template <typename NoteRange>
bool publishedRangeHoldsLiveChop (const NoteRange& notes) noexcept
{
    return std::any_of (notes.begin(), notes.end(), [] (const NoteData& note) { return note.hasChop; });
}

/** Ratio-tuned notes follow their roots. */
void followRatioLinks (notestore::SharedNoteList& notes)
{
    std::unordered_map<int, std::vector<int>> byKey;
    std::vector<int> followers;

    for (int i = 0; i < (int) notes.size(); ++i)
    {
        const auto& note = notes[(size_t) i];

        if (note.ratioKey > 0)
            byKey[note.ratioKey].push_back (i);

        if (note.ratioFrom > 0)
            followers.push_back (i);
    }

    if (followers.empty())
        return;

    const int count = (int) notes.size();
    std::vector<int> rootOf ((size_t) count, -1);

    for (int i : followers)
    {
        auto found = byKey.find (notes[(size_t) i].ratioFrom);

        if (found != byKey.end())
            rootOf[(size_t) i] = justRatioAmong (notes, notes[(size_t) i], found->second);
    }

    enum State : char
    {
        unvisited,
        onPath,
        done,
        onLoop
    };

    std::vector<char> state ((size_t) count, unvisited);
    std::vector<int> path;

    auto follow = [&notes] (size_t index, const NoteData& root)
    {
        const auto& note = notes[index];
        const double value = note.getRatioValue();
        const double ratio = value > 0.0 ? value : (double) note.ratioNum / (double) std::max (note.ratioDen, 1);

        if (! (ratio > 0.0) || ! std::isfinite (ratio))
            return;

        double target = root.exactPitch() + 12.0 * std::log2 (ratio);
        target += 12.0 * std::round ((note.exactPitch() - target) / 12.0);

        const double rounded = std::round (target);

        if (! std::isfinite (rounded) || rounded < 0.0 || rounded > 127.0)
            return;

        const int newPitch = (int) rounded;
        const double newMicro = juce::jlimit (-0.5, 0.5, target - rounded);

        if (newPitch != note.pitch || std::abs (newMicro - note.micro) > 1.0e-9)
        {
            auto& edited = notes.edit (index);
            edited.pitch = newPitch;
            edited.micro = newMicro;
        }
    };

    // Walks each chain of links up to a note that is no follower, then applies the chain from its root
    // down, so roots always move before their followers. Notes on a loop of links are left alone.
    for (int start : followers)
    {
        path.clear();
        int i = start;

        while (i >= 0 && state[(size_t) i] == unvisited && notes[(size_t) i].ratioFrom > 0)
        {
            state[(size_t) i] = onPath;
            path.push_back (i);
            i = rootOf[(size_t) i];
        }

        if (i >= 0 && state[(size_t) i] == onPath)
        {
            for (auto it = std::find (path.begin(), path.end(), i); it != path.end(); ++it)
                state[(size_t) *it] = onLoop;
        }

        for (auto it = path.rbegin(); it != path.rend(); ++it)
        {
            const int k = *it;

            if (state[(size_t) k] != onPath)
                continue;

            state[(size_t) k] = done;
            const int root = rootOf[(size_t) k];

            if (root >= 0)
                follow ((size_t) k, notes[(size_t) root]);
        }
    }
}

/** Re-renders stale expression layers through exprLayerRenderHook, positions pitch-spread group layers through
    chordPositionHook, then sets velocities from velocity layers. Does nothing without the render hook.
*/
void refreshExprLayers (notestore::SharedNoteList& notes)
{
    auto render = exprLayerRenderHook.load();

    if (render == nullptr)
        return;

    std::set<std::pair<size_t, size_t>> repositioned;

    // Pitch-spread groups: each member's slice is its position among its chord mates.
    if (auto positionsOf = chordPositionHook.load())
    {
        std::map<int, std::vector<size_t>> members;
        std::map<int, const ExprLayer*> firstLayer;

        for (size_t n = 0; n < notes.size(); ++n)
        {
            for (auto& layer : notes[n].exprLayers)
            {
                if (layer.group <= 0 || layer.spread != 2)
                    continue;

                auto& list = members[layer.group];

                if (list.empty() || list.back() != n)
                    list.push_back (n);

                firstLayer.emplace (layer.group, &layer);
            }
        }

        for (auto& [group, indices] : members)
        {
            notestore::NoteList copies;

            for (auto n : indices)
            {
                const auto& source = notes[n];
                NoteData copy;
                copy.id = source.id;
                copy.pitch = source.pitch;
                copy.micro = source.micro;
                copy.start = source.start;
                copy.length = source.length;
                copy.originStart = source.originStart;
                copies.push_back (std::move (copy));
            }

            const auto* first = firstLayer[group];
            const auto positions = positionsOf (copies, first->byOrder, first->perStack);

            for (auto n : indices)
            {
                auto found = positions.find (notes[n].id);

                if (found == positions.end())
                    continue;

                for (size_t l = 0; l < notes[n].exprLayers.size(); ++l)
                {
                    const auto& layer = notes[n].exprLayers[l];

                    if (layer.group != group || layer.spread != 2)
                        continue;

                    if (std::abs (layer.from - found->second) > 1.0e-12
                        || std::abs (layer.to - found->second) > 1.0e-12)
                    {
                        auto& edited = notes.edit (n).exprLayers[l];
                        edited.from = edited.to = found->second;
                        repositioned.insert ({ n, l });
                    }
                }
            }
        }
    }

    for (size_t n = 0; n < notes.size(); ++n)
    {
        if (notes[n].exprLayers.empty())
            continue;

        for (size_t l = 0; l < notes[n].exprLayers.size(); ++l)
        {
            const auto& note = notes[n];
            const auto& layer = note.exprLayers[l];

            const bool stale =
                layer.shape.size() >= 2
                && (layer.renderedCurve.empty() || std::abs (layer.renderedLength - note.length) > 1.0e-9);

            if (stale || repositioned.count ({ n, l }) > 0)
            {
                auto& edited = notes.edit (n);
                render (edited.exprLayers[l], edited.length);
            }
        }

        // The first velocity layer sets the note's velocity; the note is edited only when that changes it.
        const auto& note = notes[n];

        for (auto& layer : note.exprLayers)
        {
            if (layer.target != toIndex (ExprLane::velocity))
                continue;

            const int value = layer.velocityValue();

            if (layer.velocity != value || note.velocity != value)
                notes.edit (n).refreshVelocityLayer();

            break;
        }
    }
}

} // namespace

bool NoteSequence::runLinkStepLocked()
{
    if (stacksToRefresh.empty())
        return false;

    auto queued = std::move (stacksToRefresh);
    stacksToRefresh.clear();

    // The last edit of a member wins, so each id runs once, at its last place in the queue.
    std::set<int> seen;
    std::vector<int> order;

    for (auto it = queued.rbegin(); it != queued.rend(); ++it)
        if (*it > 0 && seen.insert (*it).second)
            order.push_back (*it);

    bool changed = false;

    for (auto it = order.rbegin(); it != order.rend(); ++it)
        changed = NoteEdits::updateStackGroupLocked (*this, *it) || changed;

    return changed;
}

void NoteSequence::publishNowLocked()
{
    publishPending = false;

    // One read of every note (they lie far apart in memory) tells which of the passes below have anything to
    // do and gathers the starts; notes that came with their facts (setRepairedNotes) and have not changed since
    // are not read for it. Ratio links and layers change neither starts nor chops; the link step may, so when it
    // has groups queued the chops and starts are read again after it.
    const bool linksQueued = ! stacksToRefresh.empty();
    auto facts = std::move (knownFacts);
    knownFacts.reset();

    if (facts.has_value() && (knownFactsRequest != publishRequests || linksQueued))
        facts.reset();

    std::vector<int> startOrder;
    bool anyRatioFollower = false, anyExprLayers = false, anyChop = false;

    if (facts.has_value())
    {
        anyRatioFollower = facts->ratioFollowers;
        anyExprLayers = facts->exprLayers;
        // Chops choose how the notes publish: a guess is not enough
        anyChop = facts->chops && publishedRangeHoldsLiveChop (notes);
        startOrder = std::move (facts->startOrder);
    }
    else
    {
        const auto& pointers = notes.pointers();
        notestore::StartOrderBuilder starts (pointers.size());

        for (size_t i = 0; i < pointers.size(); ++i)
        {
            const auto& note = *pointers[i];
            anyRatioFollower |= note.ratioFrom > 0;
            anyExprLayers |= ! note.exprLayers.empty();
            anyChop |= note.hasChop;
            starts.add (note.start, (int) i);
        }

        // With chops or after the link step the order is read again, from the notes as they publish
        if (! anyChop && ! linksQueued)
            startOrder = starts.build();
    }

    if (anyRatioFollower)
        followRatioLinks (notes);

    if (anyExprLayers)
        refreshExprLayers (notes);

    runLinkStepLocked();

    if (linksQueued)
        anyChop = publishedRangeHoldsLiveChop (notes);

    auto snapshot = std::make_unique<PublishedNotes>();
    snapshot->version = notesVersion.load() + 1;
    // The store and the roll keep a chopped note as one note; the audio thread reads it as its pieces, built
    // here so that playback only reads.
    // The pieces of notes unchanged since the last publish are the ones it made.
    if (anyChop)
    {
        snapshot->notes = chopPieces->piecesForPlayback (notes);
    }
    else
    {
        chopPieces->clear();
        snapshot->notes = notes;
    }

    snapshot->startOrder = anyChop || linksQueued ? notestore::startOrderOf (snapshot->notes) : std::move (startOrder);

    if (named.pendingId > 0)
    {
        if (named.pendingNotes != nullptr && publishedRangeHoldsLiveChop (*named.pendingNotes))
        {
            auto pieces = std::make_shared<const notestore::NoteList> (expandChoppedNotes (*named.pendingNotes));
            snapshot->stateStartOrder = std::make_shared<const std::vector<int>> (notestore::startOrderOf (*pieces));
            snapshot->stateNotes = std::move (pieces);
        }
        else
        {
            snapshot->stateNotes = named.pendingNotes;
            snapshot->stateStartOrder = named.pendingStartOrder;
        }
    }

    notesExchange.publish (std::move (snapshot));
    notesVersion.fetch_add (1);
}

} // namespace velmora::model

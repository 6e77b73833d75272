#include "ui/roll/expression/RollExpressionWriteBack.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double minPhrase = 1.0e-9;
constexpr double noKey = -500.0;
constexpr double sameValue = 1.0e-9;
constexpr int velocityLane = 3;

bool differs (double a, double b) noexcept { return std::abs (a - b) > sameValue; }

bool hasVelocityLayer (const NoteData& note)
{
    return std::any_of (note.exprLayers.begin(), note.exprLayers.end(),
                        [] (const ExprLayer& l) { return l.target == velocityLane; });
}

/** Carries a group's move on the roll (phrase, key pitch, pitch-spread part) from the live note into the copy. */
void carryGroupChanges (NoteData& base, const NoteData& live, const ExprGroupBaseline& written)
{
    const ExprLayer* now = nullptr;

    for (const auto& layer : live.exprLayers)
    {
        if (layer.group == written.group)
        {
            now = &layer;
            break;
        }
    }

    if (now == nullptr)
        return;

    const bool phraseMoved =
        written.phraseLength > minPhrase && now->phraseLength > minPhrase
        && (differs (now->phraseStart, written.phraseStart) || differs (now->phraseLength, written.phraseLength));
    const bool keyMoved =
        written.keyPitch > noKey && now->keyPitch > noKey && differs (now->keyPitch, written.keyPitch);
    const bool partMoved = now->spread == 2 && (differs (now->from, written.from) || differs (now->to, written.to));

    for (auto& layer : base.exprLayers)
    {
        if (layer.group != written.group)
            continue;

        if (phraseMoved && layer.phraseLength > minPhrase)
        {
            const double k = now->phraseLength / written.phraseLength;
            layer.phraseStart = (layer.phraseStart - written.phraseStart) * k + now->phraseStart;
            layer.phraseLength *= k;
        }

        if (keyMoved && layer.keyPitch > noKey)
            layer.keyPitch += now->keyPitch - written.keyPitch;

        if (partMoved && layer.spread == 2)
        {
            layer.from = now->from;
            layer.to = now->to;
        }
    }
}
} // namespace

void mergeShapedNotes (NoteSequence& store, std::vector<NoteData>& baseNotes,
                       const std::map<int, int>& velocityBaselines,
                       const std::map<int, ExprGroupBaseline>* groupBaselines, NoteSequence::NoteList& merged)
{
    // The live notes are looked up under the lock and merged without it: a shared note never changes, and the
    // pointers keep the notes alive
    std::vector<notestore::NotePtr> liveNotes (baseNotes.size());

    {
        NoteSequence::ScopedLock lock (store.getMutex());
        const auto& live = store.liveNotesLocked();
        const NoteIdIndex indexOf (live);

        for (size_t i = 0; i < baseNotes.size(); ++i)
            if (const auto found = indexOf.find (baseNotes[i].id); found != NoteIdIndex::npos)
                liveNotes[i] = live.pointerAt (found);
    }

    merged.clear();
    merged.reserve (baseNotes.size());

    // The live note is copied into storage reused from note to note (the previous base copy's), so that
    // merging a phrase allocates little more than the merged notes
    NoteData scratch;

    for (size_t i = 0; i < baseNotes.size(); ++i)
    {
        if (liveNotes[i] == nullptr)
            continue;

        auto& base = baseNotes[i];
        const NoteData& live = *liveNotes[i];

        if (groupBaselines != nullptr)
            if (const auto written = groupBaselines->find (base.id); written != groupBaselines->end())
                carryGroupChanges (base, live, written->second);

        const bool baseHadVelocityLayer = hasVelocityLayer (base);
        const bool liveHasVelocityLayer = hasVelocityLayer (live);

        // A velocity set by hand (the live note lost its velocity layer) wins over the shape
        if (const auto shaped = velocityBaselines.find (base.id);
            shaped != velocityBaselines.end() && live.velocity != shaped->second && ! liveHasVelocityLayer)
        {
            base.velocity = live.velocity;
            base.exprLayers.erase (std::remove_if (base.exprLayers.begin(), base.exprLayers.end(),
                                                   [] (const ExprLayer& l) { return l.target == velocityLane; }),
                                   base.exprLayers.end());
        }

        // Everything but the layers (and a shaped velocity) comes from the live note
        scratch = live;
        scratch.exprLayers.swap (base.exprLayers);

        if (baseHadVelocityLayer || liveHasVelocityLayer)
            scratch.velocity = base.velocity;

        std::swap (base, scratch);
        merged.push_back (base);
    }

    // The copies of notes deleted on the roll go, the others keep their order
    size_t kept = 0;

    for (size_t i = 0; i < baseNotes.size(); ++i)
    {
        if (liveNotes[i] == nullptr)
            continue;

        if (kept != i)
            baseNotes[kept] = std::move (baseNotes[i]);

        ++kept;
    }

    baseNotes.resize (kept);
}

void applyShapedNotesToSequence (NoteSequence& store, std::vector<NoteData>& baseNotes,
                                 const std::map<int, int>& velocityBaselines,
                                 const std::map<int, ExprGroupBaseline>* groupBaselines)
{
    NoteSequence::NoteList merged;
    mergeShapedNotes (store, baseNotes, velocityBaselines, groupBaselines, merged);
    store.replaceNotesById (merged);
}

int moveNotesIntoSequence (NoteSequence& store, NoteSequence::NoteList&& notes)
{
    // The moved notes and the linked ones go out in one snapshot
    NoteSequence::ScopedBatch batch (store);
    NoteSequence::ScopedLock lock (store.getMutex());
    auto& live = store.liveNotesLocked();
    const NoteIdIndex indexOf (live);
    NoteSequence::NoteList linked;
    int replaced = 0;

    for (auto& note : notes)
    {
        const auto found = indexOf.find (note.id);

        if (found == NoteIdIndex::npos)
            continue;

        if (note.stackGroup > 0 || live[found].stackGroup > 0)
        {
            linked.push_back (std::move (note));
            continue;
        }

        live.set (found, std::move (note));
        ++replaced;
    }

    if (replaced > 0)
        store.publish();

    if (! linked.empty())
        replaced += store.replaceNotesById (linked);

    notes.clear();
    return replaced;
}

} // namespace velmora::ui

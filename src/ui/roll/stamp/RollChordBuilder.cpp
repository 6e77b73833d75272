/*
 * Turns the chord tool's settings and a root into notes by collecting inputs from the sources and
 * handing them to the pure functions in model. Chord and tuning requests gather their inputs
 * afresh, so a changed setting is seen on the next call. Two one-entry caches, one for anchored
 * chords and one for tuned lists, spare the repeated work: each compares a key made from its
 * inputs and rebuilds on a mismatch. An adapter at the end offers the same builder to the audition
 * and returns lists by value, so the audition holds no reference into a cache.
 */
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordAudition.h"

#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollChordBuilder::RollChordBuilder (Sources sourcesIn)
    : sources (std::move (sourcesIn))
{
}

//==============================================================================
ChordBuildInputs RollChordBuilder::getBuildInputs() const
{
    const auto& keys = sources.keyScale;
    // The lambda keeps a reference to the key scale, not a copy, so the inputs must not outlive
    // the roll's key scale.
    return sources.tool.makeBuildInputs ([&keys] (int pitch) { return keys.snapPitchToScale (pitch); });
}

ChordTuningInputs RollChordBuilder::getTuningInputs()
{
    auto& snap = sources.tuningSnap;

    // Loading comes before the fields are filled, so the first call with the snap on can already
    // report the tuning as loaded.
    if (snap.isOn())
        snap.ensureLoaded();

    ChordTuningInputs tuning;
    tuning.snapOn = snap.isOn();
    tuning.loaded = snap.isTuningLoaded();
    // Null stands for no loaded tuning. Otherwise this points into the tuning snap's own data, as
    // context below points at the document's live notes, so the inputs are meant for immediate use
    // and not for keeping.
    tuning.tuning = tuning.loaded ? &snap.getLoadedTuning() : nullptr;
    tuning.tuningIndex = snap.getActiveTuningIndex();
    tuning.refHz = snap.getReferencePitchHz();
    tuning.grid = snap.grid();
    tuning.rootOverride = snap.tuningRootPitchClass();
    tuning.keyChosen = sources.keyScale.isKeyChosen();
    tuning.context = &sources.document.notes;
    tuning.storeVersion = (std::uint64_t) sources.document.getVersion();
    return tuning;
}

std::uint64_t RollChordBuilder::getChordSettingsHash() const
{
    return model::getChordSettingsHash (sources.tool, sources.tool.getSelectedChordType().intervals);
}

//==============================================================================
ChordBass RollChordBuilder::resolveChordBass (int rootPitch, int intervalCount) const
{
    return model::resolveChordBass (getBuildInputs(), rootPitch, intervalCount);
}

std::vector<NoteData> RollChordBuilder::makeChordNotesFromAnchor (const NoteData& anchor) const
{
    return model::makeChordNotesFromAnchor (getBuildInputs(), anchor);
}

const std::vector<NoteData>& RollChordBuilder::getChordNotesFor (const NoteData& anchor)
{
    const auto inputs = getBuildInputs();
    // The document version is part of the key, so an edit to an unrelated note also misses the
    // cache. That costs one rebuild but never leaves a chord made from an older pattern.
    const auto key = model::chordNotesKey (inputs, anchor, (std::uint64_t) sources.document.getVersion());

    if (key != chordNotesKey)
    {
        chordNotesCache = model::makeChordNotesFromAnchor (inputs, anchor);
        chordNotesKey = key;
        // Outline paths drawn from the old list no longer fit, and 0 tells their owner to make
        // them again.
        chordOutlineKey = 0;
        ++chordNotesRebuilds;
    }

    return chordNotesCache;
}

std::vector<NoteData> RollChordBuilder::makeChordNotesAt (int pitch, double startBeat, double lengthBeats) const
{
    const auto defaults = sources.mpeDefaults != nullptr ? sources.mpeDefaults() : ChordMpeDefaults { 1.0, 0.5, 0.5 };
    return model::makeChordNotesAt (getBuildInputs(), pitch, startBeat, lengthBeats, defaults);
}

std::vector<NoteData> RollChordBuilder::arpeggiateChordNotes (const std::vector<NoteData>& notes, int outputForm) const
{
    return model::arpeggiateChordNotes (sources.tool, notes, outputForm);
}

bool RollChordBuilder::chordArpReplacesAnchor() const
{
    return model::chordArpReplacesAnchor (sources.tool, sources.tool.getSelectedChordType().intervals.size());
}

//==============================================================================
const std::vector<NoteData>& RollChordBuilder::tuneChordNotes (const std::vector<NoteData>& notes,
                                                               const NoteData* anchor)
{
    const auto inputs = getBuildInputs();
    const auto tuning = getTuningInputs();
    const auto key = model::tunedChordNotesKey (inputs, notes, anchor, tuning);

    // The note count is compared beside the key as a second check, so a list of another length
    // cannot match on the key alone. With a single entry, two chords tuned in turn replace each
    // other on each call.
    if (key == tunedNotesKey && notes.size() == tunedNotesCount)
        return tunedNotesCache;

    tunedNotesCache = model::tuneChordNotes (inputs, notes, anchor, tuning);
    tunedNotesKey = key;
    tunedNotesCount = notes.size();
    ++tunedNotesRebuilds;
    return tunedNotesCache;
}

double RollChordBuilder::chordNoteTuningOffset (const NoteData& anchor, const NoteData& chordNote)
{
    // Nothing is cached here: both input sets are gathered on each call, which can also load the
    // tuning while the snap is on.
    return model::chordNoteTuningOffset (getBuildInputs(), anchor, chordNote, getTuningInputs());
}

void RollChordBuilder::assembleChordWithAnchor (const NoteData& anchor, const std::vector<NoteData>& chordNotes,
                                                std::vector<NoteData>& out)
{
    // The tuned list is copied into out before anything else can replace the cache
    const auto& tuned = tuneChordNotes (chordNotes, &anchor);
    // Both lists go in: the untuned chord notes and their tuned counterparts, which are still the
    // cache's own list at this point.
    model::assembleChordWithAnchor (getBuildInputs(), anchor, chordNotes, tuned, getTuningInputs(), out);
}

//==============================================================================
namespace
{
/** The audition's chords through the roll's chord builder (copies: the builder's lists live until its next miss). */
class RollBuilderForAudition final : public RollChordAuditionBuilder
{
public:
    RollBuilderForAudition (RollChordBuilder& chordBuilder, const RollChordTool& chordTool) noexcept
        : builder (chordBuilder)
        , tool (chordTool)
    {
    }

    std::vector<NoteData> chordAt (int pitch, double startBeat, double lengthBeats) override
    {
        const auto bare = builder.makeChordNotesAt (pitch, startBeat, lengthBeats);
        // The builder returns a reference to its cache, and returning by value here makes the copy
        // the audition keeps.
        return builder.tuneChordNotes (bare, nullptr);
    }

    std::vector<NoteData> chordWithAnchor (const NoteData& anchor) override
    {
        std::vector<NoteData> out;
        // Plain auto copies the cached list, so a later rebuild of the chord cache cannot change
        // the notes under the calls that follow.
        const auto chord = builder.getChordNotesFor (anchor);
        builder.assembleChordWithAnchor (anchor, chord, out);
        return out;
    }

    std::vector<NoteData> chordNotesFor (const NoteData& anchor) override { return builder.getChordNotesFor (anchor); }

    std::vector<NoteData> tunedChordNotesFor (const NoteData& anchor) override
    {
        const auto chord = builder.getChordNotesFor (anchor);
        return builder.tuneChordNotes (chord, &anchor);
    }

    std::uint64_t settingsHash() override { return builder.getChordSettingsHash(); }
    bool arpReplacesAnchor() override { return builder.chordArpReplacesAnchor(); }
    // One interval gives the arpeggio nothing to step between, so it counts as stepping from two
    // intervals up.
    bool arpSteps() override { return tool.chordArpEnabled && tool.getSelectedChordIntervals().size() >= 2; }

private:
    RollChordBuilder& builder;
    const RollChordTool& tool;
};
} // namespace

std::unique_ptr<RollChordAuditionBuilder> makeChordAuditionBuilder (RollChordBuilder& builder,
                                                                    const RollChordTool& tool)
{
    // The adapter holds references only, so the chord builder and the tool must both outlive the
    // returned object.
    return std::make_unique<RollBuilderForAudition> (builder, tool);
}

} // namespace velmora::ui

#include "ui/roll/document/RollWorkingCopy.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The MIDI row nearest to a pitch in semitones (halves away from zero), clamped to 0..127. */
int nearestRow (double pitch) noexcept
{
    if (! std::isfinite (pitch))
        return pitch > 0.0 ? 127 : 0;

    return (int) std::clamp (std::round (pitch), 0.0, 127.0);
}

void markRow (std::array<std::uint64_t, 2>& rows, double pitch) noexcept
{
    const int n = nearestRow (pitch);
    rows[(size_t) (n / 64)] |= std::uint64_t { 1 } << (n % 64);
}
} // namespace

void RollWorkingCopy::setStore (NoteSequence& store) noexcept
{
    noteSequence = &store;
    ++storeSwitches;
    notesVersion = -1;
}

void RollWorkingCopy::syncNotesFromStore()
{
    if (noteSequence == nullptr)
        return;

    // The version read before copying is the one kept: a publish during the copies copies again next time.
    // Each store counts its own publishes, so the number of store switches goes into the high bits: what is
    // kept per working-copy version never takes a version of another store for its own.
    const auto version = (storeSwitches << 40) + (std::int64_t) noteSequence->getVersion();

    if (version == notesVersion)
        return;

    {
        // Notes are copied into the working copy's own storage in place: each mostly reuses the storage of the
        // note it replaces, so a refresh allocates little
        const NoteSequence::ScopedLock lock (noteSequence->getMutex());
        const auto& live = noteSequence->liveNotesLocked();
        notes.resize (live.size());

        for (size_t i = 0; i < live.size(); ++i)
            notes[i] = live[i];
    }

    {
        std::vector<CCAutomationLane> copy;
        {
            const NoteSequence::ScopedLock lock (noteSequence->getMutex());
            copy = noteSequence->getCCLanes().liveLanesLocked();
        }
        ccLanes = std::move (copy);
    }

    notesVersion = version;

    usedPitchRows = {};

    for (const auto& note : notes)
    {
        const double bent = (double) note.pitch + note.micro;
        markRow (usedPitchRows, (double) note.pitch);
        markRow (usedPitchRows, bent);

        for (const auto& point : note.pitchPoints)
            markRow (usedPitchRows, bent + point.value);
    }

    if (designSource.noteId >= 0 && designSource.store == noteSequence)
    {
        const auto it = std::find_if (notes.begin(), notes.end(),
                                      [this] (const NoteData& n) { return n.id == designSource.noteId; });

        if (it != notes.end())
        {
            designSource.note = *it;
            designSource.valid = true;
        }
    }
}

bool RollWorkingCopy::isPitchRowUsed (int noteNumber) const noexcept
{
    if (noteNumber < 0 || noteNumber > 127)
        return false;

    return ((usedPitchRows[(size_t) (noteNumber / 64)] >> (noteNumber % 64)) & 1u) != 0;
}

const NoteData* RollWorkingCopy::findWorkingNote (int id) const noexcept
{
    if (noteReach.isCurrentFor (notes, notesVersion))
    {
        const int index = noteReach.indexOfId (id);
        return index >= 0 ? &notes[(size_t) index] : nullptr;
    }

    for (const auto& n : notes)
        if (n.id == id)
            return &n;

    return nullptr;
}

std::vector<int> RollWorkingCopy::notesNear (const RollViewport& view, float x, float margin) const
{
    return noteReach.near (notes, notesVersion, view, x, margin);
}

} // namespace velmora::ui

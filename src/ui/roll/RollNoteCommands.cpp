/*
 * Runs the roll's commands on notes given by id: delete, ghost, channel, opacity, design,
 * duplicate, pitch, LFO and chop edits. A note edit drops ids that no longer exist, pushes one
 * undo state before its first write, changes the store and then reloads the roll's working notes
 * from it. Checks read the working notes while writes go to the store, so that reload has to come
 * last. Copy and cut instead set the selection and hand the roll to its clipboard, and
 * toggleFollow changes only the follow state, without an undo state.
 */
#include "ui/roll/RollNoteCommands.h"

#include "model/notes/CurveEval.h"
#include "model/notes/NoteEdits.h"
#include "model/notes/NoteLinks.h"
#include "ui/roll/PianoRollEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Callers run this after their batch has closed, so the working notes are reloaded from the
// finished edit and the repaint shows it.
void finish (PianoRollEditor& roll)
{
    roll.syncNotesFromStore();
    roll.repaint();
}

// Must run while the notes still exist, so deleteNotes calls it before removing them. The ids go
// out in groups of at most 64: 150 ids make groups of 64, 64 and 22.
void spawnPops (PianoRollEditor& roll, const std::set<int>& ids)
{
    std::vector<int> list (ids.begin(), ids.end());

    for (size_t i = 0; i < list.size(); i += 64)
        roll.spawnDeletePops (
            { list.begin() + (std::ptrdiff_t) i, list.begin() + (std::ptrdiff_t) std::min (list.size(), i + 64) });
}

/** The note's look back to the roll's design: no colours, stops, width or expression colouring of its own. */
void resetNoteDesign (NoteData& n)
{
    // A default-built note supplies the values, so the reset follows NoteData's own defaults and
    // repeats none of them here.
    const NoteData plain;
    n.customColours = false;
    n.colourTop = plain.colourTop;
    n.colourBottom = plain.colourBottom;
    n.colourStops.clear();
    n.designDefault = false;
    n.pointColourOn = false;
    n.lineWidth = plain.lineWidth;
    n.exprColourSource = plain.exprColourSource;
    n.exprGradientIndex = plain.exprGradientIndex;
    n.exprGradientStops.clear();
    n.exprCCLane = plain.exprCCLane;
    n.widthSource = plain.widthSource;
    n.widthCCLane = plain.widthCCLane;
    n.widthRange = plain.widthRange;
    n.widthInvert = plain.widthInvert;
}
} // namespace

// Runs edit on the notes that exist and pass wants, as one batch and one undo step. The result
// counts the notes handed to edit, whatever edit itself returned. Repainting is left to the
// caller.
int RollNoteCommands::editEachNote (PianoRollEditor& roll, const std::vector<int>& ids,
                                    const std::function<bool (const NoteData&)>& wants,
                                    const std::function<bool (NoteData&)>& edit)
{
    auto* store = roll.getNoteSequence();
    int n = 0;

    if (store != nullptr)
    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : ids)
        {
            const auto* note = roll.getDocument().findWorkingNote (id);

            if (note == nullptr || ! wants (*note))
                continue;

            // The undo state waits for the first matching note, so a call that matches nothing
            // adds no empty step to the undo history.
            if (n == 0)
                store->pushUndoState();

            editLiveNote (*store, id, edit);
            ++n;
        }
    }

    // Runs even when nothing matched or there is no store; the count is then 0.
    roll.syncNotesFromStore();
    return n;
}

// Keeps an id only when both the working notes and the store know it. Callers rely on this when
// they dereference findWorkingNote for a returned id without a null check. Without a store the
// result is empty.
std::set<int> RollNoteCommands::existingIds (const PianoRollEditor& roll, const std::set<int>& ids)
{
    std::set<int> out;
    const auto* store = roll.getNoteSequence();

    for (const int id : ids)
        if (roll.getDocument().findWorkingNote (id) != nullptr && store != nullptr && NoteEdits::hasNote (*store, id))
            out.insert (id);

    return out;
}

void RollNoteCommands::deleteNotes (PianoRollEditor& roll, const std::set<int>& ids)
{
    auto* store = roll.getNoteSequence();

    if (store == nullptr)
        return;

    // Attached notes are added before the existence check, so they are deleted with the notes they
    // belong to and in the same undo step.
    const auto targets = existingIds (roll, NoteEdits::withAttachedNotes (*store, ids));

    if (targets.empty())
        return;

    store->pushUndoState();
    // The pops are spawned from notes that are still there; after the removal below their ids
    // would no longer lead to a note.
    spawnPops (roll, targets);

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            store->removeNoteById (id);
    }

    // The whole selection is dropped, including selected notes that were not among the deleted
    // ones.
    roll.getSelection().clearNotes();
    roll.getSelection().clearPrimary();
    finish (roll);
}

void RollNoteCommands::toggleGhost (PianoRollEditor& roll, const std::set<int>& ids)
{
    auto* store = roll.getNoteSequence();
    const auto targets = existingIds (roll, ids);

    if (store == nullptr || targets.empty())
        return;

    // One ghosted note decides for the whole set. With one of three ghosted, the first toggle
    // clears all three and the next one ghosts all three, so a mixed set becomes uniform.
    bool anyGhost = false;

    for (const int id : targets)
        anyGhost = anyGhost || roll.getDocument().findWorkingNote (id)->ghosted;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            NoteEdits::setNoteGhosted (*store, id, ! anyGhost);
    }

    finish (roll);
}

void RollNoteCommands::setChannel (PianoRollEditor& roll, const std::set<int>& ids, int channel, bool countInMessage)
{
    auto* store = roll.getNoteSequence();
    const auto targets = existingIds (roll, ids);

    if (store == nullptr || targets.empty())
        return;

    // Channels are stored from 0 to 15, so a request for 20 becomes 15. The limited value is also
    // the one remembered for the menu and shown in the message.
    channel = juce::jlimit (0, 15, channel);
    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            NoteEdits::setNoteChannel (*store, id, channel);
    }

    // The channel is remembered together with the store it was set on, so the pair can be told
    // apart from a choice made on another store.
    roll.getMenuState().lastMenuChannel = channel;
    roll.getMenuState().lastMenuChannelStore = store;
    roll.syncNotesFromStore();

    // The processor's own-channel flags are not reachable from the roll yet: with a processor the explanation is
    // always shown for a fixed channel
    if (channel > 0 && roll.getRollHost() != nullptr)
        roll.showStatusMessage (
            "Channel " + juce::String (channel)
                + (countInMessage ? " set on " + juce::String ((int) targets.size()) + " notes" : juce::String (" set"))
                + "  -  it plays once Channels is Fixed + rotate (click the MPE pill: MIDI Settings)",
            5000);

    roll.repaint();
}

void RollNoteCommands::setOpacity (PianoRollEditor& roll, const std::set<int>& ids, float level)
{
    // Limited before the lambda captures it, so every note gets the same value within 0..1. The
    // undo state and the sync come from editEachNote.
    level = juce::jlimit (0.0f, 1.0f, level);
    editEachNote (roll, { ids.begin(), ids.end() }, everyNote,
                  [level] (NoteData& n)
                  {
                      n.opacity = level;
                      return true;
                  });
    roll.repaint();
}

void RollNoteCommands::useDefaultDesign (PianoRollEditor& roll, const std::set<int>& ids)
{
    editEachNote (roll, { ids.begin(), ids.end() }, everyNote,
                  [] (NoteData& n)
                  {
                      resetNoteDesign (n);
                      return true;
                  });
    roll.repaint();
}

//==============================================================================
namespace
{
/** Makes the notes that exist, with the notes attached to them, the selection; false when none exists. */
bool selectForClipboard (PianoRollEditor& roll, const std::set<int>& ids)
{
    auto* store = roll.getNoteSequence();

    if (store == nullptr)
        return false;

    // The selection grows to include attached notes, so copying a note also changes what is
    // selected in the roll.
    const auto targets = RollNoteCommands::existingIds (roll, NoteEdits::withAttachedNotes (*store, ids));

    if (targets.empty())
        return false;

    auto& selection = roll.getSelection();
    selection.setNoteIds (targets);

    // A primary note that is among the targets stays primary. Otherwise the lowest id takes over,
    // as the set is ordered, so the primary is always part of the new selection.
    if (! selection.hasPrimary() || targets.count (selection.getPrimaryId()) == 0)
        selection.setPrimaryId (*targets.begin());

    return true;
}
} // namespace

// The clipboard receives the roll and no ids, so the notes meant have to be selected first. When
// none of them exists, the clipboard is not touched.
void RollNoteCommands::copyNotes (PianoRollEditor& roll, const std::set<int>& ids)
{
    if (selectForClipboard (roll, ids))
        roll.getClipboard().copy (roll);
}

void RollNoteCommands::cutNotes (PianoRollEditor& roll, const std::set<int>& ids)
{
    if (selectForClipboard (roll, ids))
        roll.getClipboard().cut (roll);
}

// Places copies directly after the originals, shifted by the span of the whole set, so the gaps
// between notes are kept. Linked copies share a stack group with their source; the others belong
// to no group. The copies end up selected.
void RollNoteCommands::duplicateNotes (PianoRollEditor& roll, const std::set<int>& ids, bool linked)
{
    auto* store = roll.getNoteSequence();

    if (store == nullptr)
        return;

    const auto targets = existingIds (roll, NoteEdits::withAttachedNotes (*store, ids));
    // The extremes start reversed, so when no note matches, hi stays below lo and the test below
    // returns before anything is written.
    double lo = 1.0e18, hi = -1.0e18;

    for (const auto& n : roll.getDocument().notes)
        if (targets.count (n.id) != 0)
        {
            lo = std::min (lo, n.start);
            hi = std::max (hi, n.start + n.length);
        }

    if (targets.empty() || hi <= lo)
        return;

    // For notes at beats 4 to 5 and 6 to 8, lo is 4 and hi is 8. The offset is 4, and the copies
    // lie at 8 to 9 and 10 to 12.
    const double offset = hi - lo;
    store->pushUndoState();

    NoteRemapContext context;
    context.store = store;
    context.inPlace = true;
    std::set<int> added;

    {
        const NoteSequence::ScopedBatch batch (*store);

        // Loops over a snapshot of the notes, so the store can gain notes and change groups inside
        // the loop without disturbing the iteration.
        for (const auto& n : std::vector<NoteData> (roll.getDocument().notes))
        {
            if (targets.count (n.id) == 0)
                continue;

            NoteData copy = n;
            remapNoteLinkIds (context, copy);
            copy.start = std::max (0.0, copy.start + offset);
            // Cleared after the remap, so an unlinked copy leaves the group its source may be in.
            // Linked copies get their group below.
            copy.stackGroup = 0;

            if (linked)
            {
                int group = n.stackGroup;

                if (group <= 0)
                {
                    // A source without a group gets a new one, written to the live note first. The
                    // snapshot's n still holds the old value, so the local group variable carries
                    // the id over to the copy.
                    group = NoteEdits::newStackGroupId (*store);
                    editLiveNote (*store, n.id,
                                  [group] (NoteData& live)
                                  {
                                      live.stackGroup = group;
                                      return true;
                                  });
                }

                copy.stackGroup = group;
            }

            // Only a positive id counts as an added note, so a failed add cannot enter the new
            // selection.
            if (const int id = store->addNote (copy); id > 0)
                added.insert (id);
        }
    }

    roll.syncNotesFromStore();
    roll.getSelection().setNoteIds (added);
    roll.getSelection().setPrimaryId (added.empty() ? -1 : *added.begin());
    roll.repaint();
}

//==============================================================================
void RollNoteCommands::copyPitch (PianoRollEditor& roll, int noteId)
{
    // The copied pitch is the note's semitone plus the value of its first curve point: pitch 60
    // with a first point of 0.25 gives 60.25. If the note is gone, the pitch copied earlier stays.
    if (const auto* n = roll.getDocument().findWorkingNote (noteId))
        roll.getMenuState().copiedPointPitch =
            (double) n->pitch + (n->pitchPoints.empty() ? 0.0 : n->pitchPoints.front().value);
}

void RollNoteCommands::pastePitch (PianoRollEditor& roll, const std::set<int>& ids)
{
    const double pitch = roll.getMenuState().copiedPointPitch;
    auto* store = roll.getNoteSequence();

    // A negative copied pitch means there is nothing to paste. All these tests come before the
    // undo state, so a paste that cannot apply leaves no undo step.
    if (store == nullptr || pitch < 0.0 || existingIds (roll, ids).empty())
        return;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& n : store->copyNotes())
        {
            if (ids.count (n.id) == 0)
                continue;

            // Without a curve the note itself moves to the nearest semitone and keeps its start:
            // 60.25 gives 60, and 60.5 gives 61.
            if (n.pitchPoints.empty())
            {
                NoteEdits::moveNote (*store, n.id, juce::jlimit (0, 127, (int) std::lround (pitch)), n.start);
                continue;
            }

            editLiveNote (*store, n.id,
                          [pitch] (NoteData& live)
                          {
                              for (auto& p : live.pitchPoints)
                              {
                                  // The note's own pitch stays and each point gets the same
                                  // offset, which flattens the curve at the pasted pitch. Pasting
                                  // 60.25 on a note at 62 sets its points to -1.75.
                                  p.value = pitch - live.pitch;
                                  p.isAuto = false;
                              }

                              return true;
                          });
        }
    }

    finish (roll);
}

void RollNoteCommands::setPitch (PianoRollEditor& roll, const std::set<int>& ids, double pitch)
{
    auto* store = roll.getNoteSequence();

    // The finite test is needed as well as the sign test, because a NaN compares false with 0 and
    // would pass the latter.
    if (store == nullptr || ! std::isfinite (pitch) || pitch < 0.0 || existingIds (roll, ids).empty())
        return;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& n : store->copyNotes())
        {
            if (ids.count (n.id) == 0)
                continue;

            editLiveNote (*store, n.id,
                          [pitch] (NoteData& live)
                          {
                              if (! live.pitchPoints.empty())
                              {
                                  for (auto& p : live.pitchPoints)
                                  {
                                      // Points are offsets from the note's exactPitch(), so the
                                      // whole curve ends flat on the requested pitch while the
                                      // note keeps its own semitone.
                                      p.value = pitch - live.exactPitch();
                                      p.isAuto = false;
                                  }

                                  return true;
                              }

                              // Splits the pitch into a semitone and a remainder: 60.75 becomes
                              // pitch 61 with micro -0.25, and 60.5 becomes 61 with -0.5. The
                              // limits hold a request beyond 127 at 127.
                              const double rounded = std::round (pitch);
                              live.pitch = juce::jlimit (0, 127, (int) rounded);
                              live.micro = juce::jlimit (-0.5, 0.5, pitch - rounded);
                              return true;
                          });
        }
    }

    finish (roll);
}

namespace
{
/** True when the note's curve starts half a semitone or more off its pitch and the fold stays in 0..127. */
bool hasFoldablePitchOffset (const NoteData& n)
{
    if (n.pitchPoints.empty())
        return false;

    const double k = std::round (evalPitchCurve (n.pitchPoints, 0.0)); // halves away from zero, as the fold
    // The last two tests keep pitch + k within 0..127. A curve starting at 1.6 gives k = 2, which
    // fits a note at 125 but not one at 126. A start of 0.4 rounds to 0, so there is nothing to
    // fold.
    return k != 0.0 && k >= -n.pitch && k <= 127 - n.pitch;
}
} // namespace

void RollNoteCommands::alignNoteOn (PianoRollEditor& roll, const std::set<int>& ids)
{
    auto* store = roll.getNoteSequence();
    std::set<int> targets;

    // Filtering comes before the undo state, so a set without any foldable note leaves the history
    // alone. The dereference relies on existingIds returning only ids with a working note.
    for (const int id : existingIds (roll, ids))
        if (hasFoldablePitchOffset (*roll.getDocument().findWorkingNote (id)))
            targets.insert (id);

    if (store == nullptr || targets.empty())
        return;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            NoteEdits::foldPitchOffset (*store, id);
    }

    finish (roll);
}

namespace
{
/** The roll's store when the note exists and has a pitch LFO at lfoIndex, else nullptr. */
NoteSequence* storeWithPitchLfo (PianoRollEditor& roll, int noteId, int lfoIndex)
{
    // Checks note and index in one place, so the two LFO commands need a single null test before
    // they push an undo state.
    const auto* note = roll.getDocument().findWorkingNote (noteId);

    if (note == nullptr || lfoIndex < 0 || lfoIndex >= (int) note->lfos.size())
        return nullptr;

    return roll.getNoteSequence();
}
} // namespace

void RollNoteCommands::bakeLfo (PianoRollEditor& roll, int noteId, int lfoIndex)
{
    auto* store = storeWithPitchLfo (roll, noteId, lfoIndex);

    if (store == nullptr)
        return;

    store->pushUndoState();
    NoteEdits::bakePitchLfo (*store, noteId, lfoIndex);
    finish (roll);
}

void RollNoteCommands::deleteLfo (PianoRollEditor& roll, int noteId, int lfoIndex)
{
    auto* store = storeWithPitchLfo (roll, noteId, lfoIndex);

    if (store == nullptr)
        return;

    store->pushUndoState();
    NoteEdits::removePitchLfo (*store, noteId, lfoIndex);
    finish (roll);
}

// Replaces the chop by the notes it stands for, thins long curves on them and selects the results.
// It is all one undo step, and a note without a chop is left alone before that step is taken.
void RollNoteCommands::bakeChop (PianoRollEditor& roll, int noteId)
{
    auto* store = roll.getNoteSequence();
    const auto* note = roll.getDocument().findWorkingNote (noteId);

    if (store == nullptr || note == nullptr || ! note->hasChop)
        return;

    store->pushUndoState();
    std::set<int> produced;

    {
        const NoteSequence::ScopedBatch batch (*store);
        produced = NoteEdits::expandChop (*store, noteId);

        for (const int id : produced)
            editLiveNote (*store, id,
                          [] (NoteData& n)
                          {
                              const int count = (int) n.pitchPoints.size();

                              // Curves of up to 12 points stay as they are; false reports that the
                              // note was not changed.
                              if (count <= 12)
                                  return false;

                              CurvePointList thinned { n.pitchPoints.front() };

                              // Keeps ten points in all: the first, eight spread between, and the
                              // last. Of 20 points, indices 0, 2, 4, 6, 8, 10, 12, 14, 16 and 19
                              // remain. The limits 1 and count - 2 keep the inner picks from
                              // repeating an end point.
                              for (int i = 1; i <= 8; ++i)
                                  thinned.push_back (n.pitchPoints[(size_t) juce::jlimit (
                                      1, count - 2, (int) ((double) i / 9.0 * (count - 1)))]);

                              thinned.push_back (n.pitchPoints.back());
                              n.pitchPoints = std::move (thinned);
                              // The LFO calls come after the new points are stored, because they
                              // have to work on the thinned curve and not on the one it replaces.
                              n.reanchorLfos (0);
                              n.refitPitchLfos();
                              return true;
                          });
    }

    // When the chop yields no notes, the previous selection stays.
    if (! produced.empty())
    {
        roll.getSelection().setNoteIds (produced);
        roll.getSelection().setPrimaryId (*produced.begin());
    }

    finish (roll);
}

void RollNoteCommands::deleteChop (PianoRollEditor& roll, int noteId)
{
    auto* store = roll.getNoteSequence();

    if (store == nullptr || roll.getDocument().findWorkingNote (noteId) == nullptr)
        return;

    store->pushUndoState();
    editLiveNote (*store, noteId,
                  [] (NoteData& n)
                  {
                      n.hasChop = false;
                      // The settings are reset along with the flag, so no old chop values linger
                      // on a note marked as having none.
                      n.chop = NoteChop();
                      return true;
                  });
    finish (roll);
}

void RollNoteCommands::toggleFollow (PianoRollEditor& roll, int noteId)
{
    auto& follow = roll.getFollow();

    // Mode 3 is paired with a note id and mode 0 with -1. Calling this for the followed note turns
    // following off; calling it for another note switches to that one.
    if (follow.getMode() == 3 && follow.getNoteId() == noteId)
    {
        follow.setMode (0);
        follow.setNoteId (-1);
    }
    else
    {
        follow.setMode (3);
        follow.setNoteId (noteId);
    }

    roll.repaint();
}

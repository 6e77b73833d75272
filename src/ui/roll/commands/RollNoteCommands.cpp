/*
 * Runs the roll's note commands against the note store, reading notes mostly from the document's
 * working copy. A typical edit narrows the given ids to notes that still exist, pushes one undo
 * state, changes the store inside a ScopedBatch, then syncs the working copy and repaints. Checks
 * come before the push so that a command without a target adds no undo step. Copy and cut pass
 * notes to the clipboard through the selection, while copying a pitch and following a note leave
 * the store alone.
 */
#include "ui/roll/commands/RollNoteCommands.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteLinks.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollFollow.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
void finish (const RollContext& ctx)
{
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// Hands the ids over in ascending order, at most 64 per call: 150 ids go out as 64, 64 and 22.
void spawnPops (const RollContext& ctx, const std::set<int>& ids)
{
    std::vector<int> list (ids.begin(), ids.end());

    for (size_t i = 0; i < list.size(); i += 64)
        ctx.services.spawnDeletePops (
            { list.begin() + (std::ptrdiff_t) i, list.begin() + (std::ptrdiff_t) std::min (list.size(), i + 64) });
}

/** The note's look back to the roll's design: no colours, stops, width or expression colouring of its own. */
void resetNoteDesign (NoteData& n)
{
    // A fresh NoteData supplies the default values, so a default changed in the struct carries
    // over here. Opacity and ghosting are not part of this reset and stay as they are.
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

// wants sees the working copy, edit gets the live note in the store. The result counts the ids
// that wants accepted, whatever edit returned, so an accepted id listed twice is edited and
// counted twice. Repainting is left to the caller.
int RollNoteCommands::editEachNote (const RollContext& ctx, const std::vector<int>& ids,
                                    const std::function<bool (const NoteData&)>& wants,
                                    const std::function<bool (NoteData&)>& edit)
{
    auto* store = ctx.document.getStore();
    int n = 0;

    if (store != nullptr)
    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : ids)
        {
            const auto* note = ctx.document.findWorkingNote (id);

            if (note == nullptr || ! wants (*note))
                continue;

            // Whether anything will be edited is known only inside the loop, so the undo state is
            // pushed just before the first edit. With ids 4, 5 and 6 and only 5 and 6 wanted, it
            // is pushed once, at 5.
            if (n == 0)
                store->pushUndoState();

            editLiveNote (*store, id, edit);
            ++n;
        }
    }

    ctx.document.syncNotesFromStore();
    return n;
}

// Keeps the ids found in both the working copy and the store. Callers depend on this when they
// dereference findWorkingNote without a null test. A missing store gives an empty set.
std::set<int> RollNoteCommands::existingIds (const RollContext& ctx, const std::set<int>& ids)
{
    std::set<int> out;
    const auto* store = ctx.document.getStore();

    for (const int id : ids)
        if (ctx.document.findWorkingNote (id) != nullptr && store != nullptr && NoteEdits::hasNote (*store, id))
            out.insert (id);

    return out;
}

void RollNoteCommands::deleteNotes (const RollContext& ctx, const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // Attached notes are added before the filter, so they are deleted along with the notes they
    // belong to.
    const auto targets = existingIds (ctx, NoteEdits::withAttachedNotes (*store, ids));

    if (targets.empty())
        return;

    store->pushUndoState();
    spawnPops (ctx, targets);

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            store->removeNoteById (id);
    }

    // The whole selection goes, including notes that were not deleted.
    ctx.selection.clearNotes();
    ctx.selection.clearPrimary();
    finish (ctx);
}

void RollNoteCommands::toggleGhost (const RollContext& ctx, const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();
    const auto targets = existingIds (ctx, ids);

    if (store == nullptr || targets.empty())
        return;

    // One ghosted note is enough to turn ghosting off for all. With one of three ghosted, the
    // first call clears it on all three and the next call ghosts all three.
    bool anyGhost = false;

    for (const int id : targets)
        anyGhost = anyGhost || ctx.document.findWorkingNote (id)->ghosted;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            NoteEdits::setNoteGhosted (*store, id, ! anyGhost);
    }

    finish (ctx);
}

void RollNoteCommands::setChannel (const RollContext& ctx, const std::set<int>& ids, int channel, bool countInMessage)
{
    auto* store = ctx.document.getStore();
    const auto targets = existingIds (ctx, ids);

    if (store == nullptr || targets.empty())
        return;

    // Clamped first, so that the store, the remembered channel and the message agree: 20 becomes
    // 15 and -1 becomes 0, the automatic channel, for which no message appears.
    channel = juce::jlimit (0, 15, channel);
    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            NoteEdits::setNoteChannel (*store, id, channel);
    }

    ctx.menus.lastMenuChannel = channel;
    ctx.menus.lastMenuChannelStore = store;
    ctx.document.syncNotesFromStore();

    // The processor's own-channel flags are not reachable from the roll yet: with a processor the explanation is
    // always shown for a fixed channel
    if (channel > 0 && ctx.rollHost != nullptr)
        ctx.services.showStatusMessage (
            "Channel " + juce::String (channel)
                + (countInMessage ? " set on " + juce::String ((int) targets.size()) + " notes" : juce::String (" set"))
                + "  -  it plays once Channels is Fixed + rotate (click the MPE pill: MIDI Settings)",
            5000);

    ctx.services.repaintCanvas();
}

void RollNoteCommands::setOpacity (const RollContext& ctx, const std::set<int>& ids, float level)
{
    level = juce::jlimit (0.0f, 1.0f, level);
    editEachNote (ctx, { ids.begin(), ids.end() }, everyNote,
                  [level] (NoteData& n)
                  {
                      n.opacity = level;
                      return true;
                  });
    ctx.services.repaintCanvas();
}

void RollNoteCommands::useDefaultDesign (const RollContext& ctx, const std::set<int>& ids)
{
    editEachNote (ctx, { ids.begin(), ids.end() }, everyNote,
                  [] (NoteData& n)
                  {
                      resetNoteDesign (n);
                      return true;
                  });
    ctx.services.repaintCanvas();
}

std::vector<int> RollNoteCommands::insertNotes (const RollContext& ctx, const std::vector<NoteData>& notes)
{
    auto* store = ctx.document.getStore();
    std::vector<int> added;

    if (store == nullptr || notes.empty())
        return added;

    store->pushUndoState();
    NoteRemapContext context;
    context.store = store;

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& note : notes)
        {
            NoteData copy = note;
            remapNoteLinkIds (context, copy);

            // Only an id above 0 counts as added; others are left out, so the result can be
            // shorter than notes and its indices need not match.
            if (const int id = store->addNote (copy); id > 0)
                added.push_back (id);
        }
    }

    finish (ctx);
    return added;
}

//==============================================================================
namespace
{
/** Makes the notes that exist, with the notes attached to them, the selection; false when none exists. */
bool selectForClipboard (const RollContext& ctx, const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return false;

    const auto targets = RollNoteCommands::existingIds (ctx, NoteEdits::withAttachedNotes (*store, ids));

    if (targets.empty())
        return false;

    auto& selection = ctx.selection;
    selection.setNoteIds (targets);

    // A primary note that is among the targets stays; otherwise the lowest target id takes over,
    // so the primary is part of the selection.
    if (! selection.hasPrimary() || targets.count (selection.getPrimaryId()) == 0)
        selection.setPrimaryId (*targets.begin());

    return true;
}
} // namespace

void RollNoteCommands::copyNotes (const RollContext& ctx, RollClipboard& clipboard, const std::set<int>& ids)
{
    if (selectForClipboard (ctx, ids))
        clipboard.copy();
}

void RollNoteCommands::cutNotes (const RollContext& ctx, RollClipboard& clipboard, const std::set<int>& ids)
{
    if (selectForClipboard (ctx, ids))
        clipboard.cut();
}

// Sets the copies directly behind the span of the originals. With linked, each copy shares a stack
// group with its original; otherwise it belongs to none.
void RollNoteCommands::duplicateNotes (const RollContext& ctx, const std::set<int>& ids, bool linked)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    const auto targets = existingIds (ctx, NoteEdits::withAttachedNotes (*store, ids));
    // Starts as an inverted range, so that with no matching note hi stays below lo and the test
    // below returns before an undo state is pushed.
    double lo = 1.0e18, hi = -1.0e18;

    for (const auto& n : ctx.document.notes)
        if (targets.count (n.id) != 0)
        {
            lo = std::min (lo, n.start);
            hi = std::max (hi, n.start + n.length);
        }

    if (targets.empty() || hi <= lo)
        return;

    // The same offset moves each copy, which keeps the spacing: notes at 2 to 3 and 5 to 6 give 6
    // - 2 = 4, so the copies start at 6 and 9.
    const double offset = hi - lo;
    store->pushUndoState();

    NoteRemapContext context;
    context.store = store;
    context.inPlace = true;
    std::set<int> added;

    {
        const NoteSequence::ScopedBatch batch (*store);

        // Loops over a copy of the list, so it stays valid even if a store edit reaches
        // document.notes.
        for (const auto& n : std::vector<NoteData> (ctx.document.notes))
        {
            if (targets.count (n.id) == 0)
                continue;

            NoteData copy = n;
            remapNoteLinkIds (context, copy);
            copy.start = std::max (0.0, copy.start + offset);
            copy.stackGroup = 0;

            if (linked)
            {
                int group = n.stackGroup;

                // An original without a group gets a new one, written to the live note as well,
                // because n is only a snapshot; a note already in group 7 passes 7 on to its copy.
                if (group <= 0)
                {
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

            if (const int id = store->addNote (copy); id > 0)
                added.insert (id);
        }
    }

    ctx.document.syncNotesFromStore();
    // The copies become the selection, so duplicating the selection again continues after them. If
    // none was added, the selection is empty and the primary id is -1.
    ctx.selection.setNoteIds (added);
    ctx.selection.setPrimaryId (added.empty() ? -1 : *added.begin());
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollNoteCommands::copyPitch (const RollContext& ctx, int noteId)
{
    // The pitch the note starts on, its fine offset and its curve's first point included
    if (const auto* n = ctx.document.findWorkingNote (noteId))
        ctx.menus.copiedPitch = n->exactPitch() + (n->pitchPoints.empty() ? 0.0 : n->pitchPoints.front().value);
}

void RollNoteCommands::pastePitch (const RollContext& ctx, const std::set<int>& ids)
{
    const double pitch = ctx.menus.copiedPitch;
    auto* store = ctx.document.getStore();

    if (store == nullptr || pitch < 0.0 || existingIds (ctx, ids).empty())
        return;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& n : store->copyNotes())
        {
            if (ids.count (n.id) == 0)
                continue;

            // A note without a curve takes the nearest key and the cents beyond it as its fine offset
            if (n.pitchPoints.empty())
            {
                // Splits the pitch into key and rest: 60.3 gives key 60 and 0.3, 60.7 gives key 61
                // and -0.3. Above the key range the rest is clamped too, so 130 ends as key 127
                // and 0.5.
                const int key = juce::jlimit (0, 127, (int) std::lround (pitch));
                NoteEdits::moveNote (*store, n.id, key, n.start);
                NoteEdits::setNoteMicro (*store, n.id, juce::jlimit (-0.5, 0.5, pitch - (double) key));
                continue;
            }

            // The curve's values lie over the note's pitch and fine offset
            editLiveNote (*store, n.id,
                          [pitch] (NoteData& live)
                          {
                              // All points get one value, which flattens the curve at the copied
                              // pitch while the note keeps its key: 62.5 over an exactPitch of 60
                              // puts 2.5 on each point.
                              for (auto& p : live.pitchPoints)
                              {
                                  p.value = pitch - live.exactPitch();
                                  p.setAuto (false);
                              }

                              return true;
                          });
        }
    }

    finish (ctx);
}

namespace
{
/** True when the note's curve starts half a semitone or more off its pitch and the fold stays in 0..127. */
bool hasFoldablePitchOffset (const NoteData& n)
{
    if (n.pitchPoints.empty())
        return false;

    const double k = std::round (evalPitchCurve (n.pitchPoints, 0.0)); // halves away from zero, as the fold
    // Pitch plus k has to stay a valid key: pitch 126 with k = 2 fails, as 2 is above 127 - 126 =
    // 1, while k = 1 passes.
    return k != 0.0 && k >= -n.pitch && k <= 127 - n.pitch;
}
} // namespace

void RollNoteCommands::alignNoteOn (const RollContext& ctx, const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();
    std::set<int> targets;

    // Filters before the undo push, so notes with nothing to fold add no undo step. existingIds
    // guarantees that the dereferenced note is there.
    for (const int id : existingIds (ctx, ids))
        if (hasFoldablePitchOffset (*ctx.document.findWorkingNote (id)))
            targets.insert (id);

    if (store == nullptr || targets.empty())
        return;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : targets)
            NoteEdits::foldPitchOffset (*store, id);
    }

    finish (ctx);
}

namespace
{
/** The roll's store when the note exists and has a pitch LFO at lfoIndex, else nullptr. */
NoteSequence* storeWithPitchLfo (const RollContext& ctx, int noteId, int lfoIndex)
{
    // The index is checked against the working copy's lfos, so lfoIndex must count in that list.
    // The store returned can itself be null, and the callers' one null test covers both cases.
    const auto* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr || lfoIndex < 0 || lfoIndex >= (int) note->lfos.size())
        return nullptr;

    return ctx.document.getStore();
}
} // namespace

void RollNoteCommands::bakeLfo (const RollContext& ctx, int noteId, int lfoIndex)
{
    auto* store = storeWithPitchLfo (ctx, noteId, lfoIndex);

    if (store == nullptr)
        return;

    store->pushUndoState();
    NoteEdits::bakePitchLfo (*store, noteId, lfoIndex);
    finish (ctx);
}

void RollNoteCommands::deleteLfo (const RollContext& ctx, int noteId, int lfoIndex)
{
    auto* store = storeWithPitchLfo (ctx, noteId, lfoIndex);

    if (store == nullptr)
        return;

    store->pushUndoState();
    NoteEdits::removePitchLfo (*store, noteId, lfoIndex);
    finish (ctx);
}

void RollNoteCommands::bakeChop (const RollContext& ctx, int noteId)
{
    auto* store = ctx.document.getStore();
    const auto* note = ctx.document.findWorkingNote (noteId);

    if (store == nullptr || note == nullptr || ! note->hasChop)
        return;

    store->pushUndoState();
    std::set<int> produced;

    {
        const NoteSequence::ScopedBatch batch (*store);
        // expandChop returns the ids of the notes it made. They are thinned after the same undo
        // push, so one undo state covers expansion and thinning.
        produced = NoteEdits::expandChop (*store, noteId);

        for (const int id : produced)
            editLiveNote (*store, id,
                          [] (NoteData& n)
                          {
                              const int count = (int) n.pitchPoints.size();

                              // Curves of up to 12 points stay as they are; longer ones are
                              // reduced to 10: the first, eight inner points and the last.
                              if (count <= 12)
                                  return false;

                              CurvePointList thinned { n.pitchPoints.front() };

                              // Picks inner points at ninths of the index range. With count 20 the
                              // indices are 2, 4, 6, 8, 10, 12, 14 and 16, between 0 and 19. As
                              // count is at least 13 here, the steps are longer than one index and
                              // no point is taken twice.
                              for (int i = 1; i <= 8; ++i)
                                  thinned.push_back (n.pitchPoints[(size_t) juce::jlimit (
                                      1, count - 2, (int) ((double) i / 9.0 * (count - 1)))]);

                              thinned.push_back (n.pitchPoints.back());
                              n.pitchPoints = std::move (thinned);
                              n.reanchorLfos (0);
                              n.refitPitchLfos();
                              return true;
                          });
    }

    if (! produced.empty())
    {
        ctx.selection.setNoteIds (produced);
        ctx.selection.setPrimaryId (*produced.begin());
    }

    finish (ctx);
}

void RollNoteCommands::deleteChop (const RollContext& ctx, int noteId)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || ctx.document.findWorkingNote (noteId) == nullptr)
        return;

    store->pushUndoState();
    editLiveNote (*store, noteId,
                  [] (NoteData& n)
                  {
                      n.hasChop = false;
                      n.chop = NoteChop();
                      return true;
                  });
    finish (ctx);
}

void RollNoteCommands::toggleFollow (const RollContext& ctx, RollFollow& follow, int noteId)
{
    // Only mode 3 on this same note switches off; in mode 3 on note 5, a call with 8 moves on to
    // 8. The mode and the note id are set as a pair, so that -1 goes with mode 0.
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

    ctx.services.repaintCanvas();
}

} // namespace velmora::ui

#include "PianoRollEditor.h"

#include "model/NoteLinks.h"

#include <algorithm>
#include <cmath>

//==============================================================================
void PianoRollEditor::armBlockMove (int pressedId, float x, float y, bool duplicate)
{
    auto& block = gesture.blockMove();
    block = {};

    if (noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    syncNotesFromStore();

    // The press takes the gesture's one undo step; a block move that ends where it started gives it back
    noteStore->pushUndoState();
    block.undoTaken = true;
    block.undoVersion = noteStore->getVersion();
    block.undoSerial = noteStore->newestUndoSerial();

    block.active = true;
    block.pressX = x;
    block.pressY = y;
    block.pressBeat = viewport.xToBeat (x);
    block.pressNote = viewport.yToNoteNumber (y);
    block.pressPitch = viewport.yToPitch (y);
    block.duplicatePending = duplicate;

    for (const auto& n : notes)
        if (selection.containsNote (n.id))
        {
            block.origins[n.id] = { n.pitch, n.start };
            block.micros[n.id] = n.micro;
        }

    juce::ignoreUnused (pressedId);
}

bool PianoRollEditor::releaseBlockMove (int releaseDistance)
{
    auto& block = gesture.blockMove();

    if (! block.active)
        return false;

    if (releaseDistance > 6)
        notifyTutorialAction (block.duplicated ? "dup" : "move");

    // A block move that changed nothing, or came back to where it started, leaves no undo step behind
    if (block.undoTaken && noteStore != nullptr && noteStore->newestUndoSerial() == block.undoSerial
        && (noteStore->getVersion() == block.undoVersion || blockLeftNotesAsTheyWere()))
        noteStore->revertToLastUndoState();

    gesture.endBlockMove();
    setDragMode (RollGesture::DragMode::none);
    syncNotesFromStore();
    restoreToolCursor();
    repaint();
    return true;
}

bool PianoRollEditor::blockLeftNotesAsTheyWere() const
{
    const auto& block = gesture.blockMove();

    if (block.duplicated)
        return false;

    for (const auto& [id, origin] : block.origins)
    {
        const auto now = noteStore->findNote (id);

        if (! now.has_value() || now->pitch != origin.first || now->start != origin.second)
            return false;

        if (const auto micro = block.micros.find (id); micro != block.micros.end() && now->micro != micro->second)
            return false;
    }

    return true;
}

//==============================================================================
void PianoRollEditor::duplicateBlockForDrag()
{
    auto& block = gesture.blockMove();
    block.duplicatePending = false;

    if (noteStore == nullptr)
        return;

    const auto sources = noteStore->withAttachedNotes (selection.getNoteIds());

    // The press's undo step covers the copies too, unless something else took one since
    if (noteStore->newestUndoSerial() != block.undoSerial)
        noteStore->pushUndoState();

    for (const auto& [oldId, newId] : addInPlaceCopies (*noteStore, sources))
        block.copyIds[oldId] = newId;

    // The copies are what moves from now on, from where their originals were at the press
    std::map<int, std::pair<int, double>> origins;
    std::map<int, double> micros;

    for (const auto& [oldId, newId] : block.copyIds)
    {
        if (const auto o = block.origins.find (oldId); o != block.origins.end())
        {
            origins[newId] = o->second;
            micros[newId] = block.micros[oldId];
        }
        else if (const auto copy = noteStore->findNote (newId))
        {
            origins[newId] = { copy->pitch, copy->start };
            micros[newId] = copy->micro;
        }
    }

    block.origins = std::move (origins);
    block.micros = std::move (micros);
    block.duplicated = true;

    selection.clearNotes();

    for (const auto& entry : block.copyIds)
        selection.selectNote (entry.second);

    if (! block.copyIds.empty())
        selection.setPrimaryId (block.copyIds.begin()->second);

    syncNotesFromStore();

    // Lane points that follow the notes are captured afresh under the copies once the expression panel's lanes
    // follow notes here
}

void PianoRollEditor::dragBlockMove (const juce::MouseEvent& e)
{
    auto& block = gesture.blockMove();
    const float x = e.position.x, y = e.position.y;

    if (noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // Shift at the press: the selection is copied once the pointer is 5 px away, and the copies move
    if (block.duplicatePending && ! block.duplicated)
    {
        if (juce::Point<float> (x, y).getDistanceFrom ({ block.pressX, block.pressY }) < 5.0f)
            return;

        duplicateBlockForDrag();
    }

    double beatDelta = viewport.xToBeat (x) - block.pressBeat;

    if (! e.mods.isAltDown())
        beatDelta = snapBeatToGrid (beatDelta);

    if (! std::isfinite (beatDelta))
        return;

    const bool edo = usesEdoGrid();
    const double step = getEdoStepSemitones();
    int semitones = 0, steps = 0;

    if (edo)
    {
        // The whole block stops where its highest or lowest note would leave the MIDI range
        double highest = -1.0e9, lowest = 1.0e9;

        for (const auto& [id, origin] : block.origins)
        {
            const double exact = origin.first + block.micros[id];
            highest = std::max (highest, exact);
            lowest = std::min (lowest, exact);
        }

        const double raw = std::round ((viewport.yToPitch (y) - block.pressPitch) / step);

        if (! std::isfinite (raw) || block.origins.empty())
            return;

        const int up = (int) std::floor ((127.0 - highest) / step + 1.0e-9);
        const int down = (int) std::ceil ((0.0 - lowest) / step - 1.0e-9);
        steps = (int) std::clamp (raw, (double) std::min (down, 0), (double) std::max (up, 0));
    }
    else
    {
        semitones = viewport.yToNoteNumber (y) - block.pressNote;
    }

    struct Target
    {
        int id, pitch;
        double start, micro;
    };

    std::vector<Target> targets;
    targets.reserve (block.origins.size());
    bool changed = false;

    for (const auto& [id, origin] : block.origins)
    {
        Target t { id, std::clamp (origin.first + semitones, 0, 127), std::max (0.0, origin.second + beatDelta),
                   block.micros[id] };

        if (edo)
        {
            NoteData initial;
            initial.pitch = origin.first;
            initial.micro = t.micro;
            const auto transposed = edoTransposedPitch (initial, steps);
            t.pitch = std::clamp (transposed.first, 0, 127);
            t.micro = transposed.second;
        }

        if (const auto* n = findWorkingNote (id))
            changed = changed || n->pitch != t.pitch || std::abs (n->start - t.start) > 1.0e-12
                      || (edo && std::abs (n->micro - t.micro) > 1.0e-12);

        targets.push_back (t);
    }

    // One change per event, and none while the block stays where it is
    if (changed)
    {
        const NoteSequence::ScopedBatch batch (*noteStore);

        for (const auto& t : targets)
            if (noteStore->moveNote (t.id, t.pitch, t.start) && edo)
                noteStore->setNoteMicro (t.id, t.micro);
    }

    // Re-snapping to a loaded tuning and lane points that follow the notes join here once the tuning snap and
    // the expression panel's lanes reach the roll

    syncNotesFromStore();

    // A lone selected note that sounds follows its new pitch
    if (selection.noteCount() == 1 && auditionNote >= 0)
        if (const auto* primary = findWorkingNote (selection.getPrimaryId()))
            followPreviewPitch (
                primary->pitch + (primary->pitchPoints.empty() ? 0.0 : std::round (primary->pitchPoints.front().value)),
                primary->velocity);

    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    finishDragWithAutoScroll (x, y, false);
}

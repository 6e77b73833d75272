#include "ui/roll/PianoRollEditor.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/TimeSignature.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollGridMenu.h"

#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double sameSpot = 0.000001;

const char* speedLockName (int value)
{
    switch (value)
    {
        case 1:
            return "END - the wave arrives cleanly at the end";
        case 2:
            return "BOTH - the cycle count is kept (clean at both ends with a whole count)";
        default:
            return "START - the wave leaves the start cleanly";
    }
}
} // namespace

//==============================================================================
void PianoRollEditor::toggleGhostAt (int noteId)
{
    auto& sweep = gesture.ghostSweep();

    const NoteData* note = document.findWorkingNote (noteId);

    if (note == nullptr || document.getStore() == nullptr)
        return;

    // The note and every note lying exactly on top of it
    std::vector<int> ids;
    bool anyVisible = false;

    for (const auto& n : document.notes)
    {
        if (std::abs (n.exactPitch() - note->exactPitch()) <= sameSpot && std::abs (n.start - note->start) <= sameSpot
            && std::abs (n.length - note->length) <= sameSpot)
        {
            ids.push_back (n.id);
            anyVisible = anyVisible || ! n.ghosted;
        }
    }

    if (! sweep.decided)
    {
        sweep.value = anyVisible;
        sweep.decided = true;
    }

    for (const int id : ids)
        if (sweep.done.insert (id).second)
            NoteEdits::setNoteGhosted (*document.getStore(), id, sweep.value);
}

void PianoRollEditor::toggleLfoSpeedLock (int endSwitch)
{
    if (lfoEdit.getNoteId() < 0 || document.getStore() == nullptr)
        return;

    const auto note = NoteEdits::findNote (*document.getStore(), lfoEdit.getNoteId());

    if (! note || lfoEdit.getIndex() < 0 || lfoEdit.getIndex() >= (int) note->lfos.size())
        return;

    const int current = juce::jlimit (0, 2, std::max (0, note->lfos[(size_t) lfoEdit.getIndex()].speedAnchor));
    bool start = current == 0 || current == 2;
    bool end = current == 1 || current == 2;

    if (endSwitch == 0)
    {
        start = ! start;
        if (! start && ! end)
            end = true;
    }
    else
    {
        end = ! end;
        if (! start && ! end)
            start = true;
    }

    const int next = (start && end) ? 2 : (end ? 1 : 0);

    if (next == current)
        return;

    document.getStore()->pushUndoState();

    {
        NoteSequence::ScopedLock lock (document.getStore()->getMutex());

        if (auto* live = document.getStore()->findNoteLocked (lfoEdit.getNoteId());
            live != nullptr && lfoEdit.getIndex() < (int) live->lfos.size())
        {
            live->lfos[(size_t) lfoEdit.getIndex()].speedAnchor = next;
            document.getStore()->publish();
        }
    }

    syncNotesFromStore();
    NoteEdits::updateStackGroup (*document.getStore(), lfoEdit.getNoteId());
    gesture.hintText() = juce::String ("Speed lock: ") + speedLockName (next);
    repaint();
}

bool PianoRollEditor::runTimeSignatureCommand (int commandId)
{
    if (commandId == 700)
    {
        if (rollHost != nullptr)
        {
            const bool nowOn = rollHost->toggleTimeSignatureFollowsHost();
            const int packed = rollHost->getHostTimeSignaturePacked();

            if (nowOn && packed != 0)
            {
                const auto sig = unpackTimeSignature (packed);
                snapping.setTimeSignature (sig.numerator, sig.denominator);
            }
        }

        repaint();
        return true;
    }

    if (commandId < 701 || commandId > 712)
        return false;

    const auto meter = gridmenu::meters[commandId - 701];
    snapping.setTimeSignature (meter.numerator, meter.denominator);
    return true;
}

void PianoRollEditor::cycleTool (int step)
{
    constexpr int toolCount = numCycledRollTools;
    const int tool = toStoredToolValue (toolState.currentTool);
    const int position = (tool >= 0 && tool < toolCount) ? tool : 0;
    int next = position + step;

    if (next < 0)
        next = toolCount - 1;
    else if (next >= toolCount)
        next = 0;

    toolState.currentTool = rollToolFromStoredValue (next);
}

} // namespace velmora::ui

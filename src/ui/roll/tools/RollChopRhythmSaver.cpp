/*
 * Turns the timing of the selected notes into a rhythm file through one or two cards laid over the
 * canvas. The notes become spans when the name is asked for, and those spans travel inside the
 * callbacks of the cards, so a later edit or a new selection does not alter what is saved. The
 * answer to the name card leads straight to the write, or first to the replace card when a file of
 * that name exists. Both paths end in writeChopRhythmFile, which reports success or failure
 * through the two public callbacks.
 */
#include "ui/roll/tools/RollChopRhythmSaver.h"

#include "engine/io/ChopRhythmLibrary.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/widgets/ConfirmDialog.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollChopRhythmSaver::RollChopRhythmSaver (const RollContext& context, juce::Component& canvasComponent)
    : ctx (context)
    , canvas (canvasComponent)
{
    showWarning = [] (const juce::String& title, const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message); };
}

// The cards leave the canvas as they are deleted; the weak references of their answers are cleared first.
RollChopRhythmSaver::~RollChopRhythmSaver() = default;

std::vector<ChopRhythm::Piece> RollChopRhythmSaver::selectionRhythmSpans (const std::vector<NoteData>& notes,
                                                                          const std::set<int>& selectedIds)
{
    std::vector<ChopRhythm::Piece> spans;

    // A NaN or infinite start or length is dropped here, since a single one would spoil the
    // minimum and the shift below for the whole selection.
    for (const auto& note : notes)
        if (selectedIds.count (note.id) > 0 && note.length > 0.0 && std::isfinite (note.start)
            && std::isfinite (note.length))
            spans.emplace_back (note.start, note.start + note.length);

    if (spans.empty())
        return spans;

    const auto earliest =
        std::min_element (spans.begin(), spans.end(), [] (const auto& a, const auto& b) { return a.first < b.first; })
            ->first;
    // Whole beats only, so the offset within the beat survives: spans 5.5 to 6 and 6.25 to 7 shift
    // by 5 and become 0.5 to 1 and 1.25 to 2. The small addition makes a start of 7.9999999 count
    // as beat 8; without it the rhythm would begin almost a whole beat late.
    const auto shift = std::floor (earliest + 1.0e-6);

    for (auto& [start, end] : spans)
    {
        start -= shift;
        end -= shift;
    }

    return spans;
}

void RollChopRhythmSaver::saveSelectionAsChopRhythm()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || ! ctx.selection.hasNotes())
        return;

    auto hits = selectionRhythmSpans (store->copyNotes(), ctx.selection.getNoteIds());

    if (hits.empty())
        return;

    releaseChildAsync (canvas, rhythmNameDialog);

    auto card = std::make_unique<ConfirmDialog> (
        "Save as Chop Rhythm",
        "Saves the selected notes' timing as a rhythm in the Chop dialog's Rhythm list. The loop length rounds up to "
        "the next bar.",
        "Save", false, "Cancel");
    card->addTextField ("My Rhythm", "Name");
    // The card may be answered after this object is gone, hence the weak reference. The callback
    // owns the hits.
    card->onResult = [safe = juce::WeakReference<RollChopRhythmSaver> (this), hits = std::move (hits)] (bool confirmed)
    {
        if (safe != nullptr)
            safe->finishSaveChopRhythm (confirmed, hits);
    };

    showCard (rhythmNameDialog, std::move (card));
}

void RollChopRhythmSaver::finishSaveChopRhythm (bool confirmed, const std::vector<ChopRhythm::Piece>& hits)
{
    // The text has to be read before the release on the next line, which gives up the card that
    // holds it.
    const auto typed = rhythmNameDialog != nullptr ? rhythmNameDialog->getText() : juce::String();
    releaseChildAsync (canvas, rhythmNameDialog);

    if (! confirmed)
        return;

    const auto name = cleanRhythmName (typed);

    if (name.isEmpty())
        return;

    const auto folder = getRhythmsFolder();
    // With no rhythms folder the file stays a default File, which skips the replace question and
    // ends in the warning of writeChopRhythmFile.
    const auto file = folder == juce::File() ? juce::File() : folder.getChildFile (name + ".mid");

    // Only a file of that name is replaced after asking; a folder in its place makes the write fail and say so.
    if (file == juce::File() || ! file.existsAsFile())
    {
        writeChopRhythmFile (file, hits);
        return;
    }

    releaseChildAsync (canvas, rhythmReplaceDialog);

    auto card = std::make_unique<ConfirmDialog> (
        "Replace Rhythm?", "A rhythm called \"" + name + "\" already exists. Replace it?", "Replace", true, "Cancel");
    // The file and hits are captured by value, because the hits passed in belong to the callback
    // of the name card, which is already on its way out.
    card->onResult = [safe = juce::WeakReference<RollChopRhythmSaver> (this), file, hits] (bool replace)
    {
        if (safe != nullptr)
            safe->confirmReplaceRhythm (replace, file, hits);
    };

    showCard (rhythmReplaceDialog, std::move (card));
}

void RollChopRhythmSaver::confirmReplaceRhythm (bool confirmed, const juce::File& file,
                                                const std::vector<ChopRhythm::Piece>& hits)
{
    releaseChildAsync (canvas, rhythmReplaceDialog);

    if (confirmed)
        writeChopRhythmFile (file, hits);
}

void RollChopRhythmSaver::writeChopRhythmFile (const juce::File& file, const std::vector<ChopRhythm::Piece>& hits)
{
    // An empty File does not reach the writer and is reported like a failed write.
    if (file != juce::File() && writeRhythmMidiFile (file, hits))
    {
        if (onRhythmWritten)
            onRhythmWritten();

        return;
    }

    if (showWarning)
        showWarning ("Save as Chop Rhythm", "Could not write " + file.getFullPathName());
}

void RollChopRhythmSaver::showCard (std::unique_ptr<ConfirmDialog>& slot, std::unique_ptr<ConfirmDialog> card)
{
    // The old card has to leave the slot before the assignment: overwriting the slot would delete
    // it at once, possibly while its own callback is still running.
    releaseChildAsync (canvas, slot);
    slot = std::move (card);
    canvas.addAndMakeVisible (*slot);
    slot->setBounds (canvas.getLocalBounds());
    slot->toFront (true);
}

} // namespace velmora::ui

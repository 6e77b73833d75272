/*
 * Changes the selected notes as a group, by flipping them or by stretching them between two
 * tempos. Each command takes copies from the store, lets the model functions compute the changed
 * notes, and passes both lists to commitChangedNotes, which compares them and writes the
 * differences. Time-Stretch first asks for its tempos in a modal prompt and reads the selection
 * only once the answer arrives.
 */
#include "ui/roll/tools/RollFlipTools.h"

#include "model/tools/FlipEngine.h"
#include "model/tools/TimeStretchEngine.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollFlipTools::RollFlipTools (const RollContext& context, RollToolLaunchers& launchers,
                              RollToolLauncherCanvas& canvasHooks, juce::Component& canvasComponent) noexcept
    : ctx (context)
    , toolLaunchers (launchers)
    , canvasSide (canvasHooks)
    , canvas (canvasComponent)
{
}

RollFlipTools::~RollFlipTools()
{
    // The prompt's answer would find no roll; it closes with the roll
    if (auto* prompt = timeStretchPrompt.getComponent())
        prompt->exitModalState (0);
}

// Gives an empty list when there is no store or no selected note, which the commands take as
// nothing to do.
std::vector<NoteData> RollFlipTools::selectedStoreNotes() const
{
    std::vector<NoteData> selected;
    const auto* store = ctx.document.getStore();

    if (store == nullptr || ! ctx.selection.hasNotes())
        return selected;

    for (auto& note : store->copyNotes())
        if (ctx.selection.containsNote (note.id))
            selected.push_back (std::move (note));

    return selected;
}

bool RollFlipTools::commitChangedNotes (const std::vector<NoteData>& originals, const std::vector<NoteData>& changed,
                                        const std::function<void()>& alsoInStep)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return false;

    bool anyChanged = false;

    {
        // One lock, one publish, and an undo step only when a note or a lane point really changed
        auto edit = store->edit();
        NoteSequence::NoteList replacements;

        // Notes are paired by position, not by id, so callers must pass both lists in the same
        // order. A note equal to its original is left out, so a flip or stretch that changes
        // nothing writes nothing.
        for (size_t i = 0; i < changed.size() && i < originals.size(); ++i)
            if (! (changed[i] == originals[i]))
                replacements.push_back (changed[i]);

        if (! replacements.empty())
            store->replaceNotesById (replacements);

        // Runs while the edit is still open, so lane points moved here share the undo step with
        // the notes. They also count as a change when no note differs.
        if (alsoInStep)
            alsoInStep();

        anyChanged = edit.hasChanges();
        edit.commit();
    }

    // Comes after the block, when the edit has ended, so that the working copy takes over the
    // finished notes.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return anyChanged;
}

//==============================================================================
void RollFlipTools::runFlip (bool horizontal)
{
    if (toolLaunchers.blockedByOpenTool ("Flip"))
        return;

    const auto originals = selectedStoreNotes();

    if (originals.empty())
        return;

    // The flip works in place, so a second copy is needed to keep the originals for the
    // comparison.
    auto flipped = originals;

    if (horizontal)
        ::velmora::model::flipNotesHorizontal (flipped);
    else
        ::velmora::model::flipNotesVertical (flipped);

    commitChangedNotes (originals, flipped);
}

void RollFlipTools::flipSelectionHorizontal() { runFlip (true); }

void RollFlipTools::flipSelectionVertical() { runFlip (false); }

//==============================================================================
void RollFlipTools::showTimeStretchDialog()
{
    if (! ctx.selection.hasNotes())
        return;

    if (auto* open = timeStretchPrompt.getComponent())
    {
        open->toFront (true);
        return;
    }

    // Two decimals, so a tempo of 120 shows as 120.00. Both fields start with the same text, which
    // makes the factor 1 until one of them is edited.
    const auto tempo = juce::String (tempoFollowedBy (ctx.rollHost), 2);
    auto prompt = std::make_shared<juce::AlertWindow> (
        "Time-Stretch Selection",
        "Match a take recorded at another tempo to this timeline. Stretches from the selection's start; factor = "
        "source / target.",
        juce::MessageBoxIconType::NoIcon, &canvas);
    prompt->addTextEditor ("src", tempo, "Selection's source BPM:");
    prompt->addTextEditor ("dst", tempo, "Target BPM (this project):");
    prompt->getTextEditor ("src")->setComponentID ("roll.stretch_source");
    prompt->getTextEditor ("dst")->setComponentID ("roll.stretch_target");
    prompt->addButton ("Stretch", 1);
    prompt->addButton ("Cancel", 0);
    // A safe pointer that does not own the prompt: it turns null once the prompt is deleted, so
    // the check above then allows a new one.
    timeStretchPrompt = prompt.get();

    // The callback owns the prompt: it goes when the answer has been read
    juce::WeakReference<RollFlipTools> self (this);
    // The final false keeps JUCE from deleting the prompt when it is dismissed. The shared pointer
    // in the callback already owns it, and a second deletion would crash.
    prompt->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [self, prompt] (int result)
                                 {
                                     if (auto* tools = self.get())
                                     {
                                         // The focus helper lets go of the prompt before the
                                         // answer is acted on and the prompt is deleted.
                                         tools->promptFocus.stop();
                                         tools->timeStretchResult (result, prompt->getTextEditorContents ("src"),
                                                                   prompt->getTextEditorContents ("dst"));
                                     }
                                 }),
                             false);

    if (auto* source = prompt->getTextEditor ("src"))
        source->selectAll();

    // Opened from a menu, the prompt shows while the menu closes, which then hands the focus back to the roll
    promptFocus.follow (prompt.get());
}

void RollFlipTools::timeStretchResult (int result, const juce::String& sourceText, const juce::String& targetText)
{
    // Cancel gives 0, and so does the destructor when it closes the prompt.
    if (result != 1)
        return;

    // A text without a leading number reads as 0, which no tempo range takes
    const double source = sourceText.trim().getDoubleValue();
    // Text after the number is ignored, so "90 bpm" reads as 90.
    const double target = targetText.trim().getDoubleValue();

    if (! ::velmora::model::isStretchTempoPair (source, target))
        return;

    // The selection is read now and not when the prompt opened, so it may have become empty in the
    // meantime.
    const auto originals = selectedStoreNotes();

    if (originals.empty())
        return;

    // From 90 to 120 BPM the factor is 90 / 120 = 0.75, so a note 4 beats after the selection's
    // start moves to 3 beats after it, and a length of 2 becomes 1.5.
    const auto stretched = ::velmora::model::stretchNotesInTime (originals, source, target);
    // A negative id means that no lane follows the notes, and the step below then moves no points.
    const int laneId = canvasSide.launcherLaneFollowingNotes();
    auto* store = ctx.document.getStore();

    // With "Lock to notes" on, each point of the shown lane under a note moves once, with the first note holding it
    commitChangedNotes (originals, stretched.notes,
                        [&]
                        {
                            if (laneId >= 0 && store != nullptr)
                                store->getCCLanes().moveLanePointsWithSpans (laneId, stretched.laneMoves);
                        });
}

} // namespace velmora::ui

#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/ChopRhythmFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;
struct RollContext;

/**
    "Save as Chop Rhythm" of the roll's note and selection menus: the selected notes' timing becomes a rhythm file
    in the user's Rhythms folder, which the Chop window's RHYTHM mode lists beside the built-in rhythms.

    It asks for a name in a card laid over the roll (the slot rhythmNameDialog), asks again before it replaces a
    rhythm of that name (the slot rhythmReplaceDialog), and writes the file (writeRhythmMidiFile: a temporary file
    that then takes the target's place). No note changes and no undo step is taken. Each slot holds at most one
    card, a child of the canvas owned here; a new card replaces the one still held, and a card is deleted on the
    message loop after its answer. The answers are acted on only while this part exists. Message thread only.
*/
class RollChopRhythmSaver
{
public:
    /** Reads the context's store and selection; opens its cards as children of the canvas component. */
    RollChopRhythmSaver (const RollContext& context, juce::Component& canvasComponent);
    ~RollChopRhythmSaver();

    /** Asks for the name of a rhythm made of the selected notes; nothing when no selected note has a length. */
    void saveSelectionAsChopRhythm();

    /** The rhythm spans of the selected notes of positive length, (start, start + length) in store order, all
        shifted back by the whole beats before the earliest start (floor (start + 1e-6)), so the rhythm begins in
        its first beat.
    */
    static std::vector<ChopRhythm::Piece> selectionRhythmSpans (const std::vector<NoteData>& notes,
                                                                const std::set<int>& selectedIds);

    /** The name card's answer: reads and closes the card; with Save and a name that is still something once made a
        legal file name, writes at once when no file of that name is in the Rhythms folder, else asks whether to
        replace it.
    */
    void finishSaveChopRhythm (bool confirmed, const std::vector<ChopRhythm::Piece>& hits);

    /** The "Replace Rhythm?" card's answer: closes the card; Replace writes the file. */
    void confirmReplaceRhythm (bool confirmed, const juce::File& file, const std::vector<ChopRhythm::Piece>& hits);

    /** Writes the hits to the file; then onRhythmWritten, or on failure showWarning with "Save as Chop Rhythm"
        and "Could not write <full path>".
    */
    void writeChopRhythmFile (const juce::File& file, const std::vector<ChopRhythm::Piece>& hits);

    /** The cards while they are open (null otherwise). */
    ConfirmDialog* getRhythmNameDialog() const noexcept { return rhythmNameDialog.get(); }
    ConfirmDialog* getRhythmReplaceDialog() const noexcept { return rhythmReplaceDialog.get(); }

    /** Called after a rhythm file was written: the open Chop window reads its Rhythms folder again. */
    std::function<void()> onRhythmWritten;

    /** Reports a failed write; by default an asynchronous warning box with the default button. */
    std::function<void (const juce::String& title, const juce::String& message)> showWarning;

private:
    /** Shows a card over the whole canvas, kept in the slot (replacing its card); the card takes the keyboard focus
        itself (ConfirmDialog).
    */
    void showCard (std::unique_ptr<ConfirmDialog>& slot, std::unique_ptr<ConfirmDialog> card);

    const RollContext& ctx;
    juce::Component& canvas;

    std::unique_ptr<ConfirmDialog> rhythmNameDialog;
    std::unique_ptr<ConfirmDialog> rhythmReplaceDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollChopRhythmSaver)
    JUCE_DECLARE_NON_COPYABLE (RollChopRhythmSaver)
};

} // namespace velmora::ui

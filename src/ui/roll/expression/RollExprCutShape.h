#pragma once

#include "ui/roll/canvas/RollContext.h"

#include "model/notes/types/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ExprCutChip;

/**
    What becomes of an Expression shape when the Cut tool splits its notes: the pieces of a shape spread over each
    note keep only their part of it ("Split") or each show the whole shape ("Whole each"). The choice is made on
    the SHAPE chip the roll shows after the cut; the last choice is remembered for the process and applied at once
    to the next cut. The cut's own undo step covers the choice. Message thread only.
*/
class RollExprCutShape
{
public:
    /** Edits the context's document; the chip is a child of surface (both must outlive it). */
    RollExprCutShape (const RollContext& context, juce::Component& surface) noexcept;
    ~RollExprCutShape();

    /** After a cut: pieces are the id pairs of the split notes, cutPoint where the cut was made (roll
        coordinates). Shows the chip when a piece carries a spread-per-note shape showing only part of itself,
        and applies the remembered choice; otherwise removes a chip still shown.
    */
    void showExprCutChip (const std::vector<std::pair<int, int>>& pieces, juce::Point<float> cutPoint);

    /** Gives each piece its part of the shape (split) or the whole shape, from the layers right after the cut. */
    void applyCutShapeChoice (bool split);

    /** Removes the chip later on the message loop (the chip may be inside its own callback). */
    void dismissExprCutChip();

    ExprCutChip* getChip() const noexcept { return exprCutChip.get(); }
    const std::vector<NoteData>& getCutNotes() const noexcept { return exprCutNotes; }

    /** The choice remembered for the process (false "Whole each" until the first choice). */
    static bool getLastChoice() noexcept;
    static void setLastChoice (bool split) noexcept;

private:
    const RollContext ctx;
    juce::Component& surface;
    std::unique_ptr<ExprCutChip> exprCutChip;
    std::vector<NoteData> exprCutNotes;

    void removeChip();

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollExprCutShape)
    JUCE_DECLARE_NON_COPYABLE (RollExprCutShape)
};

} // namespace velmora::ui

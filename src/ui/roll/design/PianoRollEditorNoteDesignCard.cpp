/*
 * Gives the Note Design card's press handling what it needs from the canvas through a small
 * adapter, and builds that handler on first use.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollTuningSnap.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the Note Design card: the global note width, the lane menus' parent and A4. */
class NoteDesignCardCanvas final : public RollNoteDesignPresses::Canvas
{
public:
    explicit NoteDesignCardCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    // Read from the painter on each call, so the card sees a changed default width without being
    // told.
    float getGlobalNoteWidth() const override { return roll.getPaintPass().getNotePainter().defaultNoteLineWidth; }

    juce::Component* getMenuTarget() override { return &roll; }

    double getReferencePitchHz() const override { return roll.getTuningSnap().getReferencePitchHz(); }

private:
    PianoRollEditor& roll;
};
} // namespace

RollNoteDesignPresses& PianoRollEditor::Panels::getNoteDesignPresses()
{
    // Made once and kept in pressParts. The handler takes ownership of the adapter, which refers
    // back to the canvas, so neither may be used after the canvas is gone.
    if (canvas.pressParts->noteDesignPresses == nullptr)
        canvas.pressParts->noteDesignPresses = std::make_unique<RollNoteDesignPresses> (
            getNoteDesign(), canvas.getContext(), std::make_unique<NoteDesignCardCanvas> (canvas),
            getDesignPanelHits());

    return *canvas.pressParts->noteDesignPresses;
}

} // namespace velmora::ui

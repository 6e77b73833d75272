#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollScriptedRun.h"
#include "ui/roll/RollSongLength.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The scripted run's side of the roll: its hit test, the song's length, the paint frames and the delete pops. */
class RollScriptedRunCanvasOfRoll final : public RollScriptedRunCanvas
{
public:
    explicit RollScriptedRunCanvasOfRoll (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    const RollHitTest& scriptHitTest() const override { return roll.getHitTest(); }
    double scriptSongLengthBeats() const override { return roll.getSongLength().getSongLengthBeats(); }
    RollPaintFrames& scriptPaintFrames() override { return roll.getPaintPass().getFrames(); }
    void scriptClearDeletePops() override { roll.getPainters().getDeletePopAnimation().clear(); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollScriptedRunCanvas> PianoRollEditor::CanvasSides::makeScriptedRunCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<RollScriptedRunCanvasOfRoll> (canvas);
}

} // namespace velmora::ui

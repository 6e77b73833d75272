#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollOverlays.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The overlays' side of the roll: the Free Transform's state and the Cut tool's razor. */
class RollOverlaysCanvasOfRoll final : public RollOverlaysCanvas
{
public:
    explicit RollOverlaysCanvasOfRoll (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool overlaysFreeTransformActive() const override { return roll.getTools().getFreeTransform().isActive(); }
    RollRazor& overlaysRazor() override { return roll.getTools().getRazor(); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollOverlaysCanvas> PianoRollEditor::CanvasSides::makeOverlaysCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<RollOverlaysCanvasOfRoll> (canvas);
}

} // namespace velmora::ui

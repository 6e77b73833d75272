/*
 * Supplies the paint probe report with the roll as a component, a routine that paints it into any
 * graphics context, and the facts for the report's heading, such as header height, note area and
 * theme. Each value is read when asked for, so the heading shows the state at that moment and not
 * the one at construction.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollPaintTrace.h"

#include "engine/settings/ThemeManager.h"

#include <functional>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the paint probe report: the roll, its paint routine and the report's heading. */
class PaintProbeCanvas final : public RollPaintProbeCanvas
{
public:
    PaintProbeCanvas (PianoRollEditor& canvas, RollCanvasStateParts& stateParts, RollCanvasPaintParts& paintParts,
                      std::function<void (juce::Graphics&)> paintRoutine)
        : roll (canvas)
        , state (stateParts)
        , painters (paintParts)
        , paintRoll (std::move (paintRoutine))
    {
    }

    juce::Component& probeComponent() override { return roll; }
    void paintRollInto (juce::Graphics& g) override { paintRoll (g); }

    int probeHeaderHeight() const override { return state.viewport.getHeaderHeight(); }
    juce::Rectangle<float> probeNoteArea() const override { return state.viewport.getNoteArea(); }
    bool isVelocityPanelOpen() const override { return state.exprPanel.isOpen(); }
    juce::uint32 probeBackgroundArgb() const override { return getThemeManager().getCurrentTheme().bg; }
    int probeThemeIndex() const override { return getThemeManager().getCurrentThemeIndex(); }
    bool isQuickBarCollapsed() const override { return painters.quickActionRail.isCollapsed(); }

private:
    // These three references are not owned, and the paint routine below holds the roll by
    // reference too, so the roll and its parts must outlive this object.
    PianoRollEditor& roll;
    RollCanvasStateParts& state;
    RollCanvasPaintParts& painters;
    std::function<void (juce::Graphics&)> paintRoll;
};
} // namespace

std::unique_ptr<RollPaintProbeCanvas> PianoRollEditor::CanvasSides::makePaintProbeCanvas (PianoRollEditor& canvas)
{
    // Both parts are dereferenced here, so they must exist before this is called.
    // paintEntireComponent draws the child components as well as the roll itself, and the true
    // makes it ignore the component's alpha, so a faded roll is painted at full strength.
    return std::make_unique<PaintProbeCanvas> (canvas, *canvas.stateParts, *canvas.paintParts,
                                               [&canvas] (juce::Graphics& g)
                                               { canvas.paintEntireComponent (g, true); });
}

} // namespace velmora::ui

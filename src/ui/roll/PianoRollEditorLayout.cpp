/*
 * Fits the roll's view, child windows and full-cover overlays to the editor's size, and sets how
 * tall the header is. A resize passes each child through the same bounds check that a later move
 * of that child triggers.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollViewMoves.h"

#include "engine/settings/AppSettings.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/tuning/TuneFromPanel.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float navBarFullHeight = 22.0f;
} // namespace

//==============================================================================
void PianoRollEditor::resized()
{
    // The viewport gets the new size first, because placeViewInitially at the end works on that
    // view.
    viewport.setCanvasSize (getWidth(), getHeight());

    for (auto* child : getChildren())
        childBoundsChanged (child);

    // The overlay may sit in a component other than the roll, so it takes its own parent's bounds.
    if (toolWindows.tutorialOverlay != nullptr)
        if (auto* parent = toolWindows.tutorialOverlay->getParentComponent())
            toolWindows.tutorialOverlay->setBounds (parent->getLocalBounds());

    if (toolWindows.tuneFromPanel != nullptr)
        toolWindows.tuneFromPanel->setBounds (getLocalBounds());

    viewMoves->placeViewInitially();
}

void PianoRollEditor::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && ! canvasLayout->isLayoutGuarded() && toolWindows.isPanelAreaWindow (child))
        canvasLayout->keepInsidePanelArea (*child);
}

//==============================================================================
void PianoRollEditor::computeHeaderHeight()
{
    // The bands are computed before the viewport reads their total.
    headerBands.compute ((int) navBarFullHeight, 1.0f, navControls->navDockOpen);
    viewport.setHeaderHeight (headerBands.getTotalHeight());
}

} // namespace velmora::ui

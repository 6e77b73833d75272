/*
 * Fits the canvas's parts to its size and works out the height of its header. A resize passes the
 * new size to the viewport first, then to the parts that exist, and places the view last. Windows
 * of the panel area are held inside it by one method, which serves both a resize and a child's own
 * move.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewMoves.h"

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
// Cast to int where it is used, so a fraction would be lost.
constexpr float navBarFullHeight = 22.0f;
} // namespace

//==============================================================================
void PianoRollEditor::resized()
{
    stateParts->viewport.setCanvasSize (getWidth(), getHeight());

    // Parts not made yet are skipped, here and below.
    if (paintParts->keyboard != nullptr)
        paintParts->keyboard->setBounds (paintParts->keyboard->boundsInRoll());

    if (paintParts->upperLayers != nullptr)
        paintParts->upperLayers->setBounds (getLocalBounds());

    if (paintParts->header != nullptr)
        paintParts->header->setBounds (getLocalBounds());

    if (paintParts->canvasLayers != nullptr)
        paintParts->canvasLayers->setBounds (getLocalBounds());

    // Resizing the roll does not move its children, so JUCE sends no notice for them; each is
    // checked by hand against the new size.
    for (auto* child : getChildren())
        childBoundsChanged (child);

    // Covers its parent, which need not be the roll; without a parent it keeps its bounds.
    if (commandParts->toolWindows.tutorialOverlay != nullptr)
        if (auto* parent = commandParts->toolWindows.tutorialOverlay->getParentComponent())
            commandParts->toolWindows.tutorialOverlay->setBounds (parent->getLocalBounds());

    if (commandParts->toolWindows.tuneFromPanel != nullptr)
        commandParts->toolWindows.tuneFromPanel->setBounds (getLocalBounds());

    stateParts->viewMoves->placeViewInitially();
}

void PianoRollEditor::childBoundsChanged (juce::Component* child)
{
    // Moving the child from here would make JUCE call this method again; while the layout is
    // guarded, the call ends without touching the child.
    if (child != nullptr && ! stateParts->canvasLayout->isLayoutGuarded()
        && commandParts->toolWindows.isPanelAreaWindow (child))
        stateParts->canvasLayout->keepInsidePanelArea (*child);
}

//==============================================================================
void PianoRollEditor::computeHeaderHeight()
{
    // The bands depend on whether the nav dock is open, so this has to run again after navDockOpen
    // changes, or the viewport keeps the old header height.
    stateParts->headerBands.compute ((int) navBarFullHeight, 1.0f, pressParts->navControls->navDockOpen);
    stateParts->viewport.setHeaderHeight (stateParts->headerBands.getTotalHeight());
}

} // namespace velmora::ui

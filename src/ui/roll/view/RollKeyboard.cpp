/*
 * Places the key column over the roll's left edge, decides which points belong to it, and hands
 * painting and presses on. A press enters through mouseDown(), which keeps takingPress raised
 * while the base stage runs it; pressKeys() then ends it as a Note Settings request or a key strip
 * press. The column and the roll share one coordinate origin, so points pass between them
 * unchanged.
 */
#include "ui/roll/view/RollKeyboard.h"

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/view/RollHeader.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollKeyboard::RollKeyboard (const RollContext& context, juce::Component& rollToUse,
                            RollCanvasPresses& canvasPressesToUse, Links linksToUse)
    : RollPointerStage ("keyboard")
    , ctx (context)
    , roll (rollToUse)
    , canvasPresses (canvasPressesToUse)
    , links (std::move (linksToUse))
{
}

juce::Rectangle<int> RollKeyboard::boundsInRoll() const
{
    // The cap comes last: 80 px keys give 112 with the overhang, but 100 in a roll 100 px wide.
    const int width = std::min (roll.getWidth(), std::max (0, ctx.viewport.getKeyWidth()) + markerOverhang);
    return { 0, 0, std::max (0, width), roll.getHeight() };
}

bool RollKeyboard::hitTest (int x, int y)
{
    const auto area = ctx.viewport.getNoteArea();
    const auto px = (float) x, py = (float) y;
    // A point exactly on the note area's left edge belongs to the notes, so the painted overhang
    // lets presses through.
    return px >= 0.0f && px < area.getX() && py >= area.getY() && py < area.getBottom();
}

bool isPointerOverRollOrKeys (const juce::Component& roll)
{
    if (roll.isMouseOver())
        return true;

    // isMouseOver() without an argument ignores children, so the header and the keys are asked
    // separately.
    for (auto* child : roll.getChildren())
        if ((dynamic_cast<const RollKeyboard*> (child) != nullptr || dynamic_cast<const RollHeader*> (child) != nullptr)
            && child->isMouseOver())
            return true;

    return false;
}

void RollKeyboard::paint (juce::Graphics& g) { links.paintLayers (g); }

void RollKeyboard::pressKeys (const juce::MouseEvent& rollEvent)
{
    const float x = (float) rollEvent.getPosition().x;
    const float y = (float) rollEvent.getPosition().y;

    // A right press on a piano key opens that row's Note Settings
    if ((rollEvent.mods.isRightButtonDown() || rollEvent.mods.isPopupMenu()) && links.pressNoteSettingsKey (x, y))
        return;

    canvasPresses.pressKeyStrip (rollEvent, x, y);
}

juce::Component& RollKeyboard::pointerRoll() { return roll; }

void RollKeyboard::mouseDown (const juce::MouseEvent& e)
{
    // What the roll shows over the keys takes the press first, in the roll's press order; pressKeys() ends it
    const juce::ScopedValueSetter<bool> pressing (takingPress, true);
    // The setter restores takingPress when this call returns, so the drag that follows no longer
    // counts as a press being taken.
    RollPointerStage::mouseDown (e);
}

} // namespace velmora::ui

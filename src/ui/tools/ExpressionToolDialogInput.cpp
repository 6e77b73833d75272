/*
 * Turns mouse presses on the panel's drawn cards, tabs and chips into changes of the shape
 * settings, drags the panel by its title band and runs the target menu. The rectangles tested come
 * from the layout, where a cell that does not apply is empty and so cannot be hit. mouseDown works
 * from the top down and stops at the first hit; a changed setting then goes through
 * applyChipChange. The target menu answers later, through its own callback, and only passes the
 * request on.
 */
#include "ui/tools/ExpressionToolDialog.h"

#include "model/notes/curves/ExprShapeSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The cell under the point (the cell not empty, right and bottom edges outside), or -1. */
template <std::size_t N>
int cellAt (const std::array<juce::Rectangle<float>, N>& cells, juce::Point<float> p)
{
    for (std::size_t i = 0; i < N; ++i)
        if (! cells[i].isEmpty() && cells[i].contains (p))
            return (int) i;
    return -1;
}
} // namespace

void ExpressionToolDialog::applyChipChange()
{
    // The controls are brought in line first, so a callback that reads the window finds them
    // matching the new settings.
    syncControls();
    notifyChanged();
}

juce::PopupMenu buildExpressionTargetMenu (const ExpressionToolDialog& window)
{
    juce::PopupMenu menu;
    const int current = window.getSettings().target;

    for (const int target : { 3, 0, 1, 2 }) // Velocity first, then Pressure, Slide, Pan
    {
        const bool isCurrent = target == current;
        juce::String name = expressionTargetName (target);
        if (window.edited && ! isCurrent)
            name << "   (Apply or Cancel first)";
        // Ids are the target plus one, because a menu reports 0 when it is dismissed: Velocity,
        // target 3, gets id 4 and comes back as 4 - 1 = 3.
        menu.addItem (target + 1, name, isCurrent || ! window.edited, isCurrent);
    }

    return menu;
}

void applyExpressionTargetMenuResult (ExpressionToolDialog& window, int result)
{
    if (result <= 0 || result - 1 == window.getSettings().target)
        return;

    if (window.onTargetRequest)
        window.onTargetRequest (result - 1);
    else if (window.onTargetSwitch)
        window.onTargetSwitch (result - 1);
}

void ExpressionToolDialog::showTargetMenu()
{
    // The menu is asynchronous and the window may be deleted while it is open; the safe pointer is
    // then null and the result is dropped.
    juce::Component::SafePointer<ExpressionToolDialog> safe (this);
    buildExpressionTargetMenu (*this).showMenuAsync (
        juce::PopupMenu::Options().withTargetScreenArea (
            localAreaToGlobal (layout.targetChip.getSmallestIntegerContainer())),
        [safe] (int result)
        {
            if (safe != nullptr)
                applyExpressionTargetMenuResult (*safe, result);
        });
}

void ExpressionToolDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    auto& st = state.settings;
    viewState.draggingPanel = false;

    // The chip lies inside the drag band, so it must be tested first, or a click on it would start
    // a drag.
    if (! layout.targetChip.isEmpty() && layout.targetChip.contains (p))
    {
        showTargetMenu();
        return;
    }

    if (p.y < layout.dragBottom)
    {
        viewState.draggingPanel = true;
        // Pushed off the top, the panel keeps its whole title band in view; at the sides 80 pixels
        // stay and at the bottom 40, so it can still be caught and dragged back.
        constrainer.setMinimumOnscreenAmounts ((int) std::ceil (layout.dragBottom), 80, 40, 80);
        dragger.startDraggingComponent (this, e);
        return;
    }

    if (const int card = cellAt (layout.spreadCards, p); card >= 0)
    {
        if (exprwindow::chooseSpread (state, card))
            applyChipChange();
        return;
    }

    if (const int tab = cellAt (layout.pageTabs, p); tab >= 0)
    {
        setEditPage (tab);
        return;
    }

    // Across the phrase (spread 1) the Speed page's chips are drawn dimmed with Phrase lit; they
    // take no clicks there, and speedEnvSpan keeps its stored value.
    if (viewState.editPage == 1 || (viewState.editPage == 2 && st.spread != 1))
        if (const int span = cellAt (layout.spanChips, p); span >= 0)
        {
            (viewState.editPage == 1 ? st.depthEnvSpan : st.speedEnvSpan) = span;
            applyChipChange();
            return;
        }

    // Set when each cycle has a set time: the length chips then stand in for the cycle chips,
    // whose test is skipped while the click goes on to the Advanced section.
    bool passOn = false;
    if (st.spread == 0)
    {
        if (const int fit = cellAt (layout.fitChips, p); fit >= 0)
        {
            exprwindow::chooseFit (state, fit, noteLengths);
            applyChipChange();
            return;
        }
        if (st.fit == 1)
        {
            if (const int chip = cellAt (layout.lengthChips, p); chip >= 0)
            {
                exprwindow::setCycleLength (state, exprwindow::lengthChipValues[chip]);
                applyChipChange();
                return;
            }
            passOn = true; // on to the Advanced toggle
        }
    }

    if (! passOn)
        if (const int chip = cellAt (layout.cycleChips, p); chip >= 0)
        {
            // Rounds to quarter cycles within 0.25 to 128: a value of 1.3 would give round (5.2) /
            // 4 = 1.25.
            st.cycles = juce::jlimit (0.25, 128.0, std::round (exprwindow::cycleChipValues[chip] * 4.0) / 4.0);
            applyChipChange();
            return;
        }

    if (! layout.advancedToggle.isEmpty() && layout.advancedToggle.contains (p))
    {
        setAdvancedOpen (! viewState.advancedOpen);
        return;
    }

    if (! viewState.advancedOpen)
        return;

    const auto chip = [&p] (const auto& cells) { return cellAt (cells, p); };
    if (st.spread == 1)
    {
        if (const int j = chip (layout.lockChips); j >= 0)
        {
            st.lockToNote = j == 1;
            applyChipChange();
            return;
        }
        if (group.inGroup && ! layout.fitToNotesChip.isEmpty() && layout.fitToNotesChip.contains (p))
        {
            st.fitToNotes = ! st.fitToNotes;
            applyChipChange();
            return;
        }
    }
    else if (st.spread == 2)
    {
        if (const int j = chip (layout.spacingChips); j >= 0)
        {
            st.byOrder = j == 1;
            applyChipChange();
            return;
        }
        if (const int j = chip (layout.rangeChips); j >= 0)
        {
            st.perStack = j == 1;
            applyChipChange();
            return;
        }
    }
    else if (st.fit == 1)
    {
        if (const int j = chip (layout.playChips); j >= 0)
        {
            st.loop = j == 1;
            applyChipChange();
            return;
        }
        if (const int j = chip (layout.endChips); j >= 0)
        {
            st.atEnd = j == 1;
            applyChipChange();
            return;
        }
    }

    if (const int j = chip (layout.combineChips); j >= 0)
    {
        st.combine = j;
        applyChipChange();
        return;
    }

    if (const int k = chip (layout.levelChips); k >= 0)
    {
        // The same three cells choose the anchor when combine is 2 (Replace) and the direction
        // otherwise. Direction is stored in another order than it is shown: chip 0 stores 2, chip
        // 1 stores 0 and chip 2 stores 1. paintAdvanced maps it back, so the two must change
        // together.
        if (st.combine == 2)
            st.anchor = k;
        else
            st.direction = k == 0 ? 2 : (k == 1 ? 0 : 1); // Cut, Both, Boost
        applyChipChange();
    }
}

void ExpressionToolDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto& L = layout;
    const bool overCell = (! L.targetChip.isEmpty() && L.targetChip.contains (p)) || cellAt (L.spreadCards, p) >= 0
                          || cellAt (L.pageTabs, p) >= 0 || cellAt (L.cycleChips, p) >= 0 || cellAt (L.fitChips, p) >= 0
                          || cellAt (L.lengthChips, p) >= 0 || cellAt (L.spanChips, p) >= 0
                          || cellAt (L.playChips, p) >= 0 || cellAt (L.endChips, p) >= 0 || cellAt (L.lockChips, p) >= 0
                          || (! L.fitToNotesChip.isEmpty() && L.fitToNotesChip.contains (p))
                          || cellAt (L.spacingChips, p) >= 0 || cellAt (L.rangeChips, p) >= 0
                          || cellAt (L.combineChips, p) >= 0 || cellAt (L.levelChips, p) >= 0;
    setMouseCursor (overCell ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void ExpressionToolDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (! viewState.draggingPanel)
        return;
    dragger.dragComponent (this, e, &constrainer);
    // Set by a drag, not by the press that begins it, so a plain click on the title band does not
    // count as a move.
    viewState.movedByUser = true;
}

void ExpressionToolDialog::mouseUp (const juce::MouseEvent&) { viewState.draggingPanel = false; }

} // namespace velmora::ui

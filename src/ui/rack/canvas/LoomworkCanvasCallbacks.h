#pragma once

#include "ui/rack/canvas/LoomworkCanvasRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the rack page's canvas tells its page, by card id: every gesture the canvas recognises ends in one of
    these (each runs only when set). The page fills them once; the canvas never reads the rack itself.
    Message thread only.
*/
struct LoomworkCanvasCallbacks
{
    using Link = LoomworkCanvasRecords::Link;
    using WheelSection = LoomworkCanvasRecords::WheelSection;

    // Cards, the quick wheel, cells, menus and moves
    std::function<void (const juce::String&cardId)> onCardAction, onCardDoubleClicked;
    std::function<std::vector<WheelSection> (const juce::String& cardId)> getWheelSections;
    std::function<void (const juce::String& cardId, int commandId)> onWheelCommand;
    std::function<void (const juce::String& cardId, juce::Rectangle<int> screenArea)> onCardSwap;
    std::function<void (const juce::String& cardId, int cell)> onCellClicked;
    std::function<void (const juce::String& cardId, int cell, juce::Point<int> screen)> onCellMenu;
    std::function<juce::StringArray (const juce::String& cardId, int cell)> getCellHelp;
    std::function<void (juce::Point<int> screen, const juce::String& cardId)> onContextMenu;
    std::function<void (juce::Rectangle<int> screenArea)> onAddMenu;
    std::function<void (const juce::String& cardId, juce::Point<float> position)> onCardMoved;
    std::function<void (const std::vector<juce::String>& ids, juce::Point<float> delta)> onGroupMoved;

    // Wires
    std::function<void (const juce::String& fromCard, int fromPort, const juce::String& toCard, int toPort)> onConnect;
    std::function<void (const Link&)> onDisconnect;
    std::function<void (const juce::String& fromCard, int fromPort, juce::Point<int> screen)> onWireDroppedOnEmpty;
    std::function<void (const Link&, juce::Point<int> screen)> onWireMenu;

    /** The user chose a background style or brightness, or switched the flow display (the page keeps them). */
    std::function<void (int style)> onBackgroundChanged;
    std::function<void (float brightness)> onBrightnessChanged;
    std::function<void (bool on)> onFlowToggled;

    // Value editing of the copies box, steppers and rows (LoomworkCanvasValueEdit.h); deltaY is upward, in px
    std::function<void (const juce::String& cardId, int delta)> onCopiesStep;
    std::function<void (const juce::String& cardId, const juce::String& text)> onCopiesTyped;
    std::function<void (const juce::String& cardId, int stepper, int delta)> onStepperStep;
    std::function<void (const juce::String& cardId, int stepper, const juce::String& text)> onStepperTyped;
    std::function<void (const juce::String& cardId, int row, float value)> onRowValueSet;
    std::function<void (const juce::String& cardId, int row, float deltaY, bool shift)> onRowDragged;
    std::function<void (const juce::String&cardId, int row)> onRowClicked, onRowReset;

    // Gestures on buttons, cells, pads, port labels and card drops (LoomworkCanvasInput*.cpp)
    std::function<void (const juce::String& cardId, int port, bool isOutput, juce::Rectangle<int> screenArea)>
        onPortMenu;
    std::function<bool (const juce::String& draggedId, const juce::String& targetId)> canDropCardOnto;
    std::function<void (const juce::String& draggedId, const juce::String& targetId)> onCardDroppedOnto;
    std::function<void (const juce::String& cardId, int pad)> onPadPressed;
    std::function<void (const juce::String& cardId, int pad, juce::Point<int> screen)> onPadMenu;
    std::function<void (const juce::String& cardId, int pad, int outputPort)> onPadToOutput;
    std::function<void (const juce::String& cardId, bool expanded)> onPadsExpandToggled;
    std::function<void (const juce::String& cardId, int pad, const juce::StringArray& files)> onFilesDroppedOnPad;
    std::function<void()> onTidy;

    /** A port's badge was pressed (on a card with wire modes, an output group's mode chooser is its badge). */
    std::function<void (const juce::String& cardId, int port, bool isOutput)> onBadgeClicked;

    // Edits of zone layouts and faces (LoomworkCanvasZoneGestures.cpp); ops of onZoneEdit: 0 line moved,
    // 1 split, 2 line removed, 7 drag begins, 8 drag ended, 9 unlinked, 10 linked again, 11 typed value
    std::function<void (const juce::String& cardId, int op, int zone, int edge, int value)> onZoneEdit;
    std::function<void (const juce::String& cardId, int tab)> onNoteModuleTab;
    std::function<void (const juce::String& cardId, int zone, int loKey, int hiKey, int loVel, int hiVel)>
        onNoteRangeChanged;
    std::function<void (const juce::String& cardId, int zone, int edge, int value)> onNoteZoneEdge;
    std::function<void (const juce::String& cardId, int zone, bool byVelocity, int value)> onNoteZoneSplit;
    std::function<void (const juce::String& cardId, int zone, int edge)> onNoteZoneEdgeMenu;
    std::function<void (const juce::String& cardId, int loKey, int hiKey, int loVel, int hiVel)> onNoteZoneDrawn;
};

} // namespace velmora::ui

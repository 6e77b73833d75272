/*
 * Builds the lane tabs' popup menus and carries out what is picked in them. Each menu gives its
 * items number ranges that the matching handler turns back into a channel, colour, controller or
 * parameter slot, so builder and handler must change together. Menus, dialogs and the colour
 * picker answer later, so their callbacks check that the menu target still exists, and lane edits
 * look the lane up again by id. Those edits go to the store first, after which the document's lane
 * list is copied from it again.
 */
#include "ui/roll/lanes/RollLaneTabMenus.h"

#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneLearn.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Learn travels through the same int callbacks as the real targets; applyLaneTarget picks it out
// before a code is written to a lane.
constexpr int learnResult = lanecc::learn;

/** A learn item's label behind a bullseye: the UI fonts have none, the symbol font has this one (a pictograph
    such as U+1F3AF is in no font the program carries and would show as an empty box).
*/
juce::String learnLabel (const char* text) { return juce::String::charToString (0x25ce) + " " + text; }

// The 1 by 1 area makes the menu open at the pointer instead of along the whole component's edge.
juce::PopupMenu::Options menuAt (juce::Component& owner, juce::Point<int> screenPos)
{
    return juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea (
        { screenPos.x, screenPos.y, 1, 1 });
}

/** Shows a built menu over the parts' menu target; the handler runs only while the target exists, with the pointer
    in its coordinates.
*/
void showMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts, const RollMenu& menu,
               juce::Point<int> screenPos,
               std::function<void (const RollContext&, const RollLaneTabMenuParts&, int, juce::Point<int>)> handler)
{
    auto& owner = parts.menuTarget;
    juce::Component::SafePointer<juce::Component> safe (&owner);
    // A null source component means screen coordinates. The handlers use this local point to place
    // whatever they open next.
    const auto pointer = owner.getLocalPoint (nullptr, screenPos);

    menu.show (menuAt (owner, screenPos),
               [safe, &ctx, parts, pointer, handler] (int result)
               {
                   // JUCE reports 0 for a menu closed without a choice. The context is captured by
                   // reference and the parts by copy, so the context must outlive the open menu.
                   if (safe != nullptr && result != 0)
                       handler (ctx, parts, result, pointer);
               });
}

/** True when the standard controller table names n. */
bool hasControllerName (int n) { return controllerName (n) != "CC" + juce::String (n); }

RollMenu controllerRange (int first, int last)
{
    RollMenu range;

    // Ids are 100 plus the controller number, which targetOfResult undoes: controller 74 is item
    // 174. Controllers without a name show a dash but can still be picked.
    for (int n = first; n <= last; ++n)
        range.addItem (100 + n, juce::String (n) + ": " + (hasControllerName (n) ? controllerName (n) : "-"));

    return range;
}

/** Changes one lane when the edit makes a difference: the lanes publish once, no undo step. */
bool editLane (const RollContext& ctx, int laneId, const std::function<void (CCAutomationLane&)>& edit)
{
    auto* store = ctx.document.getStore();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane))
        return false;

    // The edit runs on a copy, so an edit that sets what the lane already has returns false
    // without touching the store or publishing.
    auto changed = lane;
    edit (changed);

    if (changed == lane)
        return false;

    store->getCCLanes().findLaneForEdit (laneId, [&changed] (CCAutomationLane& l) { l = changed; });
    store->getCCLanes().publishLanesIfChanged();
    // The tabs and their presses read the document's own list, so it has to follow the store after
    // the change.
    ctx.document.ccLanes = store->getCCLanes().copyLanes();
    return true;
}

/** Removes a lane from the store, the others keeping their order and ids; publishes the lanes once. */
bool removeLane (NoteSequence& store, int laneId)
{
    // Held from the lookup to the publish, because the live list is searched and erased in place.
    // An unknown id leaves before anything is published.
    const NoteSequence::ScopedLock lock (store.getMutex());

    if (store.getCCLanes().findLaneForEditLocked (laneId) == nullptr)
        return false;

    auto& lanes = store.getCCLanes().liveLanesLocked();
    lanes.erase (std::remove_if (lanes.begin(), lanes.end(),
                                 [laneId] (const CCAutomationLane& lane) { return lane.id == laneId; }),
                 lanes.end());
    store.getCCLanes().publishLanesIfChanged();
    return true;
}

/** A colour picker whose every change goes straight to the callback (opaque: it shows no alpha control). */
class LaneColourPick final
    : public juce::ColourSelector
    , public juce::ChangeListener
{
public:
    explicit LaneColourPick (std::function<void (juce::uint32)> onColourToUse)
        : juce::ColourSelector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                | juce::ColourSelector::showColourspace)
        , onColour (std::move (onColourToUse))
    {
        // The picker is its own listener, so a change of colour comes back to
        // changeListenerCallback.
        addChangeListener (this);
    }

    ~LaneColourPick() override
    {
        // Unregisters while the callback member still exists; a change arriving later would reach
        // a half-destroyed object.
        removeChangeListener (this);
        onColour = nullptr;
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (onColour)
            onColour (getCurrentColour().withAlpha (1.0f).getARGB());
    }

private:
    std::function<void (juce::uint32)> onColour;
};
} // namespace

//==============================================================================
RollMenu RollLaneTabMenus::buildPressureTabMenu (const PressureState& pressure, const LaneNames::UnitsState& units)
{
    // The two aftertouch items can be picked only with single-channel output, and then exactly one
    // is ticked. With MPE output both are greyed and unticked, and an extra disabled line explains
    // why.
    const bool single = pressure.singleChannel;
    RollMenu menu;
    menu.addHeader (single ? "Pitch Wheel output: send Pressure as" : "Pressure (MPE output)");
    menu.addItem (polyAftertouchItem, "Poly Aftertouch (each note, on its own key)", single,
                  single && pressure.polyAftertouch);
    menu.addItem (channelAftertouchItem, "Channel Aftertouch (the lead note, for every note)", single,
                  single && ! pressure.polyAftertouch);

    if (! single)
        menu.addItem (mpeInfoItem, "MPE: each note sends pressure on its own channel", false);

    menu.addSeparator();
    menu.addItem (addChannelPressureLaneItem, "Add a Channel Pressure lane (song-level aftertouch)");
    LaneNames::appendLaneUnitsItems (menu, units);
    return menu;
}

void RollLaneTabMenus::handlePressureTabResult (const RollContext& ctx, const RollLaneTabMenuParts& parts, int id,
                                                juce::Point<int> pointer)
{
    auto* host = ctx.rollHost;

    // The units items come from LaneNames, so it gets the first look at the id; a true answer
    // means the pick is dealt with.
    if (host == nullptr
        || LaneNames::handleLaneUnitsResult (ctx, parts.menuTarget, id, parts.exprPanel.getTab(), pointer))
        return;

    if (id == polyAftertouchItem || id == channelAftertouchItem)
    {
        // One comparison covers both items: the poly item passes true, the channel item false.
        host->output().setPressureAsPolyAftertouch (id == polyAftertouchItem);
        ctx.services.repaintCanvas();
        return;
    }

    auto* store = ctx.document.getStore();

    if (id != addChannelPressureLaneItem || store == nullptr)
        return;

    // Refreshed before the search, so a lane already in the store is found even if the document's
    // list was behind.
    ctx.document.ccLanes = store->getCCLanes().copyLanes();

    for (const auto& lane : ctx.document.ccLanes)
    {
        // An existing channel pressure lane is shown instead of adding a second one.
        if (lane.cc == lanecc::channelPressure)
        {
            ctx.services.showCCLane (lane.id);
            ctx.services.repaintCanvas();
            return;
        }
    }

    store->getCCLanes().addLane (lanecc::channelPressure, "CC" + juce::String (lanecc::channelPressure),
                                 (int) ctx.document.ccLanes.size());
    ctx.document.ccLanes = store->getCCLanes().copyLanes();

    // The last lane in the refreshed list is taken as the one just added.
    if (! ctx.document.ccLanes.empty())
        ctx.services.showCCLane (ctx.document.ccLanes.back().id);

    ctx.services.repaintCanvas();
}

void RollLaneTabMenus::showPressureTabMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts,
                                            juce::Point<int> screenPos)
{
    const auto* host = ctx.rollHost;

    // Both output states come from the host, so without one there is no menu.
    if (host == nullptr)
        return;

    const PressureState pressure { host->output().isSingleChannelOutput(),
                                   host->output().isPressureAsPolyAftertouch() };
    const auto units = LaneNames::currentUnitsState (parts.exprPanel.getTab(), host);
    showMenu (ctx, parts, buildPressureTabMenu (pressure, units), screenPos,
              &RollLaneTabMenus::handlePressureTabResult);
}

//==============================================================================
RollMenu RollLaneTabMenus::buildLaneTabMenu (const LaneNames::UnitsState& units)
{
    RollMenu menu;
    LaneNames::appendLaneUnitsItems (menu, units);
    return menu;
}

void RollLaneTabMenus::showLaneTabMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts,
                                        juce::Point<int> screenPos)
{
    const int tab = parts.exprPanel.getTab();
    // The tab is read once for the menu's contents and again when an item is picked, so the choice
    // applies to the tab showing at that moment.
    showMenu (ctx, parts, buildLaneTabMenu (LaneNames::currentUnitsState (tab, ctx.rollHost)), screenPos,
              [] (const RollContext& c, const RollLaneTabMenuParts& side, int id, juce::Point<int> pointer)
              { LaneNames::handleLaneUnitsResult (c, side.menuTarget, id, side.exprPanel.getTab(), pointer); });
}

//==============================================================================
juce::String RollLaneTabMenus::paletteName (int index)
{
    // The order must match laneColour, since buildCcLaneMenu pairs name and colour by index. An
    // index outside 0 to 7 gives an empty name.
    static const char* const names[] = { "Green", "Amber", "Violet", "Pink", "Cyan", "Red", "Blue", "Lime" };
    return index >= 0 && index < 8 ? juce::String (names[index]) : juce::String();
}

RollMenu RollLaneTabMenus::buildCcLaneMenu (const CCAutomationLane& lane, bool learning,
                                            const LaneNames::UnitsState& units)
{
    RollMenu menu;
    // One id serves both labels; handleCcLaneResult decides between starting and cancelling from
    // the learning lane at the time of the pick.
    menu.addItem (learnItem, learning ? juce::String ("Cancel Learn") : learnLabel ("Learn"));
    menu.addSeparator();
    menu.addItem (changeTargetItem, "Change CC Number...");

    RollMenu channels;

    for (int ch = 1; ch <= 16; ++ch)
        channels.addItem (channelFirstItem + ch - 1, "Channel " + juce::String (ch), true, lane.channel == ch);

    menu.addSubMenu ("MIDI Channel", channels);

    RollMenu colours;

    // The tick compares colour values, so a lane with a custom colour that equals none of the
    // eight has no ticked entry.
    for (int i = 0; i < 8; ++i)
        colours.addColouredItem (paletteFirstItem + i, paletteName (i), juce::Colour (laneColour (i)), true,
                                 lane.colour == laneColour (i));

    colours.addSeparator();
    colours.addItem (customColourItem, "Custom...");
    menu.addSubMenu ("Colour", colours);

    menu.addSeparator();
    menu.addItem (axisLabelsItem, "Axis labels...");
    LaneNames::appendLaneUnitsItems (menu, units);
    menu.addSeparator();
    menu.addItem (deleteLaneItem, "Delete Lane");
    return menu;
}

void RollLaneTabMenus::handleCcLaneResult (const RollContext& ctx, const RollLaneTabMenuParts& parts, int laneId,
                                           int id, juce::Point<int> pointer)
{
    if (LaneNames::handleLaneUnitsResult (ctx, parts.menuTarget, id, parts.exprPanel.getTab(), pointer))
        return;

    auto* store = ctx.document.getStore();
    CCAutomationLane lane;

    // The menu answers some time after it opened, so the lane is fetched again; if it has gone,
    // the pick does nothing.
    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane))
        return;

    auto& state = ctx.menus;

    if (id == changeTargetItem)
    {
        juce::Component::SafePointer<juce::Component> safe (&parts.menuTarget);
        // Opens a second menu, so the local point is turned back into screen coordinates. The
        // return skips the repaint below, which applyLaneTarget does itself once a target is
        // chosen.
        showLaneTargetMenu (ctx, parts, parts.menuTarget.localPointToGlobal (pointer),
                            [safe, &ctx, laneId] (int code)
                            {
                                if (safe != nullptr)
                                    applyLaneTarget (ctx, laneId, code);
                            });
        return;
    }

    if (id == deleteLaneItem)
    {
        removeLane (*store, laneId);
        ctx.document.ccLanes = store->getCCLanes().copyLanes();

        // When the deleted lane was the one on show, the panel moves to velocity, so it does not
        // keep the id of a lane that is gone.
        if (parts.exprPanel.getTab() == RollExpressionPanel::ccTab && parts.exprPanel.getSelectedLaneId() == laneId)
            ctx.services.showNoteLane (RollExpressionPanel::velocityTab);

        // A learn still waiting for this lane is dropped with it.
        if (state.learningLaneId == laneId)
            state.learningLaneId = -1;
    }
    else if (id == learnItem)
    {
        if (state.learningLaneId == laneId)
            state.learningLaneId = -1;
        else
            RollLaneLearn::startLearn (ctx, laneId);
    }
    else if (id == axisLabelsItem)
    {
        juce::Component::SafePointer<juce::Component> safe (&parts.menuTarget);
        // Existing names are offered as "low / high", the form setLaneAxisLabels splits again.
        // With neither name set the field starts empty.
        const bool labelled = lane.lowLabel.isNotEmpty() || lane.highLabel.isNotEmpty();
        ctx.services.showConfirmDialog (
            "Axis Labels",
            "Names for the bottom and top of this lane, like Low / High or Dark / Bright. Typing "
            "either name sets a point there. Empty = numbers.",
            "Set", labelled ? lane.lowLabel + " / " + lane.highLabel : juce::String(), "Bottom / Top",
            [safe, &ctx, laneId] (const juce::String& typed)
            {
                if (safe != nullptr)
                    setLaneAxisLabels (ctx, laneId, typed);
            });
        return;
    }
    else if (id >= channelFirstItem && id <= channelLastItem)
    {
        editLane (ctx, laneId, [id] (CCAutomationLane& l) { l.channel = id - 100; });
    }
    else if (id >= paletteFirstItem && id <= paletteLastItem)
    {
        // Undoes the offset buildCcLaneMenu added, so the item's distance from the first palette
        // id is the palette index.
        editLane (ctx, laneId, [id] (CCAutomationLane& l) { l.colour = laneColour (id - paletteFirstItem); });
    }
    else if (id == customColourItem)
    {
        auto& owner = parts.menuTarget;
        juce::Component::SafePointer<juce::Component> safe (&owner);
        auto pick = std::make_unique<LaneColourPick> (
            [safe, &ctx, laneId] (juce::uint32 argb)
            {
                if (safe != nullptr)
                {
                    // Runs for each change while the picker is open, so the lane follows the
                    // colour live. It repaints here because the handler returned long before.
                    editLane (ctx, laneId, [argb] (CCAutomationLane& l) { l.colour = argb; });
                    ctx.services.repaintCanvas();
                }
            });

        // Set without notification, so opening the picker does not itself edit the lane.
        pick->setCurrentColour (juce::Colour (lane.colour), juce::dontSendNotification);
        pick->setSize (260, 320);
        // The call-out box takes ownership of the picker. Its parent is the menu target, so the
        // area is given in that component's coordinates, as the pointer already is.
        juce::CallOutBox::launchAsynchronously (std::move (pick), { pointer.x, pointer.y, 1, 1 }, &owner);
        return;
    }
    else
    {
        // An id no branch knows changes nothing and needs no repaint.
        return;
    }

    ctx.services.repaintCanvas();
}

void RollLaneTabMenus::showCcLaneMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts, int laneId,
                                       juce::Point<int> screenPos)
{
    const auto* store = ctx.document.getStore();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane))
        return;

    const bool learning = ctx.menus.learningLaneId == laneId;
    const auto units = LaneNames::currentUnitsState (parts.exprPanel.getTab(), ctx.rollHost);
    showMenu (ctx, parts, buildCcLaneMenu (lane, learning, units), screenPos,
              [laneId] (const RollContext& c, const RollLaneTabMenuParts& side, int id, juce::Point<int> pointer)
              { handleCcLaneResult (c, side, laneId, id, pointer); });
}

void RollLaneTabMenus::applyLaneTarget (const RollContext& ctx, int laneId, int code)
{
    if (code == noTarget)
        return;

    if (code == learnResult)
    {
        const auto* store = ctx.document.getStore();

        // The lookup serves only to confirm that the lane still exists, so no learn starts for a
        // deleted one.
        if (CCAutomationLane lane; store != nullptr && store->getCCLanes().getLane (laneId, lane))
        {
            RollLaneLearn::startLearn (ctx, laneId);
            // The name is a placeholder on the tab; the lane's controller stays as it was.
            editLane (ctx, laneId, [] (CCAutomationLane& l) { l.name = "Learning..."; });
        }
    }
    else
    {
        editLane (ctx, laneId,
                  [code] (CCAutomationLane& l)
                  {
                      // Number and name change in one edit, so they are published together. The
                      // code may be negative, as it is for a plugin parameter.
                      l.cc = code;
                      l.name = controllerName (code);
                  });
    }

    ctx.services.repaintCanvas();
}

void RollLaneTabMenus::setLaneAxisLabels (const RollContext& ctx, int laneId, const juce::String& text)
{
    const auto t = text.trim();
    const int slash = t.indexOfChar ('/');
    // Only the first slash splits: "Dark / Bright" gives Dark and Bright, "a/b/c" gives a and b/c.
    // Without a slash the whole text is the bottom name and the top is cleared; empty text clears
    // both. Each name is trimmed, then cut to 24 characters.
    const auto low = (slash < 0 ? t : t.substring (0, slash).trim()).substring (0, 24);
    const auto high = slash < 0 ? juce::String() : t.substring (slash + 1).trim().substring (0, 24);

    editLane (ctx, laneId,
              [&low, &high] (CCAutomationLane& l)
              {
                  l.lowLabel = low;
                  l.highLabel = high;
              });
    ctx.services.repaintCanvas();
}

//==============================================================================
RollMenu RollLaneTabMenus::buildTargetMenu (const RollHost* host, const juce::StringArray& macroNames)
{
    // Item ids fall into separate ranges that targetOfResult reads back: 1 to 4 for single items,
    // 100 to 227 for controllers, 5000 to 5127 for parameter slots and 9000 to 9399 for macros. A
    // new item must stay clear of these.
    RollMenu menu;
    menu.addItem (3, learnLabel ("Learn..."));

    RollMenu parameters;

    if (host != nullptr)
        for (int slot = 0; slot < 128; ++slot)
            if (const auto name = host->lanes().mappedParameterName (slot); name.isNotEmpty())
                parameters.addItem (5000 + slot, name);

    // Item 4 is disabled and only explains the empty list; targetOfResult maps it to noTarget as
    // well.
    if (parameters.getItems().empty())
        menu.addItem (4, "Plugin Parameters (learn one first)", false);
    else
        menu.addSubMenu ("Plugin Parameters", parameters);

    if (! macroNames.isEmpty())
    {
        RollMenu macros;

        // The cap of 400 keeps the ids below 9400, where the handlers stop treating them as
        // macros.
        for (int i = 0; i < std::min (macroNames.size(), 400); ++i)
            macros.addItem (9000 + i, macroNames[i]);

        menu.addSubMenu ("Loomwork macros  (the lane turns the knob)", macros);
    }

    menu.addSeparator();

    // A short list of the named controllers among the first 20. The submenu below holds them again
    // under the same ids, so either place gives the same target.
    for (int n = 0; n < 20; ++n)
        if (hasControllerName (n))
            menu.addItem (100 + n, juce::String (n) + ": " + controllerName (n));

    menu.addSeparator();
    menu.addSubMenu ("0-31 (All Controllers)", controllerRange (0, 31));
    menu.addSeparator();
    menu.addSubMenu ("32-63 (LSB Controllers)", controllerRange (32, 63));
    menu.addSubMenu ("64-95 (Switches & Effects)", controllerRange (64, 95));
    menu.addSubMenu ("96-127 (Data/Misc)", controllerRange (96, 127));
    menu.addSeparator();
    menu.addItem (1, "Pitch Bend");
    menu.addItem (2, "Channel Pressure (Aftertouch)");
    return menu;
}

int RollLaneTabMenus::targetOfResult (int id) noexcept
{
    // Tested before the parameters, whose check has no upper bound and would otherwise turn a
    // macro id into a slot.
    if (id >= 9000 && id < 9400)
        return noTarget; // a rack macro: bound by the main editor, not a lane target

    // Slots become codes from -1000 downwards, clear of the controller numbers 0 to 127: item 5003
    // is slot 3 and gives -1003.
    if (id >= 5000)
        return -(id - 5000) - 1000;

    if (id >= 100)
        return id - 100;

    switch (id)
    {
        case 1:
            return lanecc::pitchBend;
        case 2:
            return lanecc::channelPressure;
        case 3:
            return learnResult;
        default:
            return noTarget;
    }
}

void RollLaneTabMenus::showLaneTargetMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts,
                                           juce::Point<int> screenPos, std::function<void (int)> onTarget)
{
    // The macro names are asked for each time the menu opens, so the list is current; without a
    // getter the macro submenu is missing.
    showMenu (ctx, parts,
              buildTargetMenu (ctx.rollHost,
                               parts.getRackMacroNames != nullptr ? parts.getRackMacroNames() : juce::StringArray()),
              screenPos,
              [onTarget] (const RollContext&, const RollLaneTabMenuParts& menuParts, int id, juce::Point<int>)
              { handleTargetResult (menuParts, id, onTarget); });
}

void RollLaneTabMenus::handleTargetResult (const RollLaneTabMenuParts& parts, int id,
                                           const std::function<void (int)>& onTarget)
{
    // A rack macro is bound by the main editor: the lane turns that knob
    if (id >= 9000 && id < 9400)
    {
        // Macros are passed on by index, item 9002 as 2, and onTarget is not called. Other picks
        // reach onTarget only if they yield a real target or learn, so its receivers are not
        // handed noTarget from here.
        if (parts.onRackMacroChosen != nullptr)
            parts.onRackMacroChosen (id - 9000);
    }
    else if (const int code = targetOfResult (id); code != noTarget && onTarget)
        onTarget (code);
}

void RollLaneTabMenus::showAddLaneMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts,
                                        juce::Point<int> screenPos)
{
    juce::Component::SafePointer<juce::Component> safe (&parts.menuTarget);
    showLaneTargetMenu (ctx, parts, screenPos,
                        [safe, &ctx] (int code)
                        {
                            // The learn source is read when an item is picked, not when the menu
                            // opens, and the menu target is checked first because the context is
                            // held by reference.
                            if (safe != nullptr)
                                RollLaneLearn::handleAddLaneResult (ctx, code, RollLaneLearn::learnSourceOf (ctx));
                        });
}

} // namespace velmora::ui

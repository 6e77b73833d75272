/*
 * Builds the right-click menus of the expression panel's lane tabs and carries out the item
 * chosen. The build functions only turn state into items, the show functions read that state from
 * the roll and open the menu asynchronously, and the handle functions receive the item id later,
 * when lanes may already have changed. Lane edits go to the note sequence's store, are published
 * there, and are then copied back into the roll's document, which is what the roll reads. Item ids
 * are the contract between building and handling, so the two sides must change together.
 */
#include "ui/roll/RollLaneTabMenus.h"

#include "model/notes/ModelHelpers.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollLaneLearn.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int learnResult = lanecc::learn;

/** A learn item's label behind a bullseye: the UI fonts have none, the symbol font has this one (a pictograph
    such as U+1F3AF is in no font the program carries and would show as an empty box).
*/
juce::String learnLabel (const char* text) { return juce::String::charToString (0x25ce) + " " + text; }

juce::PopupMenu::Options menuAt (PianoRollEditor& roll, juce::Point<int> screenPos)
{
    // The target area is a single pixel at the pointer, so the menu opens there and not along the
    // edge of the whole roll.
    return juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea (
        { screenPos.x, screenPos.y, 1, 1 });
}

/** Shows a built menu; the handler runs only while the roll exists, with the pointer in roll coordinates. */
void showMenu (PianoRollEditor& roll, const RollMenu& menu, juce::Point<int> screenPos,
               std::function<void (PianoRollEditor&, int, juce::Point<int>)> handler)
{
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    // The position is converted now, while the roll surely exists, because the handler may need it
    // after the menu has closed and the pointer has moved.
    const auto pointer = roll.getLocalPoint (nullptr, screenPos);

    menu.toPopupMenu().showMenuAsync (menuAt (roll, screenPos),
                                      [safe, pointer, handler] (int result)
                                      {
                                          // A result of 0 means the menu was dismissed without a
                                          // choice, so no item may use 0 as its id.
                                          if (auto* r = safe.getComponent(); r != nullptr && result != 0)
                                              handler (*r, result, pointer);
                                      });
}

/** True when the standard controller table names n. */
bool hasControllerName (int n) { return controllerName (n) != "CC" + juce::String (n); }

// Lists a run of controllers with id 100 + n, the offset that targetOfResult takes off again.
// Numbers without a standard name stay selectable and show a dash, as in "3: -".
RollMenu controllerRange (int first, int last)
{
    RollMenu range;

    for (int n = first; n <= last; ++n)
        range.addItem (100 + n, juce::String (n) + ": " + (hasControllerName (n) ? controllerName (n) : "-"));

    return range;
}

/** Changes one lane when the edit makes a difference: the lanes publish once, no undo step. */
bool editLane (PianoRollEditor& roll, int laneId, const std::function<void (CCAutomationLane&)>& edit)
{
    // The edit runs on a copy, so its outcome can be compared with the stored lane before anything
    // is written. Choosing the channel or colour a lane already has therefore publishes nothing.
    // The result is false for a missing store, a missing lane or an edit without effect.
    auto* store = roll.getNoteSequence();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane))
        return false;

    auto changed = lane;
    edit (changed);

    if (changed == lane)
        return false;

    store->getCCLanes().findLaneForEdit (laneId, [&changed] (CCAutomationLane& l) { l = changed; });
    store->getCCLanes().publishLanesIfChanged();
    // The document holds its own copy of the lanes, which would go on showing the old values
    // without this refresh.
    roll.getDocument().ccLanes = store->getCCLanes().copyLanes();
    return true;
}

/** Removes a lane from the store, the others keeping their order and ids; publishes the lanes once. */
bool removeLane (NoteSequence& store, int laneId)
{
    // The lock is held from the lookup to the publish, because the functions ending in Locked work
    // on the live list and expect the caller to own the mutex.
    const NoteSequence::ScopedLock lock (store.getMutex());

    if (store.getCCLanes().findLaneForEditLocked (laneId) == nullptr)
        return false;

    // The document's copy is not touched here; the caller has to refresh it after the removal.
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
        // The selector broadcasts its own colour changes, so listening to itself is enough to hear
        // every move of the sliders or the colour space.
        addChangeListener (this);
    }

    ~LaneColourPick() override
    {
        // The listener is taken off and the callback cleared before the base class is torn down,
        // so a late change message finds nothing to call.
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
    // The two aftertouch items are a choice that exists only with single channel output. Otherwise
    // both are shown disabled and unticked, and a disabled line explains the MPE behaviour
    // instead.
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
    LaneNames::appendUnitsItems (menu, units);
    return menu;
}

void RollLaneTabMenus::handlePressureTabResult (PianoRollEditor& roll, int id, juce::Point<int> pointer)
{
    auto* host = roll.getRollHost();

    // The units items share this menu, so their handler gets the id first; when it answers true
    // the choice is finished.
    if (host == nullptr || LaneNames::handleUnitsResult (roll, id, roll.getExpressionPanel().getTab(), pointer))
        return;

    if (id == polyAftertouchItem || id == channelAftertouchItem)
    {
        // Both items set the same switch: the poly item passes true, the channel item false.
        host->setPressureAsPolyAftertouch (id == polyAftertouchItem);
        roll.repaint();
        return;
    }

    auto* store = roll.getNoteSequence();

    if (id != addChannelPressureLaneItem || store == nullptr)
        return;

    // The copy is refreshed before the search, so a lane added to the store in the meantime is
    // found and not added twice.
    roll.getDocument().ccLanes = store->getCCLanes().copyLanes();

    for (const auto& lane : roll.getDocument().ccLanes)
    {
        if (lane.cc == lanecc::channelPressure)
        {
            // One channel pressure lane is enough: if there is one already, the item shows it and
            // leaves the store unchanged.
            roll.getExpressionPanel().showCCLane (lane.id);
            roll.repaint();
            return;
        }
    }

    store->getCCLanes().addLane (lanecc::channelPressure, "CC" + juce::String (lanecc::channelPressure),
                                 (int) roll.getDocument().ccLanes.size());
    roll.getDocument().ccLanes = store->getCCLanes().copyLanes();

    // The lane to show is taken from the end of the list, which relies on addLane appending. The
    // empty check covers a store that added nothing.
    if (! roll.getDocument().ccLanes.empty())
        roll.getExpressionPanel().showCCLane (roll.getDocument().ccLanes.back().id);

    roll.repaint();
}

void RollLaneTabMenus::showPressureTabMenu (PianoRollEditor& roll, juce::Point<int> screenPos)
{
    const auto* host = roll.getRollHost();

    if (host == nullptr)
        return;

    // The state is read each time the menu opens, so the ticks match the host's present setting.
    const PressureState pressure { host->isSingleChannelOutput(), host->isPressureAsPolyAftertouch() };
    const auto units = LaneNames::currentUnitsState (roll.getExpressionPanel().getTab(), host);
    showMenu (roll, buildPressureTabMenu (pressure, units), screenPos, &RollLaneTabMenus::handlePressureTabResult);
}

//==============================================================================
RollMenu RollLaneTabMenus::buildLaneTabMenu (const LaneNames::UnitsState& units)
{
    RollMenu menu;
    LaneNames::appendUnitsItems (menu, units);
    return menu;
}

void RollLaneTabMenus::showLaneTabMenu (PianoRollEditor& roll, juce::Point<int> screenPos)
{
    const int tab = roll.getExpressionPanel().getTab();
    // The tab is read again when the result arrives, since the panel may have switched tabs while
    // the menu was open.
    showMenu (roll, buildLaneTabMenu (LaneNames::currentUnitsState (tab, roll.getRollHost())), screenPos,
              [] (PianoRollEditor& r, int id, juce::Point<int> pointer)
              { LaneNames::handleUnitsResult (r, id, r.getExpressionPanel().getTab(), pointer); });
}

//==============================================================================
juce::String RollLaneTabMenus::paletteName (int index)
{
    static const char* const names[] = { "Green", "Amber", "Violet", "Pink", "Cyan", "Red", "Blue", "Lime" };
    // An index outside 0 to 7 gives an empty string, so the array is never read past its end. The
    // order has to match laneColour, because the colour menu pairs name i with colour i.
    return index >= 0 && index < 8 ? juce::String (names[index]) : juce::String();
}

RollMenu RollLaneTabMenus::buildCcLaneMenu (const CCAutomationLane& lane, bool learning,
                                            const LaneNames::UnitsState& units)
{
    RollMenu menu;
    // One id serves both labels; the handler decides from the menu state whether it starts or
    // cancels learning.
    menu.addItem (learnItem, learning ? juce::String ("Cancel Learn") : learnLabel ("Learn"));
    menu.addSeparator();
    menu.addItem (changeTargetItem, "Change CC Number...");

    RollMenu channels;

    // Channels are numbered from 1 while the ids start at channelFirstItem, so channel 10 gets
    // channelFirstItem + 9.
    for (int ch = 1; ch <= 16; ++ch)
        channels.addItem (channelFirstItem + ch - 1, "Channel " + juce::String (ch), true, lane.channel == ch);

    menu.addSubMenu ("MIDI Channel", channels);

    RollMenu colours;

    // A custom colour equals none of the eight palette values, so no swatch is ticked for it.
    for (int i = 0; i < 8; ++i)
        colours.addColouredItem (paletteFirstItem + i, paletteName (i), juce::Colour (laneColour (i)), true,
                                 lane.colour == laneColour (i));

    colours.addSeparator();
    colours.addItem (customColourItem, "Custom...");
    menu.addSubMenu ("Colour", colours);

    menu.addSeparator();
    menu.addItem (axisLabelsItem, "Axis labels...");
    LaneNames::appendUnitsItems (menu, units);
    menu.addSeparator();
    menu.addItem (deleteLaneItem, "Delete Lane");
    return menu;
}

void RollLaneTabMenus::handleCcLaneResult (PianoRollEditor& roll, int laneId, int id, juce::Point<int> pointer)
{
    auto& panel = roll.getExpressionPanel();

    if (LaneNames::handleUnitsResult (roll, id, panel.getTab(), pointer))
        return;

    auto* store = roll.getNoteSequence();
    CCAutomationLane lane;

    // The lane may have been deleted while the menu was open. The copy fetched here also supplies
    // the current labels and colour for the dialogs below.
    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane))
        return;

    auto& state = roll.getMenuState();

    if (id == changeTargetItem)
    {
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);
        // The pointer arrives in roll coordinates but the target menu wants a screen position. The
        // choice comes back later, so the callback holds a safe pointer and the lane's id, not
        // references to either.
        showTargetMenu (roll, roll.localPointToGlobal (pointer),
                        [safe, laneId] (int code)
                        {
                            if (auto* r = safe.getComponent())
                                applyLaneTarget (*r, laneId, code);
                        });
        return;
    }

    if (id == deleteLaneItem)
    {
        removeLane (*store, laneId);
        roll.getDocument().ccLanes = store->getCCLanes().copyLanes();

        // The panel must not go on showing a lane that no longer exists, so it falls back to
        // velocity, but only when the deleted lane was the one on show.
        if (panel.getTab() == RollExpressionPanel::ccTab && panel.getSelectedLaneId() == laneId)
            panel.showNoteLane (RollExpressionPanel::velocityTab);

        // A learn that was waiting for this lane is called off, otherwise the state would keep the
        // id of a removed lane.
        if (state.learnTargetLaneId == laneId)
            state.learnTargetLaneId = -1;
    }
    else if (id == learnItem)
    {
        // The processor's learn counter is not reachable from the roll yet: learning keeps the old baseline
        state.learnTargetLaneId = state.learnTargetLaneId == laneId ? -1 : laneId;
    }
    else if (id == axisLabelsItem)
    {
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);
        // With both names empty the field starts blank. Otherwise it is filled as "Low / High",
        // the same form that setLaneAxisLabels splits again, so confirming without a change keeps
        // the labels.
        const bool labelled = lane.lowLabel.isNotEmpty() || lane.highLabel.isNotEmpty();
        roll.showConfirmDialog ("Axis Labels",
                                "Names for the bottom and top of this lane, like Low / High or Dark / Bright. Typing "
                                "either name sets a point there. Empty = numbers.",
                                "Set", labelled ? lane.lowLabel + " / " + lane.highLabel : juce::String(),
                                "Bottom / Top",
                                [safe, laneId] (const juce::String& typed)
                                {
                                    if (auto* r = safe.getComponent())
                                        setLaneAxisLabels (*r, laneId, typed);
                                });
        return;
    }
    else if (id >= channelFirstItem && id <= channelLastItem)
    {
        // The menu numbers channel ch as channelFirstItem + ch - 1. Taking off 100 gives ch back
        // only while channelFirstItem is 101, so the two have to move together.
        editLane (roll, laneId, [id] (CCAutomationLane& l) { l.channel = id - 100; });
    }
    else if (id >= paletteFirstItem && id <= paletteLastItem)
    {
        // The stored value is the colour itself and not its palette index, which lets palette and
        // custom colours share one field.
        editLane (roll, laneId, [id] (CCAutomationLane& l) { l.colour = laneColour (id - paletteFirstItem); });
    }
    else if (id == customColourItem)
    {
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);
        // The picker stays open and reports again and again, so each change is applied as a
        // separate lane edit with its own repaint. The lane is found by id every time; once it is
        // deleted, editLane does nothing.
        auto pick = std::make_unique<LaneColourPick> (
            [safe, laneId] (juce::uint32 argb)
            {
                if (auto* r = safe.getComponent())
                {
                    editLane (*r, laneId, [argb] (CCAutomationLane& l) { l.colour = argb; });
                    r->repaint();
                }
            });

        // Setting the starting colour must stay silent, or opening the picker would already count
        // as an edit.
        pick->setCurrentColour (juce::Colour (lane.colour), juce::dontSendNotification);
        pick->setSize (260, 320);
        // The call-out box takes ownership of the picker. The return skips the common repaint
        // below, as the callback repaints when a colour arrives.
        juce::CallOutBox::launchAsynchronously (std::move (pick), { pointer.x, pointer.y, 1, 1 }, &roll);
        return;
    }
    else
    {
        return;
    }

    roll.repaint();
}

void RollLaneTabMenus::showCcLaneMenu (PianoRollEditor& roll, int laneId, juce::Point<int> screenPos)
{
    const auto* store = roll.getNoteSequence();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane))
        return;

    const bool learning = roll.getMenuState().learnTargetLaneId == laneId;
    const auto units = LaneNames::currentUnitsState (roll.getExpressionPanel().getTab(), roll.getRollHost());
    showMenu (roll, buildCcLaneMenu (lane, learning, units), screenPos,
              [laneId] (PianoRollEditor& r, int id, juce::Point<int> pointer)
              { handleCcLaneResult (r, laneId, id, pointer); });
}

// Gives a lane the target picked in the target menu. A controller code replaces both number and
// name, while the learn code leaves the number as it is and only marks the lane as waiting.
void RollLaneTabMenus::applyLaneTarget (PianoRollEditor& roll, int laneId, int code)
{
    if (code == noTarget)
        return;

    if (code == learnResult)
    {
        // The processor's learn counter is not reachable from the roll yet: learning keeps the old baseline
        const auto* store = roll.getNoteSequence();

        // Learning is armed only for a lane that still exists, so the menu state does not point at
        // a lane deleted while the menu was open.
        if (CCAutomationLane lane; store != nullptr && store->getCCLanes().getLane (laneId, lane))
        {
            roll.getMenuState().learnTargetLaneId = laneId;
            editLane (roll, laneId, [] (CCAutomationLane& l) { l.name = "Learning..."; });
        }
    }
    else
    {
        editLane (roll, laneId,
                  [code] (CCAutomationLane& l)
                  {
                      l.cc = code;
                      l.name = controllerName (code);
                  });
    }

    roll.repaint();
}

void RollLaneTabMenus::setLaneAxisLabels (PianoRollEditor& roll, int laneId, const juce::String& text)
{
    // Splits at the first slash: "Low / High" gives "Low" and "High", and "A/B/C" gives "A" and
    // "B/C". Text without a slash names only the bottom, and empty text clears both labels. Each
    // name is trimmed and then cut to 24 characters.
    const auto t = text.trim();
    const int slash = t.indexOfChar ('/');
    const auto low = (slash < 0 ? t : t.substring (0, slash).trim()).substring (0, 24);
    const auto high = slash < 0 ? juce::String() : t.substring (slash + 1).trim().substring (0, 24);

    editLane (roll, laneId,
              [&low, &high] (CCAutomationLane& l)
              {
                  l.lowLabel = low;
                  l.highLabel = high;
              });
    roll.repaint();
}

//==============================================================================
RollMenu RollLaneTabMenus::buildTargetMenu()
{
    // The small ids 1 to 4 are single items, and controllers use 100 + n so that controller 1
    // cannot be mistaken for Pitch Bend. Item 4 is disabled and has no target of its own.
    RollMenu menu;
    menu.addItem (3, learnLabel ("Learn..."));

    // The mapped synth parameters' names are not reachable from the roll yet: the stand-in item shows
    menu.addItem (4, "Plugin Parameters (learn one first)", false);
    // The rack's macro knobs join here once the roll is told their names

    menu.addSeparator();

    // The named controllers below 20 are offered directly as a shortcut. They appear again in the
    // first submenu with the same ids, so either place gives the same target.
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

// Turns a menu id into a lane target. The ranges are open at the top, so they must be tested from
// the highest down: 174 gives controller 74, 5003 gives -1003, and 9000 would count as a negative
// code if the first test came later.
int RollLaneTabMenus::targetOfResult (int id) noexcept
{
    if (id >= 9000 && id < 9400)
        return noTarget; // a rack macro: bound by the main editor, not a lane target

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

void RollLaneTabMenus::showTargetMenu (PianoRollEditor& roll, juce::Point<int> screenPos,
                                       std::function<void (int)> onTarget)
{
    showMenu (roll, buildTargetMenu(), screenPos,
              [onTarget] (PianoRollEditor&, int id, juce::Point<int>)
              {
                  // An id without a target ends here, so the callback does not have to handle
                  // noTarget from this menu.
                  if (const int code = targetOfResult (id); code != noTarget && onTarget)
                      onTarget (code);
              });
}

void RollLaneTabMenus::showAddLaneMenu (PianoRollEditor& roll, juce::Point<int> screenPos)
{
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    // The same target menu serves new lanes; here the code goes to the add handler instead of to
    // an existing lane.
    showTargetMenu (roll, screenPos,
                    [safe] (int code)
                    {
                        // The processor's learn slot is not reachable from the roll yet
                        if (auto* r = safe.getComponent())
                            RollLaneLearn::handleAddLaneResult (r->getContext(), code, nullptr);
                    });
}

} // namespace velmora::ui

// The route rows of the voice panel's ROUTES tab, with their Learn sweep, print rates and the manual Send, the
// row menu and the rule that keeps two routes off one destination.

#include "ui/editor/voicepanel/VoicePanelRouteSlots.h"

#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Keeps the list of routes and carries out what the user does to it. The panel state's routeSlots
// vector is the list: a position in it is a row, and the value there is a route index that also
// picks entries in these tables and the tracker's per-route settings. Changes to the list update
// the voice settings strings and end in layoutRouteSlots, which brings boxes, selection and curve
// pads back in line. One route at a time can be swept for MIDI Learn; stepRouteSweep advances it
// and sendRouteValue turns it into MIDI, as it does for the Send slider. resolveRouteConflicts
// turns routes off until no two enabled ones share a destination.
constexpr const char* sourceNames[VoicePanelRouteSlots::numRows] { "LOUD",  "OPEN", "JAW",  "TONGUE", "NOISE", "PITCH",
                                                                   "GROWL", "RESO", "BEND", "CLIP",   "PUNCH" };

// Indexed by route like sourceNames, so both tables have to keep the same order, as does the
// colour table the rows are painted with.
constexpr const char* sourceDescriptions[VoicePanelRouteSlots::numRows] {
    "LOUD - how loud you are, after the Input curve. The workhorse: volume, filter cutoff, pressure.",
    "OPEN - how open the sound is. Rises as a vowel opens up or the tone gets edge; a natural filter driver.",
    "JAW - jaw openness (F1): closed 'ee' to open 'ah'. Slow, deliberate shaping.",
    "TONGUE - tongue front/back (F2): back 'oo' to front 'ee'. The vowel axis; good for wavetable or formant sweeps.",
    "NOISE - how much of the sound is air rather than tone: s, sh, f, whispers. Made to drive a noise oscillator's "
    "level.",
    "PITCH - your sung pitch as a position in your range, low to high, sent as a CC (the note itself is separate).",
    "GROWL - roughness and rasp in the voice. Distortion amount loves it.",
    "RESO - formant prominence: how focused and resonant the tone is.",
    "BEND - distance from the note's centre, signed: vibrato and scoops as a CC.",
    "CLIP - how hard the input drives toward clipping; a grit detector.",
    "PUNCH - attack strength: spikes on a hard onset, then decays.",
};

// Milliseconds between recorded points. The position in this table ties the rate box, the row menu
// and its texts together: 8 ms is index 3, so box id 4 and menu id 13, shown as 125 a second.
constexpr int routeSpacings[] { 0, 30, 15, 8, 4 }; // per-route box ids 1..5; 0 follows ALL
// There is no "same" entry here, so the ids sit one lower than in the per-route boxes: 15 ms is id
// 2 here and id 3 there.
constexpr int allSpacings[] { 30, 15, 8, 4 };
// In milliseconds, except that 0 stands for holding the last value and 1 for dropping at once, as
// the menu texts in makeRouteMenu have it.
constexpr int routeReleaseChoices[] { 0, 1, 250, 500, 1000, 2000 }; // row menu ids 30..35

// The row menu's result ids
enum RouteMenuId
{
    // Ids start at 1 because a dismissed menu returns 0. The ranges must not overlap, since
    // applyRouteMenuResult finds the choice by subtracting the first id of its range.
    routeMenuLearn = 1,
    routeMenuFlip = 2,
    routeMenuRemove = 3,
    routeMenuSpacing = 10, // .. 14
    routeMenuScope = 21, // .. 23
    routeMenuRelease = 30, // .. 35
    routeMenuNoiseMode = 40 // .. 41
};

juce::String sourceTooltip (int route)
{
    return juce::String (sourceDescriptions[juce::jlimit (0, VoicePanelRouteSlots::numRows - 1, route)])
           + "\n\nThe dropdown swaps which signal drives this row.";
}
} // namespace

// Fills and wires the controls. The handlers capture the row, not the route, because a row's route
// can change at run time and has to be looked up when the handler runs.
VoicePanelRouteSlots::VoicePanelRouteSlots (VoicePanelContext& context, VoicePanelRoutesTab& routes,
                                            VoicePanelOutTab& out, VoiceSettingsComponent& panel)
    : ctx (context)
    , routesTab (routes)
    , outTab (out)
    , owner (panel)
{
    constexpr int tab = VoiceSettingsComponent::routesTab;

    for (int j = 0; j < numRows; ++j)
    {
        auto& source = routeSourceBoxes[(size_t) j];

        // Every box offers all the routes, also those other rows show, since chooseSource swaps
        // instead of duplicating. Ids are route + 1 because 0 means no selection in a combo box.
        for (int i = 0; i < numRows; ++i)
            source.addItem (sourceNames[i], i + 1);

        source.setTooltip (sourceTooltip (j));
        source.onChange = [this, j] { chooseSource (j, routeSourceBoxes[(size_t) j].getSelectedId()); };
        ctx.addOnTab (source, tab);
    }

    addRouteButton.setButtonText ("+ ADD ROUTE");
    addRouteButton.setTooltip ("Add a row and choose which voice signal drives it.");
    addRouteButton.onClick = [this] { showAddRouteMenu(); };
    ctx.addOnTab (addRouteButton, tab);

    for (int j = 0; j < numRows; ++j)
    {
        auto& button = routeLearnButtons[(size_t) j];
        button.setButtonText ("Learn");
        button.setTooltip (
            "Put your synth in MIDI Learn, then click this. It sweeps this route's CC full range so the synth can see "
            "it - a route otherwise only moves when your voice moves it. Click again to stop.  In Serum: right-click a "
            "Macro knob, MIDI Learn, click this, then use that Macro as a mod-matrix source.");
        button.onClick = [this, j] { learn (j); };
        ctx.addOnTab (button, tab);
    }

    ctx.makeLabel (routeSendLabel, "Send", tab);
    routeSendSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    routeSendSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 44, 18);
    routeSendSlider.setRange (0.0, 100.0, 1.0);
    routeSendSlider.setValue (0.0, juce::dontSendNotification);
    routeSendSlider.setTextValueSuffix (" %");
    routeSendSlider.setTooltip (
        "Sends the selected route's destination by hand, on the same channels the route uses. Put your synth into "
        "MIDI Learn, sweep this, and it binds - a route otherwise only moves when your voice moves it, which is "
        "awkward to do on demand. Also the quickest way to check a mapping reaches the synth at all without singing "
        "a note.");
    routeSendSlider.onValueChange = [this] { sendSelectedRouteValue ((float) (routeSendSlider.getValue() / 100.0)); };
    ctx.addOnTab (routeSendSlider, tab);

    for (int j = 0; j < numRows; ++j)
    {
        auto& rate = routePrintRateBoxes[(size_t) j];
        int id = 1;

        for (const char* text : { "same", "33 x/s", "67 x/s", "125 x/s", "250 x/s" })
            rate.addItem (text, id++);

        rate.setSelectedId (1, juce::dontSendNotification);
        rate.setTooltip ("How often THIS route is recorded. \"same\" follows the ALL setting above.");
        rate.onChange = [this, j]
        {
            auto& state = ctx.panelState();

            // A box whose row has no slot is ignored; the lookup below would read past the end of
            // the list.
            if (j >= getNumRows())
                return;

            const int route = state.routeSlots[(size_t) j];
            // With nothing selected the id is 0, which gives -1 and is clamped to index 0, "same".
            const int index = juce::jlimit (0, 4, routePrintRateBoxes[(size_t) j].getSelectedId() - 1);
            // Stored by route, not by row, so the rate stays with its route when rows are swapped
            // or removed.
            state.routeSpacingMs[(size_t) route] = routeSpacings[index];
            ctx.editor().getVoice().updateVoiceSettingsStrings();
        };
        ctx.addOnTab (rate, tab);
    }

    int id = 1;

    for (const char* text : { "Smooth shapes   33 x/sec", "Normal singing   67 x/sec", "Hard attacks   125 x/sec",
                              "Everything   250 x/sec" })
        allPrintRateBox.addItem (text, id++);

    allPrintRateBox.setSelectedId (2, juce::dontSendNotification);
    allPrintRateBox.setTooltip (
        "How often a printed take records, for every route at once. Sets all the per-route boxes back to \"same\". "
        "Vowels and formants move over 30-80 ms so Normal already catches them; a hard consonant attack happens in "
        "5-15 ms, which is what the faster settings are for.");
    allPrintRateBox.onChange = [this]
    {
        auto& state = ctx.panelState();
        const int selected = allPrintRateBox.getSelectedId();
        state.exprSpacingMs = allSpacings[juce::jlimit (0, 3, selected - 1)];
        // 0 means follow the ALL setting, so choosing a rate here discards every rate set on a
        // single route.
        state.routeSpacingMs.fill (0);
        ctx.editor().getVoice().updateVoiceSettingsStrings();

        // Silent on purpose: with notifications each box would run its own handler and update the
        // settings strings again.
        for (auto& rate : routePrintRateBoxes)
            rate.setSelectedId (1, juce::dontSendNotification);

        outTab.printDetailBox.setSelectedId (selected, juce::dontSendNotification);
    };
    ctx.addOnTab (allPrintRateBox, tab);

    // A route switched by its toggle becomes the one the editor shows
    routesTab.onSelectionChanged = [this] { refreshRouteEditor(); };

    // Comes last because it needs the boxes filled; it replaces the placeholder selections and
    // tooltips set above with what the panel state holds.
    refreshRows();
}

juce::String VoicePanelRouteSlots::sourceName (int route) { return sourceNames[juce::jlimit (0, numRows - 1, route)]; }

int VoicePanelRouteSlots::getNumRows() const noexcept
{
    // The controls and row rectangles come in arrays of numRows, so a longer list is cut off here
    // and the row checks built on this stay within them.
    return std::min ((int) ctx.panelState().routeSlots.size(), numRows);
}

juce::String VoicePanelRouteSlots::routeDestinationName (int destination)
{
    switch (destination)
    {
        case -1:
            return "Pressure (Z)";
        case 1:
            return "CC1 Mod";
        case 2:
            return "CC2 Breath";
        case 10:
            return "CC10 Pan";
        case 74:
            return "Slide CC74 (Y)";
        default:
            return "CC" + juce::String (destination);
    }
}

bool VoicePanelRouteSlots::isLearnableRoute (int destination) noexcept
{
    // Decides whether the row menu offers a sweep: pressure (-1), CC74 and CC10 give false, CC1 or
    // CC20 true.
    return destination >= 0 && destination != 74 && destination != 10;
}

// The order matters: refreshRows may move the selection to the first row, and refreshRouteEditor
// then shows the curve of the route selected by that time.
void VoicePanelRouteSlots::layoutRouteSlots()
{
    refreshRows();
    refreshRouteEditor();
}

// Leaves at most one curve pad visible, that of the selected route, and none when another tab is
// open or the selected route has no row. Layout and repaint follow, so they see the new
// visibility.
void VoicePanelRouteSlots::refreshRouteEditor()
{
    const int selected = routesTab.getSelectedRoute();
    const bool shown = owner.getCurrentTab() == VoiceSettingsComponent::routesTab && isSelectedRouteShown();

    // BEND, CLIP and PUNCH have no curve on the page
    for (int r = 0; r < numRows; ++r)
        owner.routeCurvePads[(size_t) r].setVisible (shown && r == selected && r <= 7);

    ctx.layOut();
    ctx.repaintPanel();
}

// Rewrites all row controls from the panel state. The selections are set without notification,
// otherwise each one would come back through chooseSource or the rate handler as if the user had
// made it.
void VoicePanelRouteSlots::refreshRows()
{
    const auto& slots = ctx.panelState().routeSlots;

    for (int j = 0; j < numRows; ++j)
    {
        // Controls past the end of the list are set to route 0 just to have a valid index.
        const int route = j < getNumRows() ? juce::jlimit (0, numRows - 1, slots[(size_t) j]) : 0;
        routeSourceBoxes[(size_t) j].setSelectedId (route + 1, juce::dontSendNotification);
        routeSourceBoxes[(size_t) j].setTooltip (sourceTooltip (route));

        // A row shows its route's own print rate
        const int spacing =
            route < (int) ctx.panelState().routeSpacingMs.size() ? ctx.panelState().routeSpacingMs[(size_t) route] : 0;
        // A spacing that is not in the table shows as "same" and the stored number is left alone.
        // 15 is found at index 2 and selects id 3.
        const auto* found = std::find (std::begin (routeSpacings), std::end (routeSpacings), spacing);
        routePrintRateBoxes[(size_t) j].setSelectedId (
            found != std::end (routeSpacings) ? (int) (found - std::begin (routeSpacings)) + 1 : 1,
            juce::dontSendNotification);
    }

    // The selection has to be a route with a row, so a lost one moves to the first row. With an
    // empty list it stays as it is, and isSelectedRouteShown then returns false.
    if (! slots.empty() && std::find (slots.begin(), slots.end(), routesTab.getSelectedRoute()) == slots.end())
        routesTab.selectRoute (slots.front());
}

// Gives a row another route and keeps each route in one row at most: a row that already shows the
// wanted route takes over this row's old one. With slots { 0, 5, 2 }, choosing id 6 (route 5) in
// row 0 gives { 5, 0, 2 }.
void VoicePanelRouteSlots::chooseSource (int row, int id)
{
    auto& slots = ctx.panelState().routeSlots;
    const int route = id - 1;

    if (row < 0 || row >= getNumRows() || route < 0 || route >= numRows || slots[(size_t) row] == route)
        return;

    // Has to be read before the loop, which hands it to the other row.
    const int previous = slots[(size_t) row];

    for (auto& other : slots)
        if (other == route)
            other = previous;

    slots[(size_t) row] = route;
    routesTab.selectRoute (route);
    ctx.editor().getVoice().updateVoiceSettingsStrings();
    layoutRouteSlots();
}

// Appends the route as the last row, turns it on and selects it. Nothing happens if it is listed
// already or the list is full.
void VoicePanelRouteSlots::addRoute (int route)
{
    auto& slots = ctx.panelState().routeSlots;

    if (route < 0 || route >= numRows || (int) slots.size() >= numRows
        || std::find (slots.begin(), slots.end(), route) != slots.end())
        return;

    slots.push_back (route);
    setRouteEnabled (route, true);
    routesTab.selectRoute (route);
    ctx.editor().getVoice().updateVoiceSettingsStrings();
    layoutRouteSlots();
}

// Offers just the routes without a row, with route + 1 as id. Once all are listed the menu is
// empty and showAddRouteMenu opens nothing.
juce::PopupMenu VoicePanelRouteSlots::buildAddRouteMenu() const
{
    const auto& slots = ctx.panelState().routeSlots;
    juce::PopupMenu menu;

    for (int r = 0; r < numRows; ++r)
        if (std::find (slots.begin(), slots.end(), r) == slots.end())
            menu.addItem (r + 1, sourceNames[r]);

    return menu;
}

void VoicePanelRouteSlots::showAddRouteMenu()
{
    auto menu = buildAddRouteMenu();

    if (menu.getNumItems() == 0)
        return;

    // The menu answers later, when the panel may have been closed. The button is a member, so a
    // null anchor means this object is gone too, and the callback checks it before touching
    // anything.
    juce::Component::SafePointer<juce::Button> anchor (&addRouteButton);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&addRouteButton),
                        [this, anchor] (int result)
                        {
                            if (anchor != nullptr && result > 0)
                                addRoute (result - 1);
                        });
}

// Starts the row's sweep, or stops it if it is running. There is a single sweep, so starting one
// on another row takes over from the first. The route is remembered rather than the row, so the
// sweep follows it when rows change places.
void VoicePanelRouteSlots::learn (int row)
{
    if (row < 0 || row >= getNumRows())
        return;

    const int route = ctx.panelState().routeSlots[(size_t) row];
    sweepingRouteSlot = sweepingRouteSlot == route ? -1 : route;
    // Each sweep starts from the bottom of the range, whatever point the last one had reached.
    sweepPhase = 0.0f;
    toggleRouteSweep();
}

void VoicePanelRouteSlots::stopSweep()
{
    if (sweepingRouteSlot < 0)
        return;

    sweepingRouteSlot = -1;
    toggleRouteSweep();
}

// Does not switch the sweep itself: it makes the Learn buttons match sweepingRouteSlot, which the
// caller has to set first. With -1 no row matches and all buttons go back to "Learn".
void VoicePanelRouteSlots::toggleRouteSweep()
{
    const auto& slots = ctx.panelState().routeSlots;

    for (int j = 0; j < numRows; ++j)
    {
        const bool sweeping = j < getNumRows() && slots[(size_t) j] == sweepingRouteSlot;
        auto& button = routeLearnButtons[(size_t) j];

        if (const juce::String text = sweeping ? "Sweeping" : "Learn"; button.getButtonText() != text)
            button.setButtonText (text);

        button.setColour (juce::TextButton::buttonColourId, juce::Colour (sweeping ? 0xff15803d : 0xff1a2235));
    }
}

void VoicePanelRouteSlots::stepRouteSweep()
{
    if (sweepingRouteSlot < 0)
        return;

    // A triangle over the full range: up in 36 ticks, down in 36, about 2.4 s at the panel's 30 Hz
    sweepPhase += 1.0f / 36.0f;

    // Subtracting the period instead of resetting to 0 keeps any overshoot, so rounding in the
    // steps does not stretch the cycle.
    if (sweepPhase >= 2.0f)
        sweepPhase -= 2.0f;

    // The second half of the phase is mirrored: 0.5 sends 0.5 on the way up, 1.25 sends 0.75 on
    // the way down.
    sendRouteValue (sweepingRouteSlot, sweepPhase <= 1.0f ? sweepPhase : 2.0f - sweepPhase);
}

// Sends a value from 0 to 1 to the route's current destination, for both the sweep and the Send
// slider. It is scaled to 0 to 127 and clamped, so 0.25 becomes 32; a value that is not finite is
// dropped, as it has no meaningful rounding.
void VoicePanelRouteSlots::sendRouteValue (int route, float value)
{
    if (route < 0 || route >= numRows || ! std::isfinite (value))
        return;

    auto& t = ctx.tracker();
    const int target = voiceroutes::route (t, route).target.load();
    const int v = juce::jlimit (0, 127, juce::roundToInt (value * 127.0f));
    constexpr int voiceChannel = VoiceTracker::midiChannel;
    auto& midi = ctx.side().getMidiIo();

    // A full ring drops the message, as the tracker's own routes do
    if (target < 0)
    {
        // Pressure never goes below 10 here, so a sweep of such a route runs from 10 to 127.
        midi.pushTimedMidi (juce::MidiMessage::channelPressureChange (voiceChannel, std::max (v, 10)));
        return;
    }

    const int controller = juce::jlimit (0, 127, target);

    // CC74 goes out on the voice channel alone, whatever scope is stored, which is why
    // makeRouteMenu has no channel choice for it.
    if (controller == 74)
    {
        midi.pushTimedMidi (juce::MidiMessage::controllerEvent (voiceChannel, controller, v));
        return;
    }

    // Scope 2 is channel 1 only, 3 the voice channel only; 0 (never chosen) and 1 send on both
    const int scope = t.routeCcScope[(size_t) route].load();

    // Two separate tests rather than an if and else, since scopes 0 and 1 have to pass both and
    // send two messages.
    if (scope != 3)
        midi.pushTimedMidi (juce::MidiMessage::controllerEvent (1, controller, v));

    if (scope != 2)
        midi.pushTimedMidi (juce::MidiMessage::controllerEvent (voiceChannel, controller, v));
}

void VoicePanelRouteSlots::sendSelectedRouteValue (float value)
{
    sendRouteValue (routesTab.getSelectedRoute(), value);
}

// Changes the tracker's flag and the toggle together so they cannot disagree. The toggle is set
// silently, so its own handler does not run in response.
void VoicePanelRouteSlots::setRouteEnabled (int route, bool on)
{
    if (route < 0 || route >= numRows)
        return;

    voiceroutes::route (ctx.tracker(), route).on.store (on);
    routesTab.routeToggle (route).setToggleState (on, juce::dontSendNotification);
}

bool VoicePanelRouteSlots::isSelectedRouteShown() const
{
    const auto& slots = ctx.panelState().routeSlots;
    return std::find (slots.begin(), slots.end(), routesTab.getSelectedRoute()) != slots.end();
}

// Routes 2 and 3 are JAW and TONGUE in sourceNames, the two driven by the vowel formants F1 and
// F2.
bool VoicePanelRouteSlots::isSelectedRouteVowelAxis() const noexcept
{
    const int selected = routesTab.getSelectedRoute();
    return selected == 2 || selected == 3;
}

// Takes the same path as the menu's Remove entry, so the sweep, the settings strings and the
// selection are handled in one place.
void VoicePanelRouteSlots::removeRoute (int row)
{
    if (row >= 0 && row < getNumRows())
        applyRouteMenuResult (row, ctx.panelState().routeSlots[(size_t) row], routeMenuRemove);
}

void VoicePanelRouteSlots::flipRouteDirection (int route)
{
    if (route < 0 || route >= numRows)
        return;

    auto& invert = ctx.tracker().routeInvert[(size_t) route];
    invert.store (! invert.load());
    // The arrow is painted from the invert flag and is no component of its own, so the repaint is
    // what makes the change visible.
    ctx.repaintPanel();
}

// Builds the row's menu with ticks for the current settings; a row outside the list gives an empty
// menu. The text arrays are matched to the value tables by position, so an entry added to one has
// to be added to the other at the same place, and to the id ranges that applyRouteMenuResult
// tests.
juce::PopupMenu VoicePanelRouteSlots::makeRouteMenu (int row) const
{
    juce::PopupMenu menu;

    if (row < 0 || row >= getNumRows())
        return menu;

    auto& t = ctx.tracker();
    const int route = ctx.panelState().routeSlots[(size_t) row];
    const int destination = voiceroutes::route (t, route).target.load();
    const bool sweeping = route == sweepingRouteSlot;

    // Stays enabled during a sweep even if the destination has since become one that cannot be
    // learned, so that the sweep can be stopped from here.
    menu.addItem (routeMenuLearn, sweeping ? "Stop sweeping (MIDI Learn)" : "MIDI Learn - sweep this CC",
                  sweeping || isLearnableRoute (destination), sweeping);

    juce::PopupMenu detail;
    const char* detailNames[] { "Same as all", "Smooth shapes  33 x/sec", "Normal singing  67 x/sec",
                                "Hard attacks  125 x/sec", "Everything  250 x/sec" };
    const int spacing = ctx.panelState().routeSpacingMs[(size_t) route];

    for (int k = 0; k < 5; ++k)
        detail.addItem (routeMenuSpacing + k, detailNames[k], true, spacing == routeSpacings[k]);

    menu.addSubMenu ("Print detail (this route)", detail);

    // Route 4 is NOISE. Its reading is one tracker setting, not a per-route array, so the submenu
    // appears on this row alone.
    if (route == 4)
    {
        juce::PopupMenu reading;
        const int mode = t.noiseMode.load();
        reading.addItem (routeMenuNoiseMode, "Balance - proportion of turbulence (default)", true, mode == 0);
        reading.addItem (routeMenuNoiseMode + 1, "Amount - scaled by how loud it is", true, mode == 1);
        menu.addSubMenu ("Noise reading", reading);
    }

    juce::PopupMenu release;
    const char* releaseNames[] { "Hold last value",        "Drop now",
                                 "Hold 250 ms, then drop", "Hold 500 ms, then drop",
                                 "Hold 1 s, then drop",    "Hold 2 s, then drop" };
    const int releaseMs = t.routeReleaseMs[(size_t) route].load();

    for (int k = 0; k < 6; ++k)
        release.addItem (routeMenuRelease + k, releaseNames[k], true, releaseMs == routeReleaseChoices[k]);

    menu.addSubMenu ("When the note ends", release);

    if (destination >= 0 && destination != 74)
    {
        juce::PopupMenu channel;
        // Turns the stored scope into a menu position: 0 (never chosen) and 1 both tick "Both
        // channels", 2 ticks "Global (ch1)" and 3 ticks "Per-note channel".
        const int scope = std::max (t.routeCcScope[(size_t) route].load() - 1, 0);
        const char* scopeNames[] { "Both channels", "Global (ch1)", "Per-note channel" };

        for (int k = 0; k < 3; ++k)
            channel.addItem (routeMenuScope + k, scopeNames[k], true, scope == k);

        menu.addSubMenu ("CC channel (this route)", channel);
    }

    menu.addSeparator();
    menu.addItem (routeMenuFlip, "Flip direction", true, t.routeInvert[(size_t) route].load());
    menu.addSeparator();
    menu.addItem (routeMenuRemove, "Remove this route");
    return menu;
}

void VoicePanelRouteSlots::showRouteMenu (int row)
{
    if (row < 0 || row >= getNumRows())
        return;

    // Noted when the menu opens and passed on with the row, so that the result applies to the
    // route the user saw even if the rows have changed by then.
    const int route = ctx.panelState().routeSlots[(size_t) row];
    const auto rowArea = owner.getGeometry().routeRowBounds[(size_t) std::min (row, numRows - 1)];
    juce::Component::SafePointer<juce::Component> panel (&owner);
    auto options = juce::PopupMenu::Options().withTargetComponent (&owner);

    // A row without an area leaves the menu attached to the panel as a whole.
    if (! rowArea.isEmpty())
        options = options.withTargetScreenArea (owner.localAreaToGlobal (rowArea));

    makeRouteMenu (row).showMenuAsync (options,
                                       [this, panel, row, route] (int id)
                                       {
                                           if (panel != nullptr)
                                               applyRouteMenuResult (row, route, id);
                                       });
}

// Carries out a menu result, where 0 means the menu was dismissed. Learn and Remove do their own
// refresh and return; the other choices store one setting and fall through to the repaint at the
// end.
void VoicePanelRouteSlots::applyRouteMenuResult (int row, int route, int id)
{
    if (id == 0 || route < 0 || route >= numRows)
        return;

    auto& t = ctx.tracker();
    auto& state = ctx.panelState();

    if (id == routeMenuLearn)
    {
        if (route == sweepingRouteSlot)
        {
            sweepingRouteSlot = -1;
        }
        else
        {
            // Starting from the menu selects the route as well, so the editor and the Send slider
            // act on the route being swept.
            routesTab.selectRoute (route);
            sweepingRouteSlot = route;
            sweepPhase = 0.0f;
        }

        toggleRouteSweep();
        refreshRouteEditor();
        return;
    }

    if (id == routeMenuRemove)
    {
        // Turned off before its row goes, as an enabled route without a row would have nothing in
        // the list to show it or stop it.
        setRouteEnabled (route, false);
        auto& slots = state.routeSlots;

        // A row that shows another route by now (the rows changed while the menu was open) stays
        if (row >= 0 && row < (int) slots.size() && slots[(size_t) row] == route)
            slots.erase (slots.begin() + row);

        // A removed route's sweep would go on with no row to stop it from
        if (sweepingRouteSlot == route)
        {
            sweepingRouteSlot = -1;
            toggleRouteSweep();
        }

        // The saved rows follow, so the removed row does not come back with the project
        ctx.editor().getVoice().updateVoiceSettingsStrings();
        // Runs after the row is erased, so refreshRows finds the removed route missing and moves
        // the selection to the first row left.
        layoutRouteSlots();
        return;
    }

    // Each range is decoded by its first id: 32 stores a release of 250 ms, 22 stores scope 2
    // (channel 1 only) and 41 stores noise mode 1. Scope ids count from 1, which keeps the stored
    // 0 for never chosen.
    if (id == routeMenuFlip)
        t.routeInvert[(size_t) route].store (! t.routeInvert[(size_t) route].load());
    else if (id == routeMenuNoiseMode || id == routeMenuNoiseMode + 1)
        t.noiseMode.store (id - routeMenuNoiseMode);
    else if (id >= routeMenuRelease && id < routeMenuRelease + 6)
        t.routeReleaseMs[(size_t) route].store (routeReleaseChoices[id - routeMenuRelease]);
    else if (id >= routeMenuScope && id < routeMenuScope + 3)
        t.routeCcScope[(size_t) route].store (id - (routeMenuScope - 1));
    else if (id >= routeMenuSpacing && id < routeMenuSpacing + 5)
    {
        state.routeSpacingMs[(size_t) route] = routeSpacings[id - routeMenuSpacing];
        ctx.editor().getVoice().updateVoiceSettingsStrings();
        // The row's rate box shows the same setting and is brought in line here; id 12 stores 15
        // ms and puts the box on "67 x/s".
        refreshRows();
    }

    ctx.repaintPanel();
}

// Compares each pair of enabled routes and turns one off where both have the same target. The
// lower route stays unless the higher one is selected: with routes 0 and 3 on CC20 and 3 selected,
// 0 goes off, otherwise 3 does. Each switch-off is announced in a toast.
void VoicePanelRouteSlots::resolveRouteConflicts()
{
    auto& t = ctx.tracker();
    bool changed = false;

    for (int i = 0; i < numRows - 1; ++i)
    {
        // The flag of route i is read again at every step because the body may have turned i off.
        // With routes 0, 1 and 2 on one target and 2 selected, 0 first turns 1 off, then loses to
        // 2, and the inner loop ends.
        for (int j = i + 1; j < numRows && voiceroutes::route (t, i).on.load(); ++j)
        {
            auto first = voiceroutes::route (t, i);
            auto second = voiceroutes::route (t, j);
            const int destination = first.target.load();

            if (! second.on.load() || second.target.load() != destination)
                continue;

            // The selected route keeps its destination
            const bool keepSecond = j == routesTab.getSelectedRoute();
            const int off = keepSecond ? i : j, kept = keepSecond ? j : i;
            setRouteEnabled (off, false);
            ctx.editor().getServices().showToast (
                sourceName (off) + " turned off",
                sourceName (kept) + " already sends " + routeDestinationName (destination)
                    + ". Two routes on one destination interleave into noise - pick a different CC for one of them.");
            changed = true;
        }
    }

    // Without a conflict there is no layout and no repaint, so a call that finds nothing costs
    // little.
    if (! changed)
        return;

    if (owner.getCurrentTab() == VoiceSettingsComponent::routesTab)
        refreshRouteEditor();

    ctx.repaintPanel();
}

// Scrolls by one row per call, whatever the size of deltaY. Returns false when the list cannot
// scroll or the pointer is outside it, which tells the caller that the movement was not used here.
bool VoicePanelRouteSlots::scrollRouteList (juce::Point<int> position, float deltaY)
{
    const auto& geometry = owner.getGeometry();

    if (owner.getCurrentTab() != VoiceSettingsComponent::routesTab || geometry.routeScrollMax <= 0 || deltaY == 0.0f
        || ! geometry.routeListBounds.contains (position))
        return false;

    // At least 1, since it is the divisor below.
    const int pitch = std::max (1, ctx.scaled ((float) rowPitch));
    const int next = juce::jlimit (0, geometry.routeScrollMax, routeScroll + (deltaY > 0.0f ? -pitch : pitch));
    // Rounds down to a whole row so the list rests on a row's edge: with a pitch of 26, going down
    // from 30 gives 56, which becomes 52.
    routeScroll = next - next % pitch;
    ctx.layOut();
    ctx.repaintPanel();
    return true;
}

// Finds what a press hit, row by row, and returns true once it has been dealt with. Grip and arrow
// are tested before the row as a whole, which would otherwise take their presses as a selection;
// both accept presses a few pixels outside their bounds.
bool VoicePanelRouteSlots::pressRouteRow (juce::Point<int> position)
{
    const auto& geometry = owner.getGeometry();

    for (int row = 0; row < getNumRows(); ++row)
    {
        // A row without an area has to be skipped before the tests below, as even an empty grip
        // rectangle expanded by 4 would become an 8 by 8 target.
        if (geometry.routeRowBounds[(size_t) row].isEmpty())
            continue;

        const int route = ctx.panelState().routeSlots[(size_t) row];

        if (geometry.routeGripBounds[(size_t) row].expanded (4).contains (position))
        {
            showRouteMenu (row);
            return true;
        }

        if (geometry.routeFlipBounds[(size_t) row].expanded (3).contains (position))
        {
            flipRouteDirection (route);
            return true;
        }

        if (geometry.routeRowBounds[(size_t) row].contains (position))
        {
            // Pressing the row that is already selected changes nothing and spares the layout, but
            // still counts as handled.
            if (route != routesTab.getSelectedRoute())
            {
                routesTab.selectRoute (route);
                refreshRouteEditor();
            }

            return true;
        }
    }

    return false;
}

} // namespace velmora::ui

// The route rows of the voice panel's ROUTES tab, with their Learn sweep, print rates and the manual Send.

#include "ui/editor/voicepanel/VoicePanelRouteSlots.h"

#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/MidiIo.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr const char* sourceNames[VoicePanelRouteSlots::numRows] { "LOUD",  "OPEN", "JAW",  "TONGUE", "NOISE", "PITCH",
                                                                   "GROWL", "RESO", "BEND", "CLIP",   "PUNCH" };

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

constexpr int routeSpacings[] { 0, 30, 15, 8, 4 }; // per-route box ids 1..5; 0 follows ALL
constexpr int allSpacings[] { 30, 15, 8, 4 };

juce::String sourceTooltip (int route)
{
    return juce::String (sourceDescriptions[juce::jlimit (0, VoicePanelRouteSlots::numRows - 1, route)])
           + "\n\nThe dropdown swaps which signal drives this row.";
}
} // namespace

VoicePanelRouteSlots::VoicePanelRouteSlots (VoicePanelContext& context, VoicePanelRoutesTab& routes,
                                            VoicePanelOutTab& out)
    : ctx (context)
    , routesTab (routes)
    , outTab (out)
{
    constexpr int tab = VoiceSettingsComponent::routesTab;

    for (int j = 0; j < numRows; ++j)
    {
        auto& source = routeSourceBoxes[(size_t) j];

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
    routeSendSlider.onValueChange = [this]
    { sendRouteValue (routesTab.getSelectedRoute(), (float) (routeSendSlider.getValue() / 100.0)); };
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

            if (j >= getNumRows())
                return;

            const int route = state.routeSlots[(size_t) j];
            const int index = juce::jlimit (0, 4, routePrintRateBoxes[(size_t) j].getSelectedId() - 1);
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
        state.routeSpacingMs.fill (0);
        ctx.editor().getVoice().updateVoiceSettingsStrings();

        for (auto& rate : routePrintRateBoxes)
            rate.setSelectedId (1, juce::dontSendNotification);

        outTab.printDetailBox.setSelectedId (selected, juce::dontSendNotification);
    };
    ctx.addOnTab (allPrintRateBox, tab);

    refreshRows();
}

juce::String VoicePanelRouteSlots::sourceName (int route) { return sourceNames[juce::jlimit (0, numRows - 1, route)]; }

int VoicePanelRouteSlots::getNumRows() const noexcept
{
    return std::min ((int) ctx.panelState().routeSlots.size(), numRows);
}

void VoicePanelRouteSlots::layoutRouteSlots()
{
    refreshRows();
    ctx.layOut();
    ctx.repaintPanel();
}

void VoicePanelRouteSlots::refreshRows()
{
    const auto& slots = ctx.panelState().routeSlots;

    for (int j = 0; j < numRows; ++j)
    {
        const int route = j < getNumRows() ? juce::jlimit (0, numRows - 1, slots[(size_t) j]) : 0;
        routeSourceBoxes[(size_t) j].setSelectedId (route + 1, juce::dontSendNotification);
        routeSourceBoxes[(size_t) j].setTooltip (sourceTooltip (route));

        // A row shows its route's own print rate
        const int spacing =
            route < (int) ctx.panelState().routeSpacingMs.size() ? ctx.panelState().routeSpacingMs[(size_t) route] : 0;
        const auto* found = std::find (std::begin (routeSpacings), std::end (routeSpacings), spacing);
        routePrintRateBoxes[(size_t) j].setSelectedId (
            found != std::end (routeSpacings) ? (int) (found - std::begin (routeSpacings)) + 1 : 1,
            juce::dontSendNotification);
    }

    if (! slots.empty() && std::find (slots.begin(), slots.end(), routesTab.getSelectedRoute()) == slots.end())
        routesTab.selectRoute (slots.front());
}

void VoicePanelRouteSlots::chooseSource (int row, int id)
{
    auto& slots = ctx.panelState().routeSlots;
    const int route = id - 1;

    if (row < 0 || row >= getNumRows() || route < 0 || route >= numRows || slots[(size_t) row] == route)
        return;

    const int previous = slots[(size_t) row];

    for (auto& other : slots)
        if (other == route)
            other = previous;

    slots[(size_t) row] = route;
    routesTab.selectRoute (route);
    ctx.editor().getVoice().updateVoiceSettingsStrings();
    layoutRouteSlots();
}

void VoicePanelRouteSlots::addRoute (int route)
{
    auto& slots = ctx.panelState().routeSlots;

    if (route < 0 || route >= numRows || (int) slots.size() >= numRows
        || std::find (slots.begin(), slots.end(), route) != slots.end())
        return;

    slots.push_back (route);
    routesTab.routeToggle (route).setToggleState (true, juce::dontSendNotification);
    voiceroutes::route (ctx.tracker(), route).on.store (true);
    routesTab.selectRoute (route);
    ctx.editor().getVoice().updateVoiceSettingsStrings();
    layoutRouteSlots();
}

void VoicePanelRouteSlots::showAddRouteMenu()
{
    const auto& slots = ctx.panelState().routeSlots;
    juce::PopupMenu menu;

    for (int r = 0; r < numRows; ++r)
        if (std::find (slots.begin(), slots.end(), r) == slots.end())
            menu.addItem (r + 1, sourceNames[r]);

    if (menu.getNumItems() == 0)
        return;

    juce::Component::SafePointer<juce::Button> anchor (&addRouteButton);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&addRouteButton),
                        [this, anchor] (int result)
                        {
                            if (anchor != nullptr && result > 0)
                                addRoute (result - 1);
                        });
}

void VoicePanelRouteSlots::learn (int row)
{
    if (row < 0 || row >= getNumRows())
        return;

    const int route = ctx.panelState().routeSlots[(size_t) row];
    sweepingRouteSlot = sweepingRouteSlot == route ? -1 : route;
    sweepPhase = 0.0f;
    toggleRouteSweep();
}

void VoicePanelRouteSlots::showRouteMenu (int row)
{
    if (row < 0 || row >= getNumRows())
        return;

    const int route = ctx.panelState().routeSlots[(size_t) row];
    const bool sweeping = sweepingRouteSlot == route;
    juce::PopupMenu menu;
    menu.addItem (1, sweeping ? "Stop sweeping (MIDI Learn)" : "MIDI Learn - sweep this CC", true, sweeping);
    menu.addSeparator();
    menu.addItem (2, "Flip direction", true, ctx.tracker().routeInvert[(size_t) route].load());

    auto& panel = ctx.getPanel();
    juce::Component::SafePointer<juce::Component> safePanel (&panel);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&panel),
                        [this, safePanel, row, route] (int result)
                        {
                            if (safePanel == nullptr)
                                return;

                            if (result == 1)
                                learn (row);
                            else if (result == 2)
                                ctx.tracker().routeInvert[(size_t) route].store (
                                    ! ctx.tracker().routeInvert[(size_t) route].load());

                            ctx.repaintPanel();
                        });
}

void VoicePanelRouteSlots::stopSweep()
{
    if (sweepingRouteSlot < 0)
        return;

    sweepingRouteSlot = -1;
    toggleRouteSweep();
}

void VoicePanelRouteSlots::toggleRouteSweep()
{
    const auto& slots = ctx.panelState().routeSlots;

    for (int j = 0; j < numRows; ++j)
    {
        const bool sweeping = j < getNumRows() && slots[(size_t) j] == sweepingRouteSlot;
        routeLearnButtons[(size_t) j].setButtonText (sweeping ? "Sweeping" : "Learn");
    }
}

void VoicePanelRouteSlots::advanceSweep()
{
    if (sweepingRouteSlot < 0)
        return;

    // A triangle over the full range, one way in about half a second at the panel's 30 Hz
    sweepPhase = std::fmod (sweepPhase + 1.0f / 15.0f, 2.0f);
    sendRouteValue (sweepingRouteSlot, sweepPhase <= 1.0f ? sweepPhase : 2.0f - sweepPhase);
}

void VoicePanelRouteSlots::sendRouteValue (int route, float value)
{
    if (route < 0 || route >= numRows || ! std::isfinite (value))
        return;

    const int target = voiceroutes::route (ctx.tracker(), route).target.load();
    const int v = juce::jlimit (0, 127, juce::roundToInt (value * 127.0f));
    constexpr int channel = VoiceTracker::midiChannel;

    if (target < 0)
        ctx.side().getMidiIo().pushUiMidi (juce::MidiMessage::channelPressureChange (channel, v));
    else
        ctx.side().getMidiIo().pushUiMidi (
            juce::MidiMessage::controllerEvent (channel, juce::jlimit (0, 127, target), v));
}

} // namespace velmora::ui

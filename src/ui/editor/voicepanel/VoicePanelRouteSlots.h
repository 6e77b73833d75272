#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoicePanelRoutesTab;
class VoicePanelOutTab;

/** The route rows of the ROUTES tab: row j shows the editor's route slot j with a source box (which voice
    signal drives the row; picking one that another row shows swaps the two), a Learn button that sweeps the
    route's controller over its range for a synth's MIDI learn, and the route's print rate. Under the rows:
    "+ ADD ROUTE", the ALL print rate and the manual Send.
*/
class VoicePanelRouteSlots
{
public:
    static constexpr int numRows = 11;

    VoicePanelRouteSlots (VoicePanelContext& context, VoicePanelRoutesTab& routes, VoicePanelOutTab& out);

    /** The rows again from the editor's slots: each row's source and tooltip; the selected route stays on a
        route in a slot.
    */
    void layoutRouteSlots();
    /** Row j's source box picked route id - 1 (rows beyond the slots do nothing). */
    void chooseSource (int row, int id);
    /** Appends a route that no row shows yet and switches it on (at most eleven rows). */
    void addRoute (int route);
    /** Row j's Learn: starts the sweep of its route, moves it there, or stops it on the route sweeping. */
    void learn (int row);
    /** Stops the Learn sweep (leaving the tab). */
    void stopSweep();
    /** The menu of a shown row (nothing for a row beyond the rows). */
    void showRouteMenu (int row);
    /** Timer: the next value of a running sweep, full range up and down about once a second. */
    void advanceSweep();
    /** Sends a value 0..1 once on a route's destination on the voice channel. */
    void sendRouteValue (int route, float value);

    /** "LOUD", "OPEN", ... by route index. */
    static juce::String sourceName (int route);

    int getSweepingRoute() const noexcept { return sweepingRouteSlot; }
    int getNumRows() const noexcept;

    std::array<juce::ComboBox, numRows> routeSourceBoxes;
    std::array<juce::TextButton, numRows> routeLearnButtons;
    std::array<juce::ComboBox, numRows> routePrintRateBoxes;
    juce::TextButton addRouteButton;
    juce::ComboBox allPrintRateBox;
    juce::Label routeSendLabel;
    juce::Slider routeSendSlider;

private:
    void refreshRows();
    void toggleRouteSweep();
    void showAddRouteMenu();

    VoicePanelContext& ctx;
    VoicePanelRoutesTab& routesTab;
    VoicePanelOutTab& outTab;
    int sweepingRouteSlot = -1;
    float sweepPhase = 0.0f;
};

} // namespace velmora::ui

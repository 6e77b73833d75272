#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoicePanelRoutesTab;
class VoicePanelOutTab;
class VoiceSettingsComponent;

/** The route rows of the ROUTES tab: row j shows the editor's route slot j with a source box (which voice
    signal drives the row; picking one that another row shows swaps the two), a Learn button that sweeps the
    route's controller over its range for a synth's MIDI learn, and the route's print rate. Under the rows:
    "+ ADD ROUTE", the ALL print rate and the manual Send.

    The rows are painted by the panel (a colour strip, a flip arrow, a live meter and a menu grip); the grip opens
    the row menu, which reaches the MIDI learn sweep, the route's print detail, what it does when the note ends,
    its controller channels, its direction and its removal. Two switched-on routes never share a destination:
    the panel's timer switches one of them off and says so.
*/
class VoicePanelRouteSlots
{
public:
    static constexpr int numRows = 11;
    /** A row is 24 high with 2 below it; at most six rows show at once, the rest scroll. */
    static constexpr int rowHeight = 24, rowPitch = 26, rowsInView = 6;

    /** The panel is the one that owns this part: its tab, geometry and curve pads are read, never kept past it. */
    VoicePanelRouteSlots (VoicePanelContext& context, VoicePanelRoutesTab& routes, VoicePanelOutTab& out,
                          VoiceSettingsComponent& panel);

    /** The rows again from the editor's slots: each row's source and tooltip; the selected route stays on a
        route in a slot.
    */
    void layoutRouteSlots();
    /** Row j's source box picked route id - 1 (rows beyond the slots do nothing). */
    void chooseSource (int row, int id);
    /** Appends a route that no row shows yet and switches it on (at most eleven rows). */
    void addRoute (int route);
    /** "+ ADD ROUTE"'s menu: the routes no row shows yet, item route + 1 each (empty when all eleven show). */
    juce::PopupMenu buildAddRouteMenu() const;
    /** Row j's Learn: starts the sweep of its route, moves it there, or stops it on the route sweeping. */
    void learn (int row);
    /** Stops the Learn sweep (leaving the tab). */
    void stopSweep();
    /** Timer: the next value of a running sweep, a triangle 0 -> 1 -> 0 in 72 ticks (about 2.4 s at 30 Hz). */
    void stepRouteSweep();
    /** Sends a value 0..1 once on a route's destination through the processor's timed queue: pressure on the
        voice channel (never below 10), CC74 on the voice channel, any other controller on channel 1 and/or the
        voice channel as the route's channel choice says.
    */
    void sendRouteValue (int route, float value);

    /** Sends a value 0..1 on the selected route's destination (the page's manual Send). */
    void sendSelectedRouteValue (float value);
    /** Writes a route's on flag; its toggle shows it (without notification). */
    void setRouteEnabled (int route, bool on);
    /** The selected route has a row (its editor is shown on ROUTES). */
    bool isSelectedRouteShown() const;
    /** The selected route is JAW or TONGUE (its editor has the vowel knobs). */
    bool isSelectedRouteVowelAxis() const noexcept;

    /** Erases row j and switches its route off (a row beyond the rows only switches nothing off). */
    void removeRoute (int row);
    /** Flips a route's direction (its output sent as 1 - value). */
    void flipRouteDirection (int route);
    /** Row j's menu, opened at the row; its choice goes to applyRouteMenuResult. */
    void showRouteMenu (int row);
    /** The row menu's items for row j (empty beyond the rows). */
    juce::PopupMenu makeRouteMenu (int row) const;
    /** What a row menu item does for row j showing route. */
    void applyRouteMenuResult (int row, int route, int id);
    /** Timer: of two switched-on routes on one destination the later one (or, when it is the selected route,
        the earlier one) is switched off, with a toast that names both.
    */
    void resolveRouteConflicts();

    /** The route rows of the ROUTES page in the rectangles the layout placed (or, without rows, the hint). */
    void paintRouteRows (juce::Graphics& g) const;
    /** Over the rows (the panel's paintOverChildren, on ROUTES): a 14-unit band fading the list into the page at
        the top while rows are scrolled away above, and at the bottom while rows wait below.
    */
    void paintRouteListFades (juce::Graphics& g) const;
    /** A press on the ROUTES page: the grip opens the row menu, the arrow flips the route, the rest of a row
        selects its route. false when the press hit no row.
    */
    bool pressRouteRow (juce::Point<int> position);
    /** A wheel notch over the route list scrolls it by one row (up for a positive deltaY); false when the list
        cannot scroll or the pointer is not over it (the wheel then goes on to the parent).
    */
    bool scrollRouteList (juce::Point<int> position, float deltaY);
    /** The row under the pointer (-1 none), drawn raised. */
    void setHoveredRouteRow (int row) noexcept { hoveredRouteRow = row; }

    /** "LOUD", "OPEN", ... by route index. */
    static juce::String sourceName (int route);
    /** "Pressure (Z)", "CC1 Mod", "CC2 Breath", "CC10 Pan", "Slide CC74 (Y)", else "CC" + the number. */
    static juce::String routeDestinationName (int destination);
    /** A plain controller a synth can learn: not pressure, not the slide controller and not pan. */
    static bool isLearnableRoute (int destination) noexcept;
    /** A route's row colour by route index. */
    static juce::Colour routeColour (int route) noexcept;

    int getSweepingRoute() const noexcept { return sweepingRouteSlot; }
    float getSweepPhase() const noexcept { return sweepPhase; }
    int getNumRows() const noexcept;

    /** The list scroll in pixels (a whole number of rows), kept within what the layout allows. */
    int getRouteScroll() const noexcept { return routeScroll; }
    void setRouteScroll (int pixels) noexcept { routeScroll = std::max (0, pixels); }

    std::array<juce::ComboBox, numRows> routeSourceBoxes;
    std::array<juce::TextButton, numRows> routeLearnButtons;
    std::array<juce::ComboBox, numRows> routePrintRateBoxes;
    juce::TextButton addRouteButton;
    juce::ComboBox allPrintRateBox;
    juce::Label routeSendLabel;
    juce::Slider routeSendSlider;

    /** The selected route's editor (its curve, SMOOTH and extras) shown only while it has a row on ROUTES. */
    void refreshRouteEditor();

private:
    void refreshRows();
    void toggleRouteSweep();
    void showAddRouteMenu();

    VoicePanelContext& ctx;
    VoicePanelRoutesTab& routesTab;
    VoicePanelOutTab& outTab;
    VoiceSettingsComponent& owner;
    int sweepingRouteSlot = -1;
    float sweepPhase = 0.0f;
    int routeScroll = 0;
    int hoveredRouteRow = -1;
};

} // namespace velmora::ui

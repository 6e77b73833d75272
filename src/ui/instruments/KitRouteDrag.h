#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{
using velmora::engine::KitPlayer;

/** The kit's pad modulation routes as the panel edits them: a source chip dropped on a knob makes a
    route, a route's handle on the knob's ring is dragged to set its depth or clicked to toggle its
    bipolar swing, and the knob's route menu shapes or removes it. Routes live in the kit
    (KitPlayer::setPadRoute publishes them); this part holds only the gesture in progress.
    Targets are the pad route targets (engine::PadRouteTarget), -1 for a knob that has none.
*/
class KitRouteDrag
{
public:
    static constexpr int routeMenuBase = 100;

    /** Long source names for menus and messages: "Velocity", "Pressure", "Slide", "Bend". */
    static juce::String sourceName (int source);
    /** Short source names for the chips: "VEL", "PRESS", "SLIDE", "BEND". */
    static juce::String sourceChipName (int source);

    /** Makes (or replaces) a route of depth 0.5 on the pad; bend and pan routes are bipolar. A cutoff or
        resonance route switches a filter that is off on (a fully open cutoff goes to 1200 Hz). Returns the
        status line: the route's names, or why nothing was made.
    */
    static juce::String addRouteFromSource (KitPlayer& kit, int pad, int source, int target,
                                            const juce::String& knobLabel);

    //==============================================================================
    // Dragging a source chip.
    void beginSourceDrag (int source) noexcept { dragSource = source; }
    int getDragSource() const noexcept { return dragSource; }
    /** Ends the chip drag; a release over a knob makes the route (target -1 for a release elsewhere). */
    juce::String releaseSourceDrag (KitPlayer& kit, int pad, bool overKnob, int target, const juce::String& knobLabel);

    //==============================================================================
    // Dragging a route's handle.
    /** Starts a handle drag; false when the pad has no such route. */
    bool pressHandle (const KitPlayer& kit, int pad, int knob, int source, int target, juce::Point<float> press,
                      juce::Point<float> knobCentre, float knobValue);
    /** The depth the mouse points at on the knob's 270-degree arc; the sign of a bipolar or bend route
        stays as it was at the press.
    */
    void dragHandle (KitPlayer& kit, juce::Point<float> mouse);
    /** A release without movement toggles the bipolar flag (bend routes stay bipolar). */
    void releaseHandle (KitPlayer& kit);
    /** knob x 16 + source while a handle is held, else -1. */
    int getActiveRoute() const noexcept { return activeRoute; }

    //==============================================================================
    // The route menu of one knob.
    static juce::PopupMenu buildRouteMenu (const KitPlayer& kit, int pad, int target);
    /** A route menu's result; returns a status line for a route it made, else an empty text. */
    static juce::String applyRouteMenuChoice (KitPlayer& kit, int pad, int target, const juce::String& knobLabel,
                                              int result);

private:
    int dragSource = -1;
    int activeRoute = -1;
    int handlePad = -1, handleSource = 0, handleTarget = 0;
    juce::Point<float> dragStart, dragCentre;
    float dragStartValue = 0.0f;
    bool dragMoved = false, dragBipolar = false;
    float dragSign = 1.0f;
};

} // namespace velmora::ui

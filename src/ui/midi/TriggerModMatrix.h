#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class TriggerDialogHost;
} // namespace velmora::processor

namespace velmora::ui
{

class MidiTriggerDialog;
class ModCurveEditor;
struct TriggerDialogPalette;

/**
    The MOD MATRIX section of the trigger window: the route rows below the section's header, their presses,
    menus, anchor drags and wheel scrolling, the route learn result, the route curve editor and the route
    tooltips. It shows and acts only while the window has a processor and the processor's MOD MATRIX is open.

    The routes are edited in place in the processor's list (TriggerDialogHost::getTriggerModRoutes) on the message
    thread; every edit notifies the window, whose onChange republishes the trigger state. Rows and routes are
    addressed by index: a menu result or a callback for an index that is no longer a route changes nothing.
    Lengths are the window's logical pixels. Owned by the window; message thread.
*/
class TriggerModMatrix
{
public:
    static constexpr int maxRoutes = 16;

    /** What the section uses of its window; the window's constructor fills it from the window itself. */
    struct Window
    {
        juce::Component* component = nullptr; ///< repainted; the curve editor opens in its parent
        std::function<processor::TriggerDialogHost*()> getHost;
        std::function<bool()> isOpen; ///< a processor and its MOD MATRIX open
        std::function<juce::StringArray()> getCueNames; ///< the processor's cues' names (the Cue-Bound menu)
        std::function<void()> notify; ///< onChange, then repaint
        std::function<void()> updateSize;
        std::function<const TriggerDialogPalette&()> getPalette; ///< the current paint's palette
        std::function<juce::Point<float>()> getMouse; ///< the current paint's mouse position
        juce::Rectangle<float>* addRouteArea = nullptr; ///< the window's hit area of "+ ADD ROUTE"
    };

    explicit TriggerModMatrix (MidiTriggerDialog& owner);
    explicit TriggerModMatrix (Window windowToUse);
    ~TriggerModMatrix();

    /** The number of routes in the processor's list (0 without one). */
    int getRouteCount() const;
    /** The route at an index, null when there is none. */
    processor::TriggerModRoute* getRoute (int index) const;

    /** Clears the route hit areas (the window's paint, before the rows). */
    void clearHitAreas();
    /** Draws the route area below the header at headerY and rebuilds its hit areas (only while open). */
    void paintRoutes (juce::Graphics& g, float headerY);
    /** Lays the hit areas out as paintRoutes does, for a window of that width, without drawing. */
    void layoutRoutes (float headerY, float width);

    /** A press in the route area (the window's dispatch while open); true when it acted. */
    bool mouseDown (const juce::MouseEvent& e);
    bool pressAt (juce::Point<float> p, bool shift);
    /** An anchor drag; true while one runs. */
    bool mouseDrag (const juce::MouseEvent& e);
    bool dragTo (juce::Point<float> p, bool shift);
    void mouseUp();
    /** The wheel below the section header; true when it scrolled the routes. */
    bool mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    bool scrollBy (juce::Point<float> p, float deltaY, float listTop);
    /** The tooltip of a route control under the point; empty over none. */
    juce::String getTooltipAt (juce::Point<float> p) const;

    /** The window's timer: takes a learned route source into its route, or into a new one. */
    void timerTick();

    //==============================================================================
    /** "+ ADD ROUTE": appends a new route while there are fewer than 16; true when one was added. */
    bool addRoute();
    void removeRoute (int index);

    void showRouteSourceMenu (int index);
    void showRouteTargetMenu (int index);
    /** The menus those show, as they are built for a route now (empty for an index that is no route). */
    juce::PopupMenu buildSourceMenu (int index) const;
    juce::PopupMenu buildTargetMenu (int index) const;
    /** The menus' results; 0 changes nothing. */
    void handleSourceMenuResult (int index, int result);
    void handleTargetMenuResult (int index, int result);
    /** The route that receives the next learned source (-1: a new route). */
    int getRouteLearnIndex() const noexcept { return routeLearnIndex; }

    /** Opens the curve editor of a route; an open one (for any route) is closed first without its Cancel. */
    void openRouteCurveEditor (int index);
    ModCurveEditor* getCurveEditor() const noexcept { return curveEditor.get(); }
    int getCurveEditorRoute() const noexcept { return curveRoute; }
    void closeCurveEditor();

    /** A route's live source value 0..1 (0 for a missing route or without a processor). */
    double getRouteLiveInput (int index) const;

    //==============================================================================
    /** The source button's text before its menu mark: the binding mark, then the source's name. */
    static juce::String routeSourceLabel (const processor::TriggerModRoute& route);
    static juce::String routeTargetLabel (const processor::TriggerModRoute& route);
    static juce::String curveInputLabel (const processor::TriggerModRoute& route);
    static juce::String curveOutputLabel (const processor::TriggerModRoute& route);
    /** A route as "+ ADD ROUTE" makes it: Velocity -> None, ADD at 0.5, global, range -12..12, identity curve. */
    static processor::TriggerModRoute makeNewRoute();
    /** The anchor for a press at a fraction of the slider: clamped to 0..1; with Shift 0 below 0.25, 1 above
        0.75, otherwise 0.5.
    */
    static double anchorForFraction (double fraction, bool shift) noexcept;

    /** One route's hit areas from the last paint (all empty for a row out of view; anchor empty in OVR). */
    struct RouteAreas
    {
        juce::Rectangle<float> source, target, curve, mode, anchor, remove;
    };
    const std::vector<RouteAreas>& getRouteAreas() const noexcept { return routeAreas; }
    juce::Rectangle<float> getAddRouteArea() const noexcept { return addRouteHit; }
    float getRouteScroll() const noexcept { return routeScroll; }
    int getAnchorDragRoute() const noexcept { return anchorDragRoute; }
    /** The scroll thumb of the last paint (empty when the routes fit). */
    juce::Rectangle<float> getScrollThumb() const noexcept { return scrollThumb; }

private:
    processor::TriggerDialogHost* host() const;
    std::vector<processor::TriggerModRoute>* routes() const;
    bool isOpen() const;
    void notify();
    void repaint();
    void paintRoute (juce::Graphics& g, const TriggerDialogPalette& palette, int index, juce::Point<float> mouse);
    void setAnchorFromPosition (int index, float x, bool shift);
    void closeCurveEditorLater();

    Window window;
    std::vector<RouteAreas> routeAreas;
    juce::Rectangle<float> addRouteHit, routeList, scrollThumb;
    float routeScroll = 0.0f;
    int anchorDragRoute = -1;
    int routeLearnIndex = -1;

    std::unique_ptr<ModCurveEditor> curveEditor;
    int curveRoute = -1;
    int curveEditorSerial = 0; ///< counts the editors opened, so a late close finds only its own
    std::vector<CurvePoint> curveAtOpen;
    double outMinAtOpen = -12.0, outMaxAtOpen = 12.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TriggerModMatrix)
    JUCE_DECLARE_NON_COPYABLE (TriggerModMatrix)
};

} // namespace velmora::ui

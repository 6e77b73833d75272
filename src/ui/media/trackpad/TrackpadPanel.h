#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/media/TrackpadEngine.h"
#include "model/media/TrackpadLayout.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The floating panel in which trackpad layouts are built: a fixed pad area with the layout's regions, an
    inspector for the selected region, a header with the layout library, PLAY and close, and a hint line.

    The panel draws its own controls: every paint records the clickable areas it drew (hotSpots) and the mouse
    handlers test only those. It edits its own copy of the layout; every committed edit ends in commitLayout,
    which hands the layout to the owner through onLayoutChanged. The engine is not owned; the panel only reads
    finger snapshots, route values and a strip's key notes from it to draw them.
*/
class TrackpadPanel
    : public juce::Component
    , private juce::Timer
{
public:
    /** One clickable area drawn by the last paint; kind 1..13 picks the action of handleHotSpot. */
    struct HotSpot
    {
        juce::Rectangle<float> area;
        int kind = 0;
        int value = 0;
    };

    /** What the current mouse gesture does, from press to release. */
    enum class DragMode
    {
        None = 0,
        MoveRegion = 1,
        ResizeRegion = 2,
        MovePanel = 3
    };

    /** Keeps the whole top edge inside the parent and 60 pixels of the other sides visible. */
    struct Keep : public juce::ComponentBoundsConstrainer
    {
        Keep();
    };

    explicit TrackpadPanel (engine::TrackpadEngine& engineToShow);
    ~TrackpadPanel() override;

    //==============================================================================
    std::function<void (bool)> onPlayToggled;
    std::function<void()> onClose;
    std::function<void (const model::trackpad::Layout&)> onLayoutChanged;
    std::function<juce::String()> hintText;
    std::function<std::vector<model::trackpad::PadCell>()> kitPadCells;
    std::function<juce::String()> getRollKeyName;

    std::vector<HotSpot> hotSpots;
    engine::TrackpadEngine* engine = nullptr;
    model::trackpad::Layout layout;
    int selectedRegion = 0;
    DragMode dragMode = DragMode::None;
    juce::Point<float> dragStartPoint;
    juce::Rectangle<float> dragStartRect;
    juce::Rectangle<float> padArea;
    bool playing = false;
    int rollKeyRoot = 0;
    int rollKeyMask = 0xAB5;
    int bendRange = 48;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::ComponentDragger dragger;
    Keep keep;
    /** The engine's finger snapshots taken at the start of the last paint. */
    std::vector<engine::TouchSnapshot> touches;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void addHotSpot (juce::Rectangle<float> area, int kind, int value);
    void drawButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool accent, int kind,
                     int value);
    juce::Point<float> toPadPoint (juce::Point<float> panelPoint) const;

    /** Keeps the selection valid, hands the layout to the owner and repaints; every edit ends here. */
    void commitLayout();

    /** The action of a clicked hot spot. */
    void handleHotSpot (int kind, int value);
    /** The cell of a pads region under a pad point, counted from the bottom-left; -1 for any other region. */
    int padCellAt (int regionIndex, juce::Point<float> padPoint) const;
    /** The action of a choice in the right-click region menu (region -1 and cell -1 when none). */
    void applyRegionMenuChoice (int id, int region, float x, float y, int cell);

    /** The menus as the panel shows them: the right-click menu of a region (-1: none) and its pad cell (-1:
        none), and the inspector's menus of a region (and a route: kind 7 source, 8 target, 9 depth). A menu of a
        region or route that is gone is empty.
    */
    juce::PopupMenu buildRegionMenu (int hit, int cell) const;
    juce::PopupMenu buildRegionKindMenu (int regionIndex) const;
    juce::PopupMenu buildSlideMenu (int regionIndex) const;
    juce::PopupMenu buildKeyMenu (int regionIndex) const;
    juce::PopupMenu buildRouteMenu (int kind, int regionIndex, int routeIndex) const;

    /** Results of the inspector's menus, with the indices taken when the menu opened (ids as the menus give). */
    void applyKindChoice (int regionIndex, int id);
    void applySlideChoice (int regionIndex, int id);
    void applyKeyChoice (int regionIndex, int id);
    void applyRouteChoice (int kind, int regionIndex, int routeIndex, int id);

    void paintRegion (juce::Graphics& g, int index, const std::vector<model::trackpad::PadCell>& cells);
    void paintInspector (juce::Graphics& g, juce::Rectangle<float> area);
    float drawStepperRow (juce::Graphics& g, float y, juce::Rectangle<float> area, const juce::String& label,
                          const juce::String& valueText, int row);
    float drawToggleRow (juce::Graphics& g, float y, juce::Rectangle<float> area, const juce::String& label, bool on,
                         int index);
    static juce::String keyLabel (int root, int mask);
    /** A finger's note label: the nearest note's name with its octave, then the rest of the bend when it is 0.05
        or more ("C4 +0.30"). */
    static juce::String fingerLabel (int note, float bend);

    //==============================================================================
    // The layout library.
    void showLayoutMenu();
    /** The library menu over the built-in and the user's layouts, the current layout ticked. */
    juce::PopupMenu buildLayoutMenu (const std::vector<model::trackpad::Layout>& builtIns,
                                     const std::vector<model::trackpad::Layout>& users) const;
    /** Carries out a library menu choice against the lists taken when the menu opened. */
    void applyLayoutMenuChoice (int id, const std::vector<model::trackpad::Layout>& builtIns,
                                const std::vector<model::trackpad::Layout>& users);
    /** Save's result: writes the layout to file (extension ".vltrackpad"); renames the layout and commits only
        when the write succeeded. Returns whether it did. */
    bool saveLayoutToFile (const juce::File& chosen);
    /** Export's result: writes the layout to file (extension ".vltrackpad"); never changes the layout. */
    bool exportLayoutToFile (const juce::File& chosen);
    /** Import's result: reads a layout file of at most 1,048,576 bytes, copies it into the layouts folder under a
        free name and makes it the current layout. Returns the file written, or none when nothing was imported. */
    juce::File importLayoutFromFile (const juce::File& chosen);

    /** The file Save proposes for a layout name: the legal file name + ".vltrackpad" in the layouts folder. */
    static juce::File proposedLayoutFile (const juce::File& folder, const juce::String& layoutName);
    /** The start folder of Import: the desktop's download folder (XDG_DOWNLOAD_DIR) when it names one, else ~/Downloads. */
    static juce::File getImportStartFolder();
    /** The start folder of Export: the desktop. */
    static juce::File getExportStartFolder();

    static constexpr juce::int64 maxImportBytes = 1048576;

private:
    void timerCallback() override;
    void showRegionMenu (int hit, juce::Point<float> q);
    void showRegionKindMenu();
    void showSlideMenu();
    void showKeyMenu();
    void showRouteMenu (int kind, int routeIndex);
    void stepField (int value);
    void toggleField (int value);
    void paintRoutes (juce::Graphics& g, int index, juce::Rectangle<float> frame);
    void paintFinger (juce::Graphics& g, const engine::TouchSnapshot& s);
    /** The key notes of one strip row while painting (kept to spare an allocation per row). */
    std::vector<int> rowNotes;

    void launchChooser (const juce::String& title, const juce::File& start, int chooserFlags, int action);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackpadPanel)
};

} // namespace velmora::ui

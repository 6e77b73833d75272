#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/settings/AppFolders.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/paint/RollLayerImage.h"
#include "ui/roll/panels/RollPanelComponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class PreferencesPageContext;
class RollDeletePopAnimation;
class RollHeaderBands;
class RollShortcutCard;
class RollSongLength;
class RollViewport;

/** One hit rectangle of a page: where a press lands, the setting it writes and what it does. */
struct PreferencesElement
{
    juce::Rectangle<float> area;
    juce::String settingKey; ///< "" when the element writes no setting (links, buttons)
    std::function<void()> action;
    bool repaintAfter = true; ///< false for links that only open a folder or a page
    juce::String label; ///< a link's or a button's text ("" for rows)
};

/**
    The User Preferences window's hit map, rebuilt by every paint. A rectangle with no width or height is empty
    and never hit. The window's own areas (frame, viewport, close glyph, tabs, scrollbar) survive a page pass;
    everything else is a page element, emptied by every pass of the page painter.
*/
struct PreferencesLayout
{
    juce::Rectangle<float> frame, viewport, closeGlyph;
    std::array<juce::Rectangle<float>, 2> notesButtons, pointsButtons; ///< "MENU", "QUICK DELETE"
    std::array<juce::Rectangle<float>, 7> tabs; ///< six drawn; the seventh stays empty
    std::array<juce::Rectangle<float>, 6> uiScaleButtons;
    std::array<int, 6> uiScaleValues { 75, 100, 125, 150, 175, 200 };
    std::array<juce::Rectangle<float>, 4> sliders, sliderTracks; ///< trackpad, wheel, zoom, metronome volume
    std::vector<PreferencesElement> elements;
    juce::Rectangle<float> scrollTrack, scrollThumb;
    juce::String versionLine; ///< the footer's version line as the paint drew it (empty when it drew none)

    /** Empties every rectangle (the start of every paint of the window). */
    void reset();

    /** Empties the page elements (the start of every page pass). */
    void resetPage();
};

/**
    The User Preferences window: painted by the roll over its canvas while it is open, with six tabs ("GENERAL",
    "INPUT", "EDITING", "PREVIEWS", "DISPLAY", "FILES") and a scrolling page of rows. Every row applies at once and
    most write an AppSettings key (whose setter saves the file); there is no OK or Cancel.

    The page is laid out once into an empty clip to measure it, then drawn in two layers: its shapes, which go
    with the backdrop, the frame and the tabs into an image that is blitted while none of them changes, then its
    texts. Each pass builds the page's elements (rectangle + action) from one row table, so what a press hits is
    what the last paint drew. Message thread only.
*/
class RollPreferences
{
public:
    /** The parts of the roll that rows change beyond their setting. */
    struct Parts
    {
        RollHeaderBands& headerBands; ///< the navigation bar's row
        RollSongLength& songLength; ///< the timeline's auto-expand
        RollViewport& viewport; ///< the view before bar one
        RollDeletePopAnimation& deletePops; ///< the delete animation
        RollShortcutCard& shortcutCard; ///< the shortcut reference the INPUT page opens
    };

    /** The roll's and its editor's own steps the rows ask for. */
    struct Links
    {
        std::function<void()> restoreToolCursor; ///< the roll's cursor for its tool, once the window closed
        std::function<void (int)> setUiScalePercent;
        std::function<void()> relayoutHeader; ///< the roll's header height and layout after the nav bar changed
        std::function<bool()> hasFullscreenToggle; ///< a standalone editor that can go fullscreen
        std::function<bool()> isFullscreen;
        std::function<void()> toggleFullscreen;
        std::function<void()> requestEditorLayout; ///< the editor's header, which shows or hides the output scope
    };

    /** Opens over the roll and repaints it, shows toasts through the context's services and reads its processor;
        the context, the roll and the parts must outlive it.
    */
    RollPreferences (const RollContext& context, juce::Component& roll, Parts parts, Links links);

    void open();
    void close();
    bool preferencesOpen() const { return panelView.isOpen(); }

    /** The window's component: a child of the roll while the window is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    /** Paints the window and rebuilds its hit map (the roll's paint step while it is open). */
    void drawPreferencesModal (juce::Graphics& g);

    /** Draws the current page's rows from top and returns the content height (measureOnly: nothing is drawn). */
    float drawPreferencesPage (juce::Graphics& g, float top, float left, float width, bool measureOnly);

    // The roll's mouse handlers while the window is open
    void press (juce::Point<float> p);
    void drag (juce::Point<float> p);
    void release();
    void move (juce::Point<float> p);
    void wheel (float deltaY);

    /** Sets slider index (0..3) from the fraction of its track: sliders 0..2 write their setting in memory (the
        file is saved on release), slider 3 the processor's metronome gain.
    */
    void setPrefsSliderValue (int index, float fraction);

    /** The page shown: "prefsTab2" read clamped to 0..5. */
    static int currentPage();

    const PreferencesLayout& getLayout() const noexcept { return layout; }

    /** The backdrop, body, tabs and page shapes of the window as one image, blitted while they stay the same. */
    RollLayerImage& getBackdropLayer() noexcept { return backdropLayer; }

    float prefsScroll = 0.0f, prefsScrollMax = 0.0f, prefsThumbGrab = 0.0f;
    bool prefsThumbDragging = false;
    int prefsSliderDrag = -1;

    // The FILES page's old-folder notice
    juce::Array<OldDocumentFolder> oldFolders;
    double oldFoldersScanTime = 0.0, filesTabPaintTime = 0.0, moveArmedTime = 0.0;

    /** Replaceable outside calls: the clock (high-resolution ms), the folder reveal and the browser launch. */
    std::function<double()> clock;
    std::function<void (const juce::File&)> folderOpener;
    std::function<void (const juce::URL&)> urlOpener;

private:
    /** One pass over the page: its texts, its shapes or (both false) neither; the signature of its shapes goes to
        shapeSignature when given. Returns the content height.
    */
    float drawPagePass (juce::Graphics& g, float top, float left, float width, bool text, bool shapes,
                        std::uint64_t* shapeSignature);
    void drawGeneralPage (PreferencesPageContext& c);
    void drawInputPage (PreferencesPageContext& c);
    void drawEditingPage (PreferencesPageContext& c);
    void drawPreviewsPage (PreferencesPageContext& c);
    void drawDisplayPage (PreferencesPageContext& c);
    void drawFilesPage (PreferencesPageContext& c);
    void drawFooter (PreferencesPageContext& c);
    void drawOldFolderNotice (PreferencesPageContext& c);
    /** Scans for old folders when the FILES page comes back after more than 1.5 s; notes the paint time. */
    void refreshOldFolders();
    void pressMoveThemIn();
    void pressPerNoteBends();
    void openFolder (const juce::File& folder, bool createFirst);

    /** The mouse position over the roll (far outside when the mouse is not over it or its keys). */
    juce::Point<float> mousePosition() const;
    /** The roll repainted after delayMs (nothing when the roll is gone). */
    void repaintAfter (int delayMs);
    /** The editor's top-level component repainted as well as the roll. */
    void repaintWindowTop();
    /** The pointing hand over a control while open; the roll's tool cursor once closed. */
    void setCursor (bool pointingHand);

    const RollContext ctx;
    juce::Component& roll;
    const Parts parts;
    const Links links;
    RollPanelView<RollPreferences> panelView { "User Preferences" };
    PreferencesLayout layout;
    RollLayerImage backdropLayer;
};

} // namespace velmora::ui

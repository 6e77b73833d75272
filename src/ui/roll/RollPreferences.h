#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/settings/AppFolders.h"
#include "ui/roll/RollLayerImage.h"
#include "ui/roll/RollPanelComponent.h"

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

/** What the User Preferences window needs of the roll that paints it. */
class RollPreferencesCanvas
{
public:
    virtual ~RollPreferencesCanvas() = default;

    /** The component the window opens over: the roll. */
    virtual juce::Component& getPreferencesOwner() = 0;

    /** The roll's size and the mouse position relative to it (far outside when the mouse is not over it). */
    virtual juce::Rectangle<float> getPreferencesRollBounds() const = 0;
    virtual juce::Point<float> getPreferencesMousePosition() const = 0;

    virtual void repaintPreferences() = 0;
    /** Repaints the roll after delayMs through a safe pointer (nothing when the roll is gone). */
    virtual void repaintPreferencesAfter (int delayMs) = 0;
    /** Repaints the editor's top-level component as well as the roll. */
    virtual void repaintPreferencesWindowTop() = 0;
    virtual void setPreferencesCursor (bool pointingHand) = 0;
    virtual void showPreferencesToast (const juce::String& title, const juce::String& text, float level) = 0;

    /** The processor's side, or null when the roll has none. */
    virtual processor::RollHost* getPreferencesRollHost() const = 0;

    // What rows do beyond their setting
    virtual void setUiScalePercent (int percent) = 0;
    virtual bool hasFullscreenToggle() const = 0;
    virtual bool isFullscreen() const = 0;
    virtual void toggleFullscreen() = 0;
    virtual void navigationBarChanged (bool visible) = 0;
    virtual void timelineAutoExpandTurnedOff() = 0;
    virtual void viewBeforeBarOneTurnedOff() = 0;
    virtual void deleteAnimationTurnedOff() = 0;
    virtual void headerScopeChanged() = 0;
    /** Opens the shortcut reference (editPage: on its key editor page) with empty texts, scrolled to the top. */
    virtual void openShortcutCard (bool editPage) = 0;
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
    explicit RollPreferences (RollPreferencesCanvas& canvas);

    void open();
    void close();
    bool isOpen() const { return panelView.isOpen(); }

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

    RollPreferencesCanvas& canvasSide;
    RollPanelView<RollPreferences> panelView { "User Preferences" };
    PreferencesLayout layout;
    RollLayerImage backdropLayer;
};

} // namespace velmora::ui

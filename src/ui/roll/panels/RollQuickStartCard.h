#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class KeyMap;
class RollHeaderStripPresses;
class RollKeys;

/**
    The Quick Start card ("Quick Start // Help"): a help card the roll paints over the lower right of its canvas,
    anchored to the roll's help button ("?"). Seven tabs of tips built afresh from the current key bindings on
    every paint, header buttons to the shortcuts reference ("ALL SHORTCUTS"), the online documentation ("ASK THE
    DOCS") and the lessons, and a footer of quick settings: "Show on Startup", Dark / Light, six UI-scale presets
    and the "Laggy or glitchy?" row with the compatibility renderer switch.

    The card is not a component: it is one paint step of the roll. Every paint rewrites its hit areas from one
    layout function, so what is drawn and what takes a press cannot drift. The visible flag is the header strip's
    helpPanelOpen (its help button toggles it); the selected tab is process-wide. Lengths are logical: the editor's
    transform applies the UI scale. Message thread only.
*/
class RollQuickStartCard
{
public:
    /** Reads the context's services and settings, shows itself through the header strip's helpPanelOpen and opens
        the shortcuts reference through the keys' helpOverlayOpen (all must outlive it).
    */
    RollQuickStartCard (const RollContext& context, RollHeaderStripPresses& headerStrip, RollKeys& keys) noexcept;

    //==============================================================================
    /** What the card asks of the roll beyond its context (an empty hook is skipped). */
    std::function<void (int percent)> setUiScalePercent; ///< PianoRollEditor::setUiScalePercent
    std::function<void()> themeChanged; ///< repaint the roll and its top-level window
    /** The compatibility renderer was switched: the top-level window's rendering engine, where it has two. */
    std::function<void (bool software)> rendererChanged;
    std::function<void()> pressedInside; ///< keyboard focus and the roll's animation timer
    std::function<void()> openLessons; ///< the lesson list (PianoRollEditor::LessonOverlay::showTutorialLessonList)

    /** Opens the documentation address in the default browser; tests replace it. Returns false on failure. */
    static std::function<bool (const juce::URL&)>& documentationLauncher();

    //==============================================================================
    bool isVisible() const noexcept;
    void show();
    void hide();

    /** The selected tab, shared by every roll in the process, read clamped to 0..6. */
    static int getSelectedTab() noexcept;
    static void setSelectedTab (int tab) noexcept;

    static constexpr int tabCount = 7;
    static const std::array<const char*, tabCount>& tabNames() noexcept;
    static constexpr std::array<int, 6> scalePresets { 75, 100, 125, 150, 175, 200 };

    /** The tips of a tab (at most nine; the list ends before the first empty entry), with the keys of the map and the
        right-click mode ("rightClickMode" 1: right-drag erases).
    */
    static juce::StringArray buildTips (int tab, const KeyMap& keyMap, int rightClickMode);

    //==============================================================================
    /** Where everything lies, for a help button and a roll width, in the roll's logical pixels. */
    struct Layout
    {
        juce::Rectangle<float> card, close;
        juce::Rectangle<float> help; ///< the help button the card hangs from, whose presses it leaves to the button
        std::array<juce::Rectangle<float>, 3> headerButtons; ///< "ASK THE DOCS", "ALL SHORTCUTS", "▶  LESSONS"
        juce::Rectangle<float> tabStrip;
        std::array<juce::Rectangle<float>, tabCount> tabs;
        juce::Rectangle<float> tipsArea;
        float footerY = 0.0f; ///< the separator above the footer row
        juce::Rectangle<float> showOnStartup, showOnStartupBox;
        std::array<juce::Rectangle<float>, 2> themeSwitch; ///< Dark, Light
        std::array<juce::Rectangle<float>, 6> scaleButtons;
        juce::Rectangle<float> lagLink; ///< empty when there is no room for it
        juce::Rectangle<float> rendererRow, rendererBox; ///< empty while the row is folded
    };

    static Layout computeLayout (juce::Rectangle<float> helpButton, float rollWidth, int tipCount,
                                 bool compatibilityRowOpen);

    /** The layout of the last paint (empty rectangles before the first one or while hidden). */
    const Layout& getLayout() const noexcept { return layout; }

    bool isCompatibilityRowOpen() const noexcept { return compatibilityRowOpen; }
    int getHoveredHeaderButton() const noexcept { return hoveredHeaderButton; }

    //==============================================================================
    /** Paints the help button (while the card is hidden) and stores its rectangle in the header strip's areas; an
        empty rectangle (the roll covered) also empties the card's hit areas.
    */
    void drawHelpButton (juce::Graphics& g, juce::Rectangle<float> button);

    /** Paints the card and rewrites every hit area (only while visible); fades in over its first 150 ms. */
    void drawQuickStartCard (juce::Graphics& g, float rollWidth);

    /** A press: true when the card is visible and the press lies on it (the press is then consumed). */
    bool pressCard (juce::Point<float> p);

    /** A mouse move: sets the hovered header button; true when the point lies on the visible card. */
    bool hoverCard (juce::Point<float> p);

    /** True while the card is visible and covers the point (the canvas's hover effects stop there). */
    bool coversPoint (juce::Point<float> p) const noexcept;

    //==============================================================================
    /** What covers the roll at one moment: its visible note tool windows and its open modal panels (a bit each). */
    struct Coverings
    {
        std::vector<const juce::Component*> windows;
        std::uint32_t panels = 0;
    };

    /** Hides the visible card when a window or a panel has opened since the last call: the card gives way to
        every window and panel that opens over it, while one that was already open when the card was shown leaves
        it. Returns true when it hid the card. The windows are only compared, never used.
    */
    bool hideWhenNewlyCovered (Coverings now);

    /** The editor's tick: the card gives way to a tool window or a modal panel that opened since the last tick
        (whichever launcher, key, menu or lesson opened it), as hideWhenNewlyCovered with the roll's current
        coverings. Nothing without the hook.
    */
    bool hideUnderOpenedPanels();
    std::function<Coverings()> currentCoverings; ///< the roll's tool windows that show and its open modal panels

private:
    void drawQuickStartHeaderButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& label,
                                     bool hovered, bool enabled) const;
    void drawFooter (juce::Graphics& g) const;
    void openDocumentation();

    const RollContext ctx;
    RollHeaderStripPresses& header;
    RollKeys& keys;

    Layout layout;
    juce::uint32 openedAt = 0;
    bool opened = false;
    int hoveredHeaderButton = 0;
    bool compatibilityRowOpen = false;
    Coverings lastCoverings;
    bool coveringsSeenOpen = false; ///< the card was open at the last look at what covers the roll, or at show()

    JUCE_DECLARE_NON_COPYABLE (RollQuickStartCard)
};

} // namespace velmora::ui

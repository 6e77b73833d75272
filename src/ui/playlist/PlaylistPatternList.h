#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class Arrangement;
} // namespace velmora::model

namespace velmora::ui
{

/** One pattern as the patterns list shows it. */
struct PatternListEntry
{
    int id = 0;
    juce::String name;
    bool isTrigger = false;
    bool hasNotes = false;
};

/** What the patterns list reads: the patterns in display order and the armed one. */
class PatternListSource
{
public:
    virtual ~PatternListSource() = default;
    virtual int getNumPatterns() const = 0;
    virtual PatternListEntry getPattern (int index) const = 0;
    virtual int getArmedPatternId() const = 0; ///< 0 = none
};

/** The patterns list's reading of an Arrangement. */
class ArrangementPatternListSource : public PatternListSource
{
public:
    explicit ArrangementPatternListSource (const Arrangement& arrangementToShow)
        : arrangement (arrangementToShow)
    {
    }

    int getNumPatterns() const override;

    /** Locks the pattern's store once, only to learn whether it holds notes. */
    PatternListEntry getPattern (int index) const override;

    int getArmedPatternId() const override;

    /** The patterns of the clips with these ids, over every track. */
    std::set<int> patternsOfClips (const std::set<int>& clipIds) const;

private:
    const Arrangement& arrangement;
};

/** The colours the list is painted with. */
struct PatternListColours
{
    juce::Colour background, accent, text, edge;
    juce::Colour trigger { 0xfff59e0b };
    juce::Colour button { 0xff1e293b };
    bool light = false;

    /** The current theme's: the playlist's background, accent, text and edge colours, and the theme's
        trigger-pattern and button colours.
    */
    static PatternListColours fromTheme();
};

/**
    The left column of the playlist: a title row with its buttons (new pattern, dock or pop out, and the
    pin while popped out), a row per pattern with its name, marks and record-arm dot, and a thin scroll bar.

    Each paint rebuilds the hit areas the mouse handlers test, so a press always tests what was drawn. It
    reads the patterns through a PatternListSource and changes nothing itself: every action goes to a
    callback, each of which may be empty.
*/
class PlaylistPatternList
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    static constexpr int titleHeight = 26;
    static constexpr int rowHeight = 24;

    /** A painted area of a pattern: its row, or its arm dot. */
    struct Area
    {
        int patternId = 0;
        juce::Rectangle<float> bounds;
    };

    PlaylistPatternList();
    ~PlaylistPatternList() override;

    //==============================================================================
    std::function<int()> getOpenPatternId; ///< empty counts as -1
    std::function<void (juce::Point<int> position)> onNewPattern;
    std::function<void (juce::Point<int> position)> onDockToggle;
    std::function<void (juce::Point<int> position)> onPinToggle;
    std::function<void (int armedPatternId)> onArmedPatternChanged; ///< 0 = none armed
    std::function<void (int patternId)> onOpenPattern;
    std::function<void (int patternId, juce::Point<int> position)> onPatternMenu;
    std::function<void (int patternId, const juce::MouseEvent&)> onPatternDragged;
    std::function<void (int patternId, const juce::MouseEvent&)> onPatternDropped;
    std::function<void (int patternId)> onRenamePattern;

    //==============================================================================
    /** The patterns shown; null shows none. Never owned. */
    void setSource (const PatternListSource* newSource);

    /** The column's width (the edge line is drawn one pixel right of it). */
    void setListWidth (int width);
    int getListWidth() const noexcept { return listWidth; }

    void setListScroll (float pixels);
    float getListScroll() const noexcept { return listScroll; }

    void setPoppedOut (bool isPoppedOut);
    void setAlwaysOnTop (bool isOnTop);

    /** The patterns with a clip under the playhead; empty while stopped. */
    void setPlayingPatternIds (std::set<int> ids);

    /** The pattern whose row lies under the point, or -1. */
    int patternIdAt (juce::Point<float> point) const;

    const std::vector<Area>& getRowAreas() const noexcept { return rowAreas; }
    const std::vector<Area>& getArmDotAreas() const noexcept { return armDotAreas; }
    juce::Rectangle<float> getNewPatternButton() const noexcept { return newButton; }
    juce::Rectangle<float> getDockButton() const noexcept { return dockButton; }
    juce::Rectangle<float> getPinButton() const noexcept { return pinButton; }

    /** The tooltip for a point, as the hover shows it. */
    juce::String tooltipAt (juce::Point<float> point) const;

    //==============================================================================
    /** Paints the column and rebuilds its hit areas. */
    void paintList (juce::Graphics& g, const PatternListColours& colours);

    void paint (juce::Graphics& g) override;

    /** The column leaves the view its edge handle (the right 4 pixels) and middle-button presses (a pan). */
    bool hitTest (int x, int y) override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    float maxListScroll() const;
    bool isHovered (juce::Rectangle<float> area) const;
    const Area* areaAt (const std::vector<Area>& areas, juce::Point<float> point) const;
    void paintTitle (juce::Graphics& g, const PatternListColours& colours);
    void paintButtons (juce::Graphics& g, const PatternListColours& colours);
    void paintRow (juce::Graphics& g, const PatternListColours& colours, const PatternListEntry& entry, float y,
                   int openId, int armedId);
    void paintScrollbar (juce::Graphics& g, const PatternListColours& colours, int patterns);

    const PatternListSource* source = nullptr;
    int listWidth = 168;
    float listScroll = 0.0f;
    bool poppedOut = false;
    bool alwaysOnTop = false;
    std::set<int> playingPatternIds;
    std::vector<Area> rowAreas, armDotAreas;
    juce::Rectangle<float> newButton, dockButton, pinButton;
    juce::Point<float> mousePosition;
    bool mouseInside = false;
    int pressedPatternId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistPatternList)
};

} // namespace velmora::ui

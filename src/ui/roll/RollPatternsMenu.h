#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/plugin/RollHost.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollPlaybackBar.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderStripPresses;

/**
    What the Patterns menu asks of the canvas beyond its context: the owner's arrangement and pattern calls, the
    trigger cues and named states the roll makes, and the menu's showing. Without a canvas nothing is shown and
    nothing is asked. Message thread only.
*/
class RollPatternsMenuCanvas
{
public:
    virtual ~RollPatternsMenuCanvas() = default;

    /** The owner rebuilds playback and its views after the arrangement changed. */
    virtual void arrangementChanged() {}
    /** The owner opens that pattern in the roll. */
    virtual void selectPattern (int patternId) { juce::ignoreUnused (patternId); }
    /** The open pattern's channel changed (1..15, 0 none): the roll's note labels follow it. */
    virtual void patternChannelChanged (int channel) { juce::ignoreUnused (channel); }

    /** The key a new pattern cue would get, or -1 when every key is in use. */
    virtual int findFreeTriggerKey() const { return -1; }
    /** Adds a cue that plays the pattern from a free key. */
    virtual void addPatternTrigger (int patternId) { juce::ignoreUnused (patternId); }

    /** Switches the open pattern's notes to a named state (queued while the transport plays). */
    virtual void switchToState (int stateId) { juce::ignoreUnused (stateId); }
    /** Saves the open pattern's notes as a new named state (an empty name takes the next letter). */
    virtual void logCurrentAsState (const juce::String& name) { juce::ignoreUnused (name); }

    /** Shows the menu under a canvas rectangle; onClosed gets its result (0 when dismissed) while the canvas
        exists.
    */
    virtual void showPatternsPopup (juce::PopupMenu menu, juce::Rectangle<float> under,
                                    std::function<void (int)> onClosed)
    {
        juce::ignoreUnused (menu, under, onClosed);
    }
};

/**
    The pattern pill of the playback bar and the Patterns menu it opens.

    The pill shows the pattern open in the roll (its colour, name, channel and named state). Its menu lists every
    pattern with its clip count, Alt shortcut and ghost-notes eye, then the commands for the open pattern (New,
    Duplicate, Rename..., Play from a key, Channel) and the States submenu. The arrangement is read and changed
    through the context's RollHost; each add, duplicate and rename is one undo step of the arrangement, a channel
    change none. Whether the menu shows and when it last closed are the header strip's patternsMenuShowing and
    patternsMenuClosedAt. Message thread only.
*/
class RollPatternsMenu
{
public:
    RollPatternsMenu (const RollContext& context, RollHeaderStripPresses& headerStrip,
                      RollPatternsMenuCanvas& canvasSide);
    ~RollPatternsMenu();

    //==============================================================================
    // The pattern pill
    /** What the pill shows. */
    struct PillContent
    {
        juce::String name, stateName; ///< stateName empty: no state badge
        int channel = 0; ///< 0: no channel badge
        juce::Colour colour;
    };

    /** Where the pill's parts go; an empty pill when nothing fits. */
    struct PillGeometry
    {
        juce::Rectangle<float> pill, dot, name, channelBadge, stateBadge;
        float chevronX = 0.0f; ///< left corner of the chevron
    };

    /** Lays the pill out from x with at most limit width on a bar of that height (logical pixels, UI scale s). */
    static PillGeometry layoutPatternPill (const PillContent& content, float x, float limit, float barHeight,
                                           float s = 1.0f);

    /** The pill's content for the open pattern; none without a processor or pattern. */
    std::optional<PillContent> getPillContent() const;

    /** Places the pill in the playback bar's pattern area and moves the TIMELINE | PATTERN switch after it; keeps
        what it shows for drawPatternPill.
    */
    void placePatternPill (RollPlaybackBar::Layout& layout);

    /** Paints the pill placed in the layout (the paint step of the playback bar). */
    void drawPatternPill (juce::Graphics& g, const RollPlaybackBar::Layout& layout) const;

    /** The colour of MIDI channel n (1..15) in the menus and badges. */
    static juce::Colour channelColour (int channel) noexcept;

    //==============================================================================
    // The Patterns menu
    /** The menu as it would show now; rowIds receives the pattern ids of its rows in order. */
    juce::PopupMenu buildPatternsMenu (std::vector<int>& rowIds);

    /** Opens the menu under the pill (nothing without a processor, or within 300 ms of its closing); a press
        while it shows closes it.
    */
    void showPatternsMenu();

    /** The menu closed with a result (0 dismissed); rowIds are the ids captured when it was built. */
    void patternsMenuClosed (int result, const std::vector<int>& rowIds);

    /** Acts on a menu result other than 0; patternIds are the row order captured when the menu was built. */
    void handlePatternsMenuResult (int result, const std::vector<int>& patternIds);

    /** Names a pattern (trimmed); nothing for an empty text, a missing pattern or the same name. */
    void renamePattern (int patternId, const juce::String& text);

    /** Alt+1..Alt+9: opens the pattern of that slot (1 the first pattern); false when there is none. */
    bool selectPatternSlot (int slot);

    /** Whether the roll shows that pattern's notes as ghost notes. */
    bool isGhostVisible (int patternId) const;
    /** Shows or hides that pattern's ghost notes. */
    void toggleGhost (int patternId);

    static constexpr int channelMessageMs = 2600;
    static constexpr double reopenGuardMs = 300.0;

private:
    std::optional<RollPatterns::PatternSummary>
        findCurrentPattern (const std::vector<RollPatterns::PatternSummary>& all) const;
    juce::PopupMenu buildStatesMenu() const;

    const RollContext ctx;
    RollHeaderStripPresses& strip;
    RollPatternsMenuCanvas& canvas;
    std::shared_ptr<RollPatternsMenu*> self; ///< rows and the menu's callback hold it weakly
    std::optional<PillContent> placedContent; ///< what the pill placed last shows

    JUCE_DECLARE_NON_COPYABLE (RollPatternsMenu)
};

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/playback/RollPlaybackBar.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderStripPresses;
class RollPatternSwitch;
class RollStates;
class RollTriggers;

/**
    The pattern pill of the playback bar and the Patterns menu it opens.

    The pill shows the pattern open in the roll (its colour, name, channel and named state). Its menu lists every
    pattern with its clip count, Alt shortcut and ghost-notes eye, then the commands for the open pattern (New,
    Duplicate, Rename..., Play from a key, Channel) and the States submenu. The arrangement is read and changed
    through the context's RollHost; each add, duplicate and rename is one undo step of the arrangement, a channel
    change none. Whether the menu shows and when it last closed are the header strip's patternsMenuOpen and
    patternsMenuClosedAt. The menu shows over the surface; a chosen state, trigger cue or channel goes to the roll's
    named states, trigger cues and pattern switch. Message thread only.
*/
class RollPatternsMenu
{
public:
    /** The owner's pattern calls (unset: not asked). */
    struct Owner
    {
        /** The owner rebuilds playback and its views after the arrangement changed. */
        std::function<void()> arrangementChanged;
        /** The owner opens that pattern in the roll. */
        std::function<void (int patternId)> selectPattern;
    };

    /** The parts and the surface must outlive it. */
    RollPatternsMenu (const RollContext& context, RollHeaderStripPresses& headerStrip, RollPatternSwitch& patternSwitch,
                      RollTriggers& triggers, RollStates& states, juce::Component& surface, Owner owner);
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
    void arrangementChanged() const;
    void selectPattern (int patternId) const;

    const RollContext ctx;
    RollHeaderStripPresses& strip;
    RollPatternSwitch& patternSwitch;
    RollTriggers& triggers;
    RollStates& namedStates;
    juce::Component& surface;
    Owner ownerCalls;
    std::shared_ptr<RollPatternsMenu*> self; ///< rows and the menu's callback hold it weakly
    std::optional<PillContent> placedContent; ///< what the pill placed last shows

    JUCE_DECLARE_NON_COPYABLE (RollPatternsMenu)
};

} // namespace velmora::ui

/*
 * Lays out and draws the pattern pill of the playback bar, builds the Patterns menu and carries
 * out the chosen item. Placing the pill stores its content and shares the room with the timeline
 * and pattern switch; drawing uses that stored content, so placement has to come first. The menu
 * is built from the host's pattern summaries, and its result comes back through a callback
 * together with the pattern ids of the rows. The handler sorts results by id range and passes
 * changes to the host, the named states or the triggers, telling the owner through optional
 * callbacks.
 */
#include "ui/roll/commands/RollPatternsMenu.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/PatternMenuRow.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int patternsMenuNewId = 1;
constexpr int patternsMenuDuplicateId = 2;
constexpr int patternsMenuRenameId = 3;
constexpr int patternsMenuLogStateId = 4;
constexpr int patternsMenuPlayFromKeyId = 5;
// Each group has its own range: rows from 1000, states from 2000 and channels from 3000 to 3015.
// The result handler decides by range, so row positions and state ids have to stay below 1000 or
// they would run into the next group.
constexpr int patternsMenuRowBase = 1000;
constexpr int patternsMenuStateBase = 2000;
constexpr int patternsMenuChannelBase = 3000;
constexpr int patternsMenuMaxChannel = 15;

// Zero stands for a pattern without a colour of its own and gives the theme's accent colour; other
// values are taken as packed ARGB.
juce::Colour patternSwatchColour (int colour)
{
    return colour != 0 ? juce::Colour ((juce::uint32) colour) : juce::Colour (getThemeManager().getAccentColour());
}

float patternPillTextWidth (const juce::String& text, float height)
{
    return makeUiFontSemiBold (height).getStringWidthFloat (text);
}

void drawPatternPillBadge (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, juce::Colour c,
                           float s)
{
    g.setColour (c.withAlpha (0.22f));
    g.fillRoundedRectangle (r, 2.5f * s);
    g.setColour (c.withAlpha (0.8f));
    // The inset of half a pixel keeps the outline, which is one pixel wide, inside the badge
    // instead of straddling its edge.
    g.drawRoundedRectangle (r.reduced (0.5f), 2.5f * s, 1.0f);
    // Moves a colour component towards 255 by keeping 10/13 of its distance, in whole numbers: 125
    // is 130 away, 130 * 10 / 13 = 100, so it becomes 155, while 255 stays 255.
    const auto lighten = [] (juce::uint8 v) { return (juce::uint8) (255 - (255 - (int) v) * 10 / 13); };
    g.setColour (juce::Colour (lighten (c.getRed()), lighten (c.getGreen()), lighten (c.getBlue())));
    g.setFont (makeUiFontSemiBold (10.0f * s));
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

// The self member is a shared cell holding this object's address. Menu and dialog callbacks keep
// weak references to it, which expire when the object is destroyed. Locking one keeps only the
// cell alive and not the object, so the callbacks have to run on the thread that destroys it.
RollPatternsMenu::RollPatternsMenu (const RollContext& context, RollHeaderStripPresses& headerStrip,
                                    RollPatternSwitch& rollPatternSwitch, RollTriggers& rollTriggers,
                                    RollStates& rollStates, juce::Component& menuSurface, Owner patternOwner)
    : ctx (context)
    , strip (headerStrip)
    , patternSwitch (rollPatternSwitch)
    , triggers (rollTriggers)
    , namedStates (rollStates)
    , surface (menuSurface)
    , ownerCalls (std::move (patternOwner))
    , self (std::make_shared<RollPatternsMenu*> (this))
{
}

RollPatternsMenu::~RollPatternsMenu() = default;

// The owner may leave this callback empty, so it is tested before each use.
void RollPatternsMenu::arrangementChanged() const
{
    if (ownerCalls.arrangementChanged != nullptr)
        ownerCalls.arrangementChanged();
}

void RollPatternsMenu::selectPattern (int patternId) const
{
    if (ownerCalls.selectPattern != nullptr)
        ownerCalls.selectPattern (patternId);
}

// The hue moves 7/15 of the circle per channel, so neighbours differ clearly: channel 1 gives 0,
// channel 2 gives 7/15, channel 3 gives 14/15 and channel 4 wraps to 6/15. As 7 and 15 share no
// factor, the fifteen hues are all different. Other values are clamped, so 0 gets the colour of
// channel 1.
juce::Colour RollPatternsMenu::channelColour (int channel) noexcept
{
    const int n = juce::jlimit (1, 15, channel);
    return juce::Colour::fromHSV ((float) ((7 * n - 7) % 15) / 15.0f, 0.7f, 1.0f, 1.0f);
}

//==============================================================================
// The pattern pill
RollPatternsMenu::PillGeometry RollPatternsMenu::layoutPatternPill (const PillContent& content, float x, float limit,
                                                                    float barHeight, float s)
{
    const juce::String channelText = content.channel >= 1 ? "CH " + juce::String (content.channel) : juce::String();
    const float channelWidth = channelText.isEmpty() ? 0.0f : patternPillTextWidth (channelText, 10.0f * s) + 10.0f * s;
    // The name gets at most 150 at scale 1, however much room there is; a longer one is shortened
    // with an ellipsis when drawn.
    const float nameWidth = std::min (patternPillTextWidth (content.name, 11.5f * s) + 2.0f, 150.0f * s);

    // Returns the pill width for one choice of parts and sets the room left for the name. At scale
    // 1 the bare pill is 38 wide: a margin of 7 and a dot of 9, the same again for the chevron,
    // and a gap of 6. With a limit of 100 and no badges, a name 80 wide gets 100 - 38 - 6 = 56.
    const auto fit = [&] (bool withState, float& nameRoom) -> float
    {
        const float stateWidth = withState ? patternPillTextWidth (content.stateName, 10.0f * s) + 10.0f * s : 0.0f;
        const float fixed = 2.0f * (9.0f * s + 7.0f * s) + 6.0f * s + (withState ? 6.0f * s + stateWidth : 0.0f)
                            + (channelWidth > 0.0f ? 6.0f * s + channelWidth : 0.0f);
        nameRoom = std::min (limit - fixed - 6.0f * s, nameWidth);

        // Too little room drops the name entirely instead of showing a stub: a limit of 70 leaves
        // 70 - 38 - 6 = 26, so only the bare pill of 38 remains.
        if (nameRoom < 28.0f * s)
            nameRoom = 0.0f;

        return fixed + (nameRoom > 0.0f ? 6.0f * s + nameRoom : 0.0f);
    };

    bool withState = content.stateName.isNotEmpty();
    float nameRoom = 0.0f;
    float width = fit (withState, nameRoom);

    // The name gives way first, inside fit, and the state badge goes only if the pill is still too
    // wide. The name is then measured again and may return in the freed room.
    if (width > limit && withState)
    {
        withState = false;
        width = fit (false, nameRoom);
    }

    PillGeometry geometry;

    // An empty geometry means that nothing fits, and the drawing code tests for it. The negated
    // comparison also catches a limit that is not a number.
    if (width > limit || ! (limit > 0.0f))
        return geometry;

    const float h = 22.0f * s;
    geometry.pill = { x, (barHeight - h) * 0.5f, width, h };
    const float cy = geometry.pill.getCentreY();
    geometry.dot = { x + 7.0f * s, cy - 4.5f * s, 9.0f * s, 9.0f * s };
    float next = geometry.dot.getRight() + 6.0f * s;

    if (nameRoom > 0.0f)
    {
        geometry.name = { next, geometry.pill.getY(), nameRoom, h };
        next = geometry.name.getRight() + 6.0f * s;
    }

    // The chevron is placed from the right edge while the other parts run from the left; a badge
    // that would reach past this point is left out.
    geometry.chevronX = x + width - 7.0f * s - 9.0f * s;
    const float badgeH = 15.0f * s;

    if (channelWidth > 0.0f && next + channelWidth <= geometry.chevronX)
    {
        geometry.channelBadge = { next, cy - badgeH * 0.5f, channelWidth, badgeH };
        next = geometry.channelBadge.getRight() + 6.0f * s;
    }

    if (withState)
    {
        const float stateWidth = patternPillTextWidth (content.stateName, 10.0f * s) + 10.0f * s;

        if (next + stateWidth <= geometry.chevronX)
            geometry.stateBadge = { next, cy - badgeH * 0.5f, stateWidth, badgeH };
    }

    return geometry;
}

std::optional<RollPatterns::PatternSummary>
    RollPatternsMenu::findCurrentPattern (const std::vector<RollPatterns::PatternSummary>& all) const
{
    // An id of 0 means that no pattern is open, which is also the value used without a host, so
    // the loop never lets it match a summary.
    const int id = ctx.rollHost != nullptr ? ctx.rollHost->patterns().getOpenPatternId() : 0;

    for (const auto& pattern : all)
        if (pattern.id == id && id != 0)
            return pattern;

    return std::nullopt;
}

// Returns nothing without a host, or when no pattern is open and none plays the main sequence; the
// pill is then not placed.
std::optional<RollPatternsMenu::PillContent> RollPatternsMenu::getPillContent() const
{
    if (ctx.rollHost == nullptr)
        return std::nullopt;

    const auto all = ctx.rollHost->patterns().getPatternSummaries();
    auto shown = findCurrentPattern (all);

    // Without a current pattern the pill shows the first pattern that plays the main sequence
    if (! shown.has_value())
        for (const auto& pattern : all)
            if (pattern.playsMainSequence)
            {
                shown = pattern;
                break;
            }

    if (! shown.has_value())
        return std::nullopt;

    PillContent content;
    content.name = shown->name;
    content.channel = shown->channel;
    content.colour = patternSwatchColour (shown->colour);

    if (const auto* store = ctx.document.getStore())
    {
        const auto book = store->getNamedStates();

        // A number below 1 means that no state is current. An id that is missing from the book
        // also leaves the badge out.
        if (book.current >= 1)
            if (const auto* state = book.find (book.current))
                content.stateName = state->name;
    }

    return content;
}

void RollPatternsMenu::placePatternPill (RollPlaybackBar::Layout& layout)
{
    // Cleared first, so that the early return below leaves no pill from a previous layout.
    layout.patternPill = {};
    // Kept for drawPatternPill, so the pill is painted with the content its width was measured
    // from, even if the pattern has changed in between.
    placedContent = getPillContent();
    const auto& content = placedContent;

    if (! content.has_value())
        return;

    const float s = 1.0f;
    float limit = layout.patternLimit;
    const bool switchShown = ! layout.source[0].isEmpty();
    const float switchWidth = layout.source[0].getWidth() + layout.source[1].getWidth();

    // The TIMELINE | PATTERN switch takes its room after the pill while more than 60 remain for the pill
    const bool switchFits = switchShown && limit - (switchWidth + 8.0f * s) > 60.0f * s;

    // With a limit of 300 and a switch 160 wide, 300 - 168 = 132 is more than 60, so the pill may
    // use 132. With a limit of 220 only 52 would remain, so the switch is hidden and the pill
    // keeps all 220.
    if (switchFits)
        limit -= switchWidth + 8.0f * s;

    layout.patternPill = layoutPatternPill (*content, layout.patternX, limit, layout.bar.getHeight(), s).pill;

    if (! switchShown)
        return;

    if (! switchFits)
    {
        layout.source[0] = layout.source[1] = {};
        return;
    }

    // The pill can be narrower than its limit, so the switch is moved to 8 after its real right
    // edge, or to the pill's own place when there is none. The second half then follows the first
    // without a gap.
    const float switchX = layout.patternPill.isEmpty() ? layout.patternX : layout.patternPill.getRight() + 8.0f * s;
    layout.source[0].setX (switchX);
    layout.source[1].setX (layout.source[0].getRight());
}

void RollPatternsMenu::drawPatternPill (juce::Graphics& g, const RollPlaybackBar::Layout& layout) const
{
    const auto& content = placedContent;

    if (layout.patternPill.isEmpty() || ! content.has_value())
        return;

    const float s = 1.0f;
    // The layout keeps only the outer rectangle, so the inner parts are worked out again. Passing
    // the placed width as the limit leads to the same choice of parts: a state badge that was
    // dropped under the larger limit cannot fit into this smaller one.
    const auto geometry = layoutPatternPill (*content, layout.patternPill.getX(), layout.patternPill.getWidth(),
                                             layout.bar.getHeight(), s);

    if (geometry.pill.isEmpty())
        return;

    const auto& themes = getThemeManager();
    const bool brightButton = themes.getCurrentTheme().hasBrightButton();
    const auto accent = juce::Colour (themes.getAccentColour());
    const auto pill = geometry.pill;

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (themes.getButtonTextColour (0xf0040810)),
                                                       pill.getY(), juce::Colour (themes.getButtonColour (0xe0080c14)),
                                                       pill.getBottom()));
    g.fillRoundedRectangle (pill, 3.0f * s);
    // The outline depends on the open flag, which is why both opening and closing the menu ask for
    // a repaint.
    g.setColour (strip.patternsMenuOpen ? accent.withAlpha (0.8f)
                                        : juce::Colour (themes.getButtonHoverColour (0xff475569)).withAlpha (0.12f));
    g.drawRoundedRectangle (pill.reduced (0.5f), 3.0f * s, 1.0f);

    g.setColour (content->colour);
    g.fillRoundedRectangle (geometry.dot, 2.0f * s);

    if (! geometry.name.isEmpty())
    {
        g.setColour (brightButton ? juce::Colour (0xff243130) : juce::Colour (0xffe2e8f0));
        g.setFont (makeUiFontSemiBold (11.5f * s));
        g.drawText (content->name, geometry.name, juce::Justification::centredLeft, true);
    }

    if (! geometry.channelBadge.isEmpty())
        drawPatternPillBadge (g, geometry.channelBadge, "CH " + juce::String (content->channel),
                              channelColour (content->channel), s);

    if (! geometry.stateBadge.isEmpty())
        drawPatternPillBadge (g, geometry.stateBadge, content->stateName, accent, s);

    const float r = geometry.chevronX, cy = pill.getCentreY();
    juce::Path chevron;
    // A triangle pointing down, as wide as the 9 that the layout reserves for it.
    chevron.addTriangle (r, cy - 2.0f * s, r + 9.0f * s, cy - 2.0f * s, r + 4.5f * s, cy + 2.5f * s);
    g.setColour (brightButton ? juce::Colour (0xff66736f) : juce::Colour (0xff94a3b8));
    g.fillPath (chevron);
}

//==============================================================================
// The Patterns menu
bool RollPatternsMenu::isGhostVisible (int patternId) const
{
    // The host stores the hidden patterns, not the visible ones, so a pattern missing from the set
    // counts as visible, and so does any pattern when there is no host.
    return ctx.rollHost == nullptr || ctx.rollHost->patterns().getGhostHiddenPatterns().count (patternId) == 0;
}

void RollPatternsMenu::toggleGhost (int patternId)
{
    if (ctx.rollHost == nullptr)
        return;

    auto hidden = ctx.rollHost->patterns().getGhostHiddenPatterns();

    // A result of 0 means that the pattern was not hidden, and then it is added; otherwise the
    // erase itself has already made it visible again.
    if (hidden.erase (patternId) == 0)
        hidden.insert (patternId);

    // The ghost layers read the same set (their painter follows the saved Scrivet's "ghHide")
    ctx.rollHost->patterns().setGhostHiddenPatterns (hidden);
    ctx.services.repaintCanvas();
}

juce::PopupMenu RollPatternsMenu::buildStatesMenu() const
{
    juce::PopupMenu states;
    int count = 0;

    if (const auto* store = ctx.document.getStore())
    {
        const auto book = store->getNamedStates();

        // The list may be null; count then stays 0 and the menu has no separator.
        if (book.list != nullptr)
        {
            for (const auto& state : *book.list)
                states.addItem (patternsMenuStateBase + state.id, "State " + state.name, true,
                                state.id == book.current);

            count = (int) book.list->size();
        }
    }

    if (count > 0)
        states.addSeparator();

    // The item is greyed out once the book holds maxNamedStates entries.
    states.addItem (patternsMenuLogStateId, "Save the notes as a new State", count < NoteSequence::maxNamedStates);
    return states;
}

// Fills rowIds with the pattern id of each row in menu order, so that an item id minus
// patternsMenuRowBase is the index into it. The items that act on the current pattern are added
// only when there is one.
juce::PopupMenu RollPatternsMenu::buildPatternsMenu (std::vector<int>& rowIds)
{
    rowIds.clear();
    juce::PopupMenu menu;

    if (ctx.rollHost == nullptr)
        return menu;

    const auto all = ctx.rollHost->patterns().getPatternSummaries();
    const auto current = findCurrentPattern (all);
    const std::weak_ptr<RollPatternsMenu*> weak = self;

    menu.addSectionHeader ("Patterns");

    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& pattern = all[i];
        const int n = pattern.clipCount;
        auto row = std::make_unique<PatternMenuRow>();
        row->text = pattern.name;
        // (a test finds the row by the pattern's name)
        row->setName (pattern.name);

        if (n >= 1)
            row->text << "   (" << n << (n == 1 ? " clip)" : " clips)");

        // Only the first nine rows show a key, matching the slots 1 to 9 that selectPatternSlot
        // accepts.
        if (i < 9)
            row->shortcut = "Alt+" + juce::String ((int) i + 1);

        row->colour = patternSwatchColour (pattern.colour);
        row->current = current.has_value() && current->id == pattern.id;
        row->ghostToggle = ! pattern.isTrigger;
        const int id = pattern.id;
        // The row calls back after this method has returned, so it keeps the weak pointer and the
        // pattern id instead of a reference into the local summaries.
        row->isGhostVisible = [weak, id]
        {
            const auto owner = weak.lock();
            return owner != nullptr && (*owner)->isGhostVisible (id);
        };
        row->toggleGhost = [weak, id]
        {
            if (const auto owner = weak.lock())
                (*owner)->toggleGhost (id);
        };

        juce::PopupMenu::Item item;
        item.itemID = patternsMenuRowBase + (int) i;
        item.text = pattern.name;
        // The item holds the row by a reference-counted pointer, so release hands ownership over
        // and row is null afterwards.
        item.customComponent = row.release();
        menu.addItem (std::move (item));
        rowIds.push_back (pattern.id);
    }

    menu.addSeparator();
    menu.addItem (patternsMenuNewId, "New Pattern");

    if (current.has_value())
    {
        menu.addItem (patternsMenuDuplicateId, "Duplicate \"" + current->name + "\"");
        menu.addItem (patternsMenuRenameId, "Rename...");

        // The key is looked up for the label only; the handler passes just the pattern to the
        // triggers. A negative value means that no key is free, and the item then stays visible
        // but disabled.
        const int key = triggers.findFreeTriggerKey();

        if (key >= 0)
            menu.addItem (patternsMenuPlayFromKeyId, "Play from a key (" + ctx.keyScale.noteName (key) + ")");
        else
            menu.addItem (patternsMenuPlayFromKeyId, "Play from a key (all in use)", false);

        juce::PopupMenu channels;
        channels.addItem (patternsMenuChannelBase, "Auto (no pattern channel)", true, current->channel == 0);
        channels.addSeparator();

        for (int channel = 1; channel <= patternsMenuMaxChannel; ++channel)
        {
            juce::PopupMenu::Item item ("Channel " + juce::String (channel));
            item.itemID = patternsMenuChannelBase + channel;
            item.isTicked = current->channel == channel;
            item.colour = channelColour (channel);
            channels.addItem (std::move (item));
        }

        menu.addSubMenu (current->channel < 1 ? juce::String ("Channel")
                                              : "Channel  (" + juce::String (current->channel) + ")",
                         channels);
    }

    menu.addSeparator();
    menu.addSubMenu ("States", buildStatesMenu());
    return menu;
}

void RollPatternsMenu::showPatternsMenu()
{
    // A press while the menu is open closes it. The flag is not cleared here but in
    // patternsMenuClosed, when the menu reports its result.
    if (strip.patternsMenuOpen)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        return;
    }

    const double now = juce::Time::getMillisecondCounterHiRes();

    // The press that closes the popup can also arrive at the pill. Without a minimum time since
    // the last close it would open the menu again at once.
    if (ctx.rollHost == nullptr || now - strip.patternsMenuClosedAt < reopenGuardMs)
        return;

    // Copied into the callback below, so a choice leads to the pattern its row showed, even if the
    // host's list has changed while the menu was open.
    std::vector<int> rowIds;
    auto menu = buildPatternsMenu (rowIds);
    strip.patternsMenuOpen = true;
    ctx.services.repaintCanvas();

    // The result reaches the menu while the surface and this part exist
    const std::weak_ptr<RollPatternsMenu*> weak = self;
    juce::Component::SafePointer<juce::Component> safe (&surface);
    RollMenu::show (menu,
                    juce::PopupMenu::Options().withTargetComponent (&surface).withTargetScreenArea (
                        surface.localAreaToGlobal (strip.areas.patterns.getSmallestIntegerContainer())),
                    [safe, weak, rowIds] (int result)
                    {
                        if (safe == nullptr)
                            return;

                        if (const auto menuPart = weak.lock())
                            (*menuPart)->patternsMenuClosed (result, rowIds);
                    });
}

void RollPatternsMenu::patternsMenuClosed (int result, const std::vector<int>& rowIds)
{
    // The flag and the time are set for a dismissal as well, and before the result is handled, so
    // the pill no longer counts as open whatever the chosen item does.
    strip.patternsMenuOpen = false;
    strip.patternsMenuClosedAt = juce::Time::getMillisecondCounterHiRes();
    ctx.services.repaintCanvas();

    if (result != 0)
        handlePatternsMenuResult (result, rowIds);
}

void RollPatternsMenu::handlePatternsMenuResult (int result, const std::vector<int>& patternIds)
{
    auto* host = ctx.rollHost;

    if (host == nullptr || result == 0)
        return;

    // Read afresh when the choice arrives, so the items for the current pattern act on the one
    // that is open now.
    const auto all = host->patterns().getPatternSummaries();
    const auto current = findCurrentPattern (all);

    if (result >= patternsMenuChannelBase && result <= patternsMenuChannelBase + patternsMenuMaxChannel)
    {
        if (! current.has_value())
            return;

        // 3000 gives 0, the choice without a pattern channel, and 3007 gives channel 7.
        const int channel = result - patternsMenuChannelBase;

        // The pattern switch and the owner hear of the channel only if the host reports that it
        // was set.
        if (host->patterns().setPatternChannel (current->id, channel))
        {
            patternSwitch.setPatternChannel (channel);
            arrangementChanged();
        }

        ctx.services.showStatusMessage (channel == 0
                                            ? current->name + ": no pattern channel - each note plays on its own"
                                            : current->name + ": its notes play on channel " + juce::String (channel)
                                                  + " (a note's own channel wins)",
                                        channelMessageMs);
        ctx.services.repaintCanvas();
        return;
    }

    if (result >= patternsMenuStateBase && result < patternsMenuChannelBase)
    {
        // A state chosen in the menu switches as a click on its row does: at the next loop while playing
        namedStates.switchToState (result - patternsMenuStateBase, true);
        return;
    }

    if (result >= patternsMenuRowBase && result < patternsMenuStateBase)
    {
        // For example, 1002 gives index 2, the third row. An index past the end of the captured
        // list is ignored.
        const auto index = (size_t) (result - patternsMenuRowBase);

        if (index < patternIds.size())
            selectPattern (patternIds[index]);

        return;
    }

    switch (result)
    {
        case patternsMenuNewId:
        case patternsMenuDuplicateId:
        {
            int id = 0;

            // A new pattern takes the length of the current one, or 16.0 when there is none.
            // Duplicating needs a current pattern; without one the id stays 0, and nothing is
            // announced or selected.
            if (result == patternsMenuNewId)
                id = host->patterns().addPattern ({}, current.has_value() ? current->length : 16.0);
            else if (current.has_value())
                id = host->patterns().duplicatePattern (current->id, current->name + " copy");

            if (id > 0)
            {
                arrangementChanged();
                selectPattern (id);
            }

            break;
        }
        case patternsMenuRenameId:
        {
            if (! current.has_value())
                break;

            const std::weak_ptr<RollPatternsMenu*> weak = self;
            // The id is fixed before the dialog opens, so the new name goes to this pattern even
            // if another one is opened meanwhile. The weak pointer covers an answer that comes
            // after this object is gone.
            const int id = current->id;
            ctx.services.showConfirmDialog ("Rename Pattern", "The name shown on the pill, the Playlist and its clips.",
                                            "Rename", current->name, "Name",
                                            [weak, id] (const juce::String& text)
                                            {
                                                if (const auto owner = weak.lock())
                                                    (*owner)->renamePattern (id, text);
                                            });
            break;
        }
        case patternsMenuLogStateId:
            namedStates.logCurrentAsState ({});
            break;
        case patternsMenuPlayFromKeyId:
            if (current.has_value())
                triggers.addPatternTrigger (current->id);
            break;
        default:
            break;
    }
}

// Slots count from 1, so slot 1 selects the first summary. The result is false for a slot outside
// 1 to 9 or one without a pattern, which tells the caller that nothing was selected.
bool RollPatternsMenu::selectPatternSlot (int slot)
{
    if (ctx.rollHost == nullptr || slot < 1 || slot > 9)
        return false;

    const auto all = ctx.rollHost->patterns().getPatternSummaries();

    if ((size_t) slot > all.size())
        return false;

    selectPattern (all[(size_t) slot - 1].id);
    return true;
}

void RollPatternsMenu::renamePattern (int patternId, const juce::String& text)
{
    // Spaces around the name are removed first, so an answer of blanks alone counts as empty and
    // leaves the old name in place.
    const auto name = text.trim();

    if (name.isEmpty() || ctx.rollHost == nullptr)
        return;

    if (ctx.rollHost->patterns().renamePattern (patternId, name))
    {
        arrangementChanged();
        ctx.services.repaintCanvas();
    }
}

} // namespace velmora::ui

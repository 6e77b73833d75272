/*
 * Keeps the rack page's cards in step with its host and turns canvas edits into host calls. While
 * the page is showing, a 50 ms timer fetches a snapshot, compares it with the one held, and
 * refreshes the cards in place, rebuilds them, or puts the rebuild off during a drag. A rebuild
 * runs a card builder over the snapshot and the module path and hands its cards and links to the
 * canvas. In the other direction, connecting or cutting a link asks the wiring rules for a list of
 * calls, which runWiringCalls carries out in order.
 */
#include "ui/rack/LoomworkPage.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/SafeJson.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/rack/page/LoomworkCardBuilder.h"
#include "ui/rack/page/LoomworkCardParts.h"
#include "ui/rack/page/LoomworkGraphNodes.h"
#include "ui/widgets/Fonts.h"

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The wiring rules' view of the page's cards and snapshot. */
struct LoomworkPage::Facts final : rack::WiringFacts
{
    explicit Facts (const LoomworkPage& p)
        : page (p)
    {
    }

    juce::String currentModule() const override
    {
        // Path entries are pairs of node id and definition id; this is the definition of the
        // innermost open module, or empty at the top level.
        return page.modulePath.empty() ? juce::String() : page.modulePath.back().second;
    }

    bool isModuleNode (const juce::String& id) const override { return isTopNodeOfType (page.snapshot, id, "module"); }
    // The full qualification reaches the free function. Inside this struct the plain name means
    // the member, which hides it.
    bool isLaneNode (const juce::String& id) const override { return ::velmora::ui::isLaneNode (page.snapshot, id); }
    bool isNoteModuleNode (const juce::String& id) const override
    {
        return ::velmora::ui::isNoteModuleNode (page.snapshot, id);
    }
    bool isDeviceInputNode (const juce::String& id) const override
    {
        return isTopNodeOfType (page.snapshot, id, "devin");
    }

    juce::String topNodePortName (const juce::String& id, int port, bool isOutput) const override
    {
        // The helper's last argument has the opposite sense to isOutput, so the flag is turned
        // round here and again in graphPortName.
        return ::velmora::ui::topNodePortName (page.snapshot, id, port, ! isOutput);
    }

    juce::String graphPortName (const juce::String& cardId, int port, bool isOutput) const override
    {
        // findViewNode searches by the node's id within the open view, so the card's module prefix
        // comes off first.
        return ::velmora::ui::graphPortName (page.findViewNode (rack::stripModulePrefix (cardId)), port, ! isOutput);
    }

    InputRole inputPortRole (const juce::String& id, int port) const override
    {
        const auto r = page.tables.inputPortRole (id, port);
        return { r.kind, r.a, r.c };
    }

    int outputPortRole (const juce::String& id, int port) const override
    {
        return page.tables.outputPortRole (id, port);
    }
    int inputsPortSource (int port) const override { return page.tables.inputsPortSource (port); }
    int inputsPortChannel (int port) const override { return page.tables.inputsPortChannel (port); }

    std::optional<Layer> findLayer (int layer) const override
    {
        // An unknown layer gives an empty optional, which the rules can tell from a layer whose
        // bus or send level is 0.
        if (const auto* l = ui::findLayer (page.snapshot, layer))
            return Layer { l->outputBus, l->sendLevel };

        return {};
    }

    int copyOutputTarget (int layer, int copy) const override
    {
        // -1 covers both an unknown layer and a copy index outside copyOutputs, negative ones
        // included.
        if (const auto* l = ui::findLayer (page.snapshot, layer);
            l != nullptr && copy >= 0 && copy < (int) l->copyOutputs.size())
            return l->copyOutputs[(size_t) copy];

        return -1;
    }

    int portKey (const juce::String& id, int port) const override { return page.tables.portKey (id, port); }

    // A reference, not a copy: Facts reads whatever the page holds at the time of the call and
    // must not outlive it. connectPorts and disconnectLink make a temporary one for a single
    // decision.
    const LoomworkPage& page;
};

LoomworkPage::LoomworkPage()
{
    canvas.setVisible (true);
    addAndMakeVisible (canvas);
    addChildComponent (crumb);
    addChildComponent (paramPicker);
    startTimer (50);

    crumb.onCrumbClicked = [this] (int index)
    {
        // Keeps the first index levels. With three modules open, index 1 leaves the outermost one,
        // and index 0 empties the path, which shows the top level.
        while ((int) modulePath.size() > index)
            modulePath.pop_back();

        rebuildCards();
        repaint();
    };

    setOpaque (true);
    installCanvasCallbacks();
    installCardControlCallbacks();
    installValueCallbacks();
    installZoneEditCallbacks();

    auto& settings = getAppSettings();
    // A stored number outside 0 to 2 is pulled to the nearest end, so 7 becomes 2.
    const int style = juce::jlimit (0, 2, settings.getInt ("rackBackground"));

    if (style != canvas.getBackgroundStyle())
    {
        canvas.setBackgroundStyle (style);
        canvas.repaint();
    }

    canvas.setBrightness ((float) settings.getDouble ("rackBackgroundBrightness"));
    canvas.setLiveDisplay (settings.getBool ("rackFlow"));

    // These callbacks capture the page and look host up on each call, so they can be installed
    // before setHost runs and they follow a later change of host, null included.
    channelMasks.setLayerChannels = [this] (int layer, int mask)
    {
        if (host != nullptr)
            host->onSetLayerChannels (layer, mask);
    };
    channelMasks.setNotesSplit = [this] (bool on)
    {
        if (host != nullptr)
            host->onSetNotesSplit (on);
    };
    channelMasks.setLayerInput = [this] (int layer, int input, bool on)
    {
        if (host != nullptr)
            host->onSetLayerInput (layer, input, on);
    };
}

// Cleared while the page is still whole, so weak references, such as the one an open MIDI log menu
// holds, give null from here on.
LoomworkPage::~LoomworkPage() { masterReference.clear(); }

// The page keeps a plain pointer and does not own the host, so the host must outlive its use here
// or be replaced by null first.
void LoomworkPage::setHost (LoomworkPageHost* newHost) noexcept { host = newHost; }

//==============================================================================
juce::Rectangle<float> LoomworkPage::getCardsBounds (const juce::StringArray& ids) const
{
    std::optional<juce::Rectangle<float>> bounds;

    // Ids without a card are skipped; if none has one, the result is an empty rectangle.
    for (const auto& id : ids)
        if (const auto* card = canvas.findCard (id))
        {
            const auto rect = LoomworkCardGeometry::getCardRect (*card);
            bounds = bounds ? bounds->getUnion (rect) : rect;
        }

    return bounds.value_or (juce::Rectangle<float>());
}

juce::Point<float> LoomworkPage::getCardPosition (const juce::String& id) const
{
    if (const auto* card = canvas.findCard (id))
        return { card->x, card->y };

    // An id without a card gives this far-off point and no other sign of failure, so a caller has
    // to check for it.
    return { -1000000.0f, -1000000.0f };
}

//==============================================================================
void LoomworkPage::setViewValue (const juce::String& moduleNodeId, const juce::String& moduleDefId)
{
    modulePath.emplace_back (moduleNodeId, moduleDefId);
    // The rebuild that follows also covers one that a drag had put off, so the next poll need not
    // repeat it.
    rebuildPending = false;
    rebuildCards();
    repaint();
}

void LoomworkPage::leaveModule()
{
    if (! modulePath.empty())
        modulePath.pop_back();

    rebuildCards();
    repaint();
}

juce::String LoomworkPage::qualifiedNodeId (const juce::String& nodeId) const
{
    juce::String id;

    // Joins the open path and the id with dots: node "7" inside module node "5" inside "2" becomes
    // "2.5.7". At the top level the id comes back unchanged.
    for (const auto& [node, def] : modulePath)
        id << node << ".";

    return id + nodeId;
}

const LoomworkPage::Snapshot::ModuleDef* LoomworkPage::currentModuleDef() const
{
    return LoomworkCardBuilder::moduleDefOf (snapshot, modulePath);
}

const LoomworkPage::Snapshot::Node* LoomworkPage::findViewNode (const juce::String& nodeId) const
{
    // Inside a module only that definition's nodes are searched. Without a definition the lookup
    // falls back to the top level, as rebuildCards does for the view it builds.
    if (const auto* def = currentModuleDef())
        return findNodeIn (def->nodes, nodeId);

    return findTopNode (snapshot, nodeId);
}

//==============================================================================
void LoomworkPage::rebuildCards()
{
    // The path is checked against the snapshot before anything else reads it, so the crumb bar and
    // the choice of view below work from the same result.
    modulePath = LoomworkCardBuilder::validModulePath (snapshot, modulePath);
    layoutCrumb();
    ++tables.rebuildCount;

    LoomworkCardBuilder builder (snapshot, tables, padsCollapsed, monitors);

    if (const auto* def = modulePath.empty() ? nullptr : currentModuleDef())
        builder.rebuildModuleView (*def, modulePath);
    else
        builder.buildTopLevel();

    if (host != nullptr)
        canvas.setCardPositions (host->getCardPositions());

    canvas.setModel (std::move (builder.cards), std::move (builder.links));
}

int LoomworkPage::computeStyleHash() const
{
    const auto& s = getRackStyle();
    const auto argb = [] (juce::Colour c) { return (int) c.getARGB(); };

    // Each colour gets its own factor before the XOR, so two colours that swap places normally
    // change the result, where a plain XOR would cancel the swap out. The value only serves to
    // notice a change between polls.
    return (argb (s.expressionColour) * 31) ^ argb (s.audioColour) ^ (argb (s.notesColour) * 131)
           ^ (argb (s.effectColour) * 17) ^ (argb (s.canvasBackground) * 7)
           ^ ((int) getThemeManager().getPlayheadColour() * 13) ^ (argb (expressionSourceColour (2)) * 3)
           ^ (argb (expressionSourceColour (3)) * 5) ^ (argb (expressionSourceColour (1)) * 23)
           ^ ((int) resolveUiColour (4, 0xff5fe0ff) * 11) ^ ((int) resolveUiColour (5, 0xffff4d3a) * 19);
}

void LoomworkPage::timerCallback()
{
    // A hidden page does not poll, so its snapshot and cards stay as they were until the timer
    // next finds it showing.
    if (isShowing())
        pollSnapshot();
}

void LoomworkPage::pollSnapshot()
{
    if (host == nullptr)
        return;

    auto fresh = host->getSnapshot();
    // Both comparisons need the old snapshot, so they come before the move that replaces it. A
    // changed structure counts as changed values too.
    const bool sameStructure = snapshot.sameStructure (fresh);
    const bool valuesChanged = ! sameStructure || snapshot.valuesChanged (fresh);
    snapshot = std::move (fresh);

    // Keeps the last positive rate, so a snapshot that reports 0 does not wipe it.
    if (snapshot.sampleRate > 0.0)
        lastRackSampleRate = snapshot.sampleRate;

    const bool logChanged = monitors.feedMidiLogs (snapshot);

    // Tells the branches below that the style check has already rebuilt the cards, so one poll
    // does not do it twice.
    bool rebuilt = false;

    if (const int hash = computeStyleHash(); hash != styleHash)
    {
        styleHash = hash;

        if (! canvas.isDragging())
        {
            rebuildCards();
            repaint();
            rebuildPending = false;
            rebuilt = true;
        }
    }

    monitors.updateWatchHistories (snapshot, tables);

    // With the same structure and nothing put off, a refresh in place is tried, and a full rebuild
    // is the fallback when it returns false. Any monitor in the snapshot causes this on each poll,
    // even with no value changed.
    if (sameStructure && ! rebuildPending)
    {
        if ((valuesChanged || ! snapshot.monitors.empty() || logChanged) && ! rebuilt && ! refreshCardsInPlace())
            rebuildCards();
    }
    else if (canvas.isDragging())
    {
        // A rebuild now would replace the cards in the middle of the drag. The flag is needed
        // because the next poll may see no difference in structure; it still sends the first poll
        // after the drag to the rebuild below.
        rebuildPending = true;
    }
    else if (! rebuilt)
    {
        rebuildPending = false;
        rebuildCards();
    }

    if (valuesChanged)
    {
        repaint (0, 0, getWidth(), header.getHeight());

        if (const auto& hovered = header.getHoverZone(); hovered.id == 4)
            repaint (header.explanationBounds (snapshot, hovered.area).expanded (2.0f).getSmallestIntegerContainer());
    }

    animateActivity();
}

//==============================================================================
void LoomworkPage::setNotesSplitByChannel (bool on)
{
    if (on == tables.notesSplitByChannel)
        return;

    channelMasks.setNotesSplitByChannel (snapshot, tables, on);
    rebuildCards();
}

void LoomworkPage::addLayerChannel (int layer, int channel) { channelMasks.addLayerChannel (snapshot, layer, channel); }

void LoomworkPage::removeLayerChannel (int layer, int channel)
{
    channelMasks.removeLayerChannel (snapshot, layer, channel);
}

void LoomworkPage::connectPorts (const juce::String& fromCard, int fromPort, const juce::String& toCard, int toPort)
{
    // The whole list is decided from the present snapshot and tables before the first call runs,
    // so an early call cannot influence the choice of a later one. disconnectLink works the same
    // way.
    runWiringCalls (rack::decideConnect (Facts (*this), fromCard, fromPort, toCard, toPort));
}

void LoomworkPage::disconnectLink (const LoomworkCanvas::Link& link)
{
    runWiringCalls (rack::decideDisconnect (Facts (*this), link.fromCard, link.fromPort, link.toCard, link.toPort));
}

void LoomworkPage::runWiringCalls (const std::vector<rack::WiringCall>& calls)
{
    using Kind = rack::WiringCall::Kind;

    for (const auto& c : calls)
    {
        // Numbers a call leaves out read as 0, so a short list is never read past its end.
        const auto i = [&c] (size_t k) { return k < c.ints.size() ? c.ints[k] : 0; };
        const auto text = [&c] (int k) { return c.texts[k]; };

        // This kind and the next two go through channelMasks, which works from the snapshot, so
        // they are handled before the host check. The callbacks set up in the constructor test for
        // a host themselves.
        if (c.kind == Kind::addLayerChannel)
        {
            addLayerChannel (i (0), i (1));
            continue;
        }

        if (c.kind == Kind::removeLayerChannel)
        {
            removeLayerChannel (i (0), i (1));
            continue;
        }

        if (c.kind == Kind::setLayerLineInputs)
        {
            channelMasks.setLayerLineInputs (snapshot, i (0), i (1) != 0);
            continue;
        }

        // Skips this call but not the rest, since a later one may be of a kind handled above,
        // which does not depend on this check.
        if (host == nullptr)
            continue;

        switch (c.kind)
        {
            case Kind::connectNodes:
                host->onConnectNodes (text (0), text (1), text (2), text (3));
                break;
            case Kind::disconnectNodes:
                host->onDisconnectNodes (text (0), text (1), text (2));
                break;
            case Kind::moduleEdit:
            {
                // The edit travels as JSON in the second text and is parsed here, so the host
                // receives a var.
                juce::var command;
                parseJsonSafely (text (1), command);
                host->onModuleEdit (text (0), command);
                break;
            }
            case Kind::setLayerInput:
                host->onSetLayerInput (i (0), i (1), i (2) != 0);
                break;
            case Kind::setInputRouteParam:
                host->onSetInputRouteParam (i (0), i (1), i (2), (float) i (3));
                break;
            case Kind::setInputRouteSource:
                host->onSetInputRouteSource (i (0), i (1), i (2));
                break;
            case Kind::addInputRoute:
                host->onAddInputRoute (i (0), i (1), i (2), i (3));
                break;
            case Kind::wireInputRoute:
                host->onWireInputRoute (i (0), i (1), i (2), i (3), i (4) != 0);
                break;
            case Kind::inputMenu:
            {
                // The rules know nothing of the pointer, so its screen position is read at this
                // moment and passed on as a 1 x 1 area for the menu.
                const auto mouse = juce::Desktop::getMousePosition();
                host->onInputMenu (i (0), i (1), i (2), { mouse.x, mouse.y, 1, 1 });
                break;
            }
            case Kind::setEffectValue:
                host->onSetEffectValue (i (0), i (1), i (2), (float) c.value);
                break;
            case Kind::setLayerMidiOut:
                host->onSetLayerMidiOut (i (0), i (1), i (2));
                break;
            case Kind::setCopyOutput:
                host->onSetCopyOutput (i (0), i (1), i (2));
                break;
            case Kind::setExtraOutputRoute:
                host->onSetExtraOutputRoute (i (0), i (1), i (2));
                break;
            case Kind::setFxSend:
                host->onSetFxSend (i (0), (float) c.value);
                break;
            case Kind::zoneEdit:
                host->onZoneEdit (i (0), i (1), i (2), i (3), i (4));
                break;
            case Kind::updateMonitor:
                host->onUpdateMonitor (i (0), c.texts.isEmpty() ? juce::String() : text (0), i (1));
                break;
            case Kind::refuse:
                host->onStatus (text (0));
                break;
            // Already dealt with above the switch. They are named because there is no default,
            // which lets the compiler warn about a kind that has no case.
            case Kind::addLayerChannel:
            case Kind::removeLayerChannel:
            case Kind::setLayerLineInputs:
                break;
        }
    }
}

void LoomworkPage::showMidiLogMenu (int monitorId, juce::Rectangle<int> screenArea)
{
    const Snapshot::Monitor* found = nullptr;

    for (const auto& m : snapshot.monitors)
        if (m.id == monitorId)
            found = &m;

    if (found == nullptr)
        return;

    const auto monitor = *found;
    const auto& log = monitors.logState (monitorId);
    const auto title = LoomworkMonitors::midiLogTitle (snapshot, monitor);

    auto menu = LoomworkMonitors::buildMidiLogMenu (title, log);

    // The menu answers later, when the page may be gone or the snapshot replaced. The callback
    // therefore holds a weak reference and its own copies of the id and title, with no pointer
    // into the snapshot.
    juce::WeakReference<LoomworkPage> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                        [safe, id = monitor.id, title] (int result)
                        {
                            if (auto* page = safe.get())
                                page->runMidiLogChoice (id, title, result);
                        });
}

void LoomworkPage::runMidiLogChoice (int monitorId, const juce::String& title, int result)
{
    // JUCE reports 0 when the menu is dismissed without a choice.
    if (result == 0)
        return;

    if (result == 9)
    {
        // The page drops its own log and the host is asked to remove the monitor. Returning here
        // keeps logState below from being asked for a log that was just removed.
        monitors.removeLog (monitorId);

        if (host != nullptr)
            host->onRemoveMonitor (monitorId);

        return;
    }

    auto& state = monitors.logState (monitorId);

    if (result == 3)
    {
        // Copying works without a host; only the status message needs one.
        juce::SystemClipboard::copyTextToClipboard (LoomworkMonitors::logAsText (title, state));

        if (host != nullptr)
            host->onStatus ("MIDI log copied (" + juce::String ((int) state.lines.size()) + " messages)");
    }
    else
        LoomworkMonitors::applyMidiLogChoice (state, result);

    // The log state is held by the page and not by the snapshot, so the cards are rebuilt at once
    // instead of waiting for a poll.
    rebuildCards();
    repaint();
}

} // namespace velmora::ui

/*
 * Connects the rack canvas to the page and its host, and runs the header and the crumb trail above
 * the canvas. Canvas callbacks arrive with card ids and are turned into host calls, page menus or
 * a change of level. The path in modulePath decides how an id is read: when empty, ids are looked
 * up in the snapshot; otherwise the module prefix is stripped first and the last path entry names
 * the module shown. Resizing lays out the header, then the canvas and the crumb, whose painting
 * records the label areas that its own mouse handling later tests.
 */
#include "ui/rack/LoomworkPage.h"

#include "engine/settings/AppSettings.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/rack/page/LoomworkGraphNodes.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPage::installCanvasCallbacks()
{
    canvas.getCallbacks().onCardDoubleClicked = [this] (const juce::String& id)
    {
        // Ids are tested unstripped here, so this shortcut to the piano roll exists only at the
        // top level.
        if (modulePath.empty() && (id == "in" || isTopNodeOfType (snapshot, id, "lane")))
        {
            if (host != nullptr)
                host->onShowPianoRoll();

            return;
        }

        const auto* node =
            modulePath.empty() ? findTopNode (snapshot, id) : findViewNode (rack::stripModulePrefix (id));

        // Only module cards pass a double click on; other cards ignore it. The handler is fetched
        // when the click happens, so one assigned later is still the one called.
        if (node != nullptr && node->type == "module" && canvas.getCallbacks().onCardAction != nullptr)
            canvas.getCallbacks().onCardAction (id);
    };

    canvas.getCallbacks().onCardAction = [this] (const juce::String& id)
    {
        if (! modulePath.empty())
        {
            const auto inner = rack::stripModulePrefix (id);

            // A module nested in this one changes the view under its stripped id. Any other card,
            // including one the view does not know, goes to the host under its qualified id.
            if (const auto* node = findViewNode (inner); node != nullptr && node->type == "module")
                setViewValue (inner, node->moduleDef);
            else if (host != nullptr)
                host->onOpenNodeWindow (qualifiedNodeId (inner));

            return;
        }

        // Tested before the host check, so a module card still responds on a page without a host.
        if (const auto* node = findTopNode (snapshot, id); node != nullptr && node->type == "module")
        {
            setViewValue (id, node->moduleDef);
            return;
        }

        if (host == nullptr)
            return;

        // The id's first letter decides first, and layer matters only to the K, F and last two
        // cases. An X or B id whose index parses as negative falls through to those layer cases.
        // Layer 0 with no layers, or with an empty synth name, opens the synth chooser instead of
        // a layer window; a negative layer does nothing.
        const int layer = rack::parseCardIndex (id);

        if (id.startsWith ("G"))
            host->onOpenNodeWindow (id);
        else if ((id.startsWith ("X") || id.startsWith ("B")) && rack::parseOutputOrBusIndex (id) >= 0)
            host->onOpenEffectWindow (rack::parseOutputOrBusIndex (id), rack::parseCardPortIndex (id));
        else if (id.startsWith ("K"))
            host->onEditInputCurve (layer, rack::parseIdSuffix (id));
        else if (id.startsWith ("F"))
        {
            // The callback carries only the card id, so the menu is anchored to a 1 x 1 area at
            // the mouse's current screen position.
            const auto mouse = juce::Desktop::getMousePosition();
            host->onNoteFilterMenu (layer, { mouse.x, mouse.y, 1, 1 });
        }
        else if (layer == 0 && (snapshot.layers.empty() || snapshot.layers.front().synthName.isEmpty()))
            host->onChooseSynth();
        else if (layer >= 0)
            host->onOpenLayerWindow (layer);
    };

    canvas.getCallbacks().getWheelSections = [this] (const juce::String& id)
    { return host != nullptr ? host->getCardWheel (id) : std::vector<LoomworkCanvas::WheelSection>(); };

    canvas.getCallbacks().onWheelCommand = [this] (const juce::String& id, int item)
    {
        if (host != nullptr)
            host->onCardWheelPick (id, item);
    };

    canvas.getCallbacks().onCardSwap = [this] (const juce::String& id, juce::Rectangle<int>)
    {
        if (host != nullptr && id.startsWith ("L"))
            host->onSwapSynth (rack::parseCardIndex (id));
    };

    canvas.getCallbacks().onCellClicked = [this] (const juce::String& id, int copy)
    {
        if (host != nullptr && id.startsWith ("L"))
            host->onOpenCopyWindow (rack::parseCardIndex (id), copy);
    };

    canvas.getCallbacks().onCellMenu = [this] (const juce::String& id, int copy, juce::Point<int> position)
    {
        if (host != nullptr && id.startsWith ("L"))
            host->onCopyMenu (rack::parseCardIndex (id), copy, position);
    };

    canvas.getCallbacks().getCellHelp = [this] (const juce::String& id, int copy)
    {
        return host != nullptr && id.startsWith ("L") ? host->getCopyTooltip (rack::parseCardIndex (id), copy)
                                                      : juce::StringArray();
    };

    canvas.getCallbacks().onContextMenu = [this] (juce::Point<int> position, const juce::String& id)
    {
        if (host == nullptr)
            return;

        // Empty canvas: the Add menu of the level shown
        if (id.isEmpty())
        {
            // Goes through onAddMenu rather than straight to the host, so the choice between rack
            // and module menu is made in one place.
            if (canvas.getCallbacks().onAddMenu != nullptr)
                canvas.getCallbacks().onAddMenu ({ position.x, position.y, 1, 1 });

            return;
        }

        if (modulePath.empty())
        {
            // An M id that matches no top node is read as a monitor: "M12" gives id 12. Only a
            // monitor of kind 1 gets the MIDI log menu; other kinds, and ids not found, go on to
            // the ordinary card menu.
            if (id.startsWith ("M") && findTopNode (snapshot, id) == nullptr)
            {
                const int monitorId = id.substring (1).getIntValue();

                for (const auto& m : snapshot.monitors)
                    if (m.id == monitorId && m.kind == 1)
                    {
                        showMidiLogMenu (monitorId, { position.x, position.y, 1, 1 });
                        return;
                    }
            }

            host->onModuleCardMenu (position, id);
            return;
        }

        const auto inner = rack::stripModulePrefix (id);
        // The host receives the module's definition id, the node's id inside it and the qualified
        // id, since the inner id alone does not tell which module is meant.
        host->onModuleNodeMenu (modulePath.back().second, inner, qualifiedNodeId (inner), position);
    };

    canvas.getCallbacks().onAddMenu = [this] (juce::Rectangle<int> area)
    {
        if (host == nullptr)
            return;

        if (modulePath.empty())
            host->onAddMenu (area);
        else
            host->onModuleAddMenu (modulePath.back().second, area);
    };

    // The cards one release moves (a dragged selection) reach the rack together, as one step
    auto pendingMoves = std::make_shared<std::map<juce::String, juce::Point<float>>>();
    canvas.getCallbacks().onCardMoved = [this, pendingMoves] (const juce::String& id, juce::Point<float> position)
    {
        // Only the first move of a batch finds the map empty and posts the message; later ones
        // just add their entry. Three cards released together give one post and one host call with
        // three positions, and a card reported twice keeps its last position. The test must come
        // before the insertion below, or nothing would ever be posted.
        if (pendingMoves->empty())
            juce::MessageManager::callAsync (
                [page = juce::Component::SafePointer<LoomworkPage> (this), pendingMoves]
                {
                    // Emptied before the checks, so that the next move posts again even if there
                    // was no host to tell. The message holds a share of the map and a SafePointer
                    // to the page, because the page may be deleted before the message runs.
                    const auto moved = std::exchange (*pendingMoves, {});

                    if (page != nullptr && page->host != nullptr && ! moved.empty())
                        page->host->onCardsMoved (moved);
                });

        (*pendingMoves)[id] = position;
    };

    // A shift-drag leaves the cards where they were and duplicates them, the copies moved by the drag's distance
    canvas.getCallbacks().onGroupMoved = [this] (const std::vector<juce::String>& ids, juce::Point<float> delta)
    {
        // Duplicating by drag works only at the top level; inside a module the gesture is dropped.
        if (host == nullptr || ! modulePath.empty())
            return;

        juce::StringArray cardIds;

        for (const auto& id : ids)
            cardIds.add (id);

        host->onDuplicateCards (cardIds, delta);
    };

    canvas.getCallbacks().onTidy = [this]
    {
        if (host != nullptr)
            host->onResetCardPositions();

        // Comes after the host's reset, so the cards are not rebuilt ahead of it; it also runs
        // without a host.
        rebuildCards();
    };

    canvas.getCallbacks().onConnect = [this] (const juce::String& from, int fromPort, const juce::String& to,
                                              int toPort) { connectPorts (from, fromPort, to, toPort); };

    canvas.getCallbacks().onDisconnect = [this] (const LoomworkCanvas::Link& link) { disconnectLink (link); };

    canvas.getCallbacks().onWireMenu = [this] (const LoomworkCanvas::Link& link, juce::Point<int> screen)
    { showWireMenu (link, screen); };

    // The view settings are the user's, kept for every rack and window.
    canvas.getCallbacks().onBackgroundChanged = [this] (int style)
    {
        canvas.setBackgroundStyle (style);
        // The stored value is held within 0 to 2, so a style of 5 would be saved as 2.
        getAppSettings().setInt ("rackBackground", juce::jlimit (0, 2, style));
    };

    canvas.getCallbacks().onBrightnessChanged = [this] (float brightness)
    {
        canvas.setBrightness (brightness);
        getAppSettings().setDouble ("rackBackgroundBrightness", juce::jlimit (0.0, 1.0, (double) brightness));
    };

    canvas.getCallbacks().onFlowToggled = [this] (bool on)
    {
        canvas.setLiveDisplay (on);
        getAppSettings().setBool ("rackFlow", on);
    };

    // A wire drawn from a port into empty canvas asks where that output should go
    canvas.getCallbacks().onWireDroppedOnEmpty = [this] (const juce::String& id, int port, juce::Point<int> screen)
    {
        const juce::Rectangle<int> area (screen.x, screen.y, 1, 1);

        if (host == nullptr)
            return;

        if (id.startsWith ("L"))
        {
            host->onLayerOutputMenu (rack::parseCardIndex (id), area);
        }
        else if (id == "in")
        {
            const auto& ports = tables.inputsCardPorts;
            const auto entry =
                juce::isPositiveAndBelow (port, (int) ports.size()) ? ports[(size_t) port] : std::pair<int, int> (0, 0);

            if (entry.first == 0)
                host->onAddMenu (area);
            else
                showLineMapMenu (entry.first == 1 ? -1 : entry.second, area);
        }
    };
}

//==============================================================================
void LoomworkPage::resized()
{
    // The width is set before the height is read, so a height that depends on the width is up to
    // date. With a page 800 high and a header of 60 the canvas gets 740; a page shorter than its
    // header gives a canvas of height 0.
    header.setWidth (getWidth());
    const int h = header.getHeight();
    canvas.setBounds (0, h, getWidth(), juce::jmax (0, getHeight() - h));
    paramPicker.setBounds (getLocalBounds());
    layoutCrumb();
    repaint();
}

void LoomworkPage::paint (juce::Graphics& g)
{
    g.fillAll (getRackStyle().canvasBackground);
    header.paint (g, snapshot);
}

// Drawn after the child components, so this part of the header can lie on top of the canvas.
void LoomworkPage::paintOverChildren (juce::Graphics& g) { header.paintOverCanvas (g, snapshot); }

void LoomworkPage::mouseMove (const juce::MouseEvent& e)
{
    const auto* zone = header.zoneAt (e.position);
    // Zone 4 can be hovered but not clicked: it keeps the normal cursor, and mouseUp has no case
    // for it.
    setMouseCursor (zone != nullptr && zone->id != 4 ? juce::MouseCursor::PointingHandCursor
                                                     : juce::MouseCursor::NormalCursor);

    if (header.setHoverZone (zone != nullptr ? *zone : LoomworkPageHeader::HeaderZone {}))
        repaint();
}

void LoomworkPage::mouseExit (const juce::MouseEvent&)
{
    // Id 0 stands for no zone, so leaving the page without a hovered zone costs no repaint.
    if (header.getHoverZone().id != 0 && header.setHoverZone ({}))
        repaint();
}

void LoomworkPage::mouseUp (const juce::MouseEvent& e)
{
    // The zone is taken from where the button is released, not from where it was pressed.
    const auto* zone = header.zoneAt (e.position);

    if (zone == nullptr || host == nullptr)
        return;

    if (zone->id == 1)
        host->onPresetsMenu (localAreaToGlobal (zone->area.toNearestInt()));
    else if (zone->id == 2)
        host->onToggleMulticore();
    else if (zone->id == 3)
        host->onExitRack();
}

bool LoomworkPage::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Plain Escape goes up one level. At the top level, or with Shift, Ctrl or Alt held, the key
    // is reported as unused so that others can handle it.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && ! modulePath.empty())
    {
        // The path must be shortened before the rebuild, which would otherwise still see the
        // module being left.
        modulePath.pop_back();
        rebuildCards();
        repaint();
        return true;
    }

    return false;
}

//==============================================================================
void LoomworkPage::layoutCrumb()
{
    juce::StringArray labels;

    if (! modulePath.empty())
    {
        labels.add ("Rack");

        for (const auto& [node, def] : modulePath)
        {
            // The definition id is the label of last resort, shown when the snapshot has no
            // definition with that id.
            juce::String label = def;

            for (const auto& d : snapshot.moduleDefs)
                if (d.id == def)
                    label = d.name;

            labels.add (label);
        }
    }

    if (labels != crumb.labels)
    {
        // The hovered index refers to the old labels and could point at another level, so it is
        // cleared along with them.
        crumb.labels = labels;
        crumb.hoverIndex = -1;
        crumb.repaint();
    }

    crumb.setVisible (! modulePath.empty());
    const auto font = makeLabelFontSemiBold (24.0f);
    float width = 0.0f;

    for (const auto& l : labels)
        width += font.getStringWidthFloat (l);

    // Must match Crumb::paint, which uses the same font size and 40 units per separator, or the
    // last label is cut off. Three labels of 60 each give 180 + 80 = 260, plus 4 makes 264; short
    // trails get at least 224, which leaves room for the caption line.
    width += 40.0f * (float) juce::jmax (0, labels.size() - 1);
    width = juce::jmax (width, 220.0f) + 4.0f;
    crumb.setBounds (18, 69, juce::roundToInt (width), 50);
}

void LoomworkPage::Crumb::paint (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    g.setColour (style.textSecondary);
    g.setFont (makeLabelFontSemiBold (10.0f));
    g.drawText ("INSIDE A MODULE   -   ESC TO GO BACK", juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), 14.0f),
                juce::Justification::centredLeft);

    const auto font = makeLabelFontSemiBold (24.0f);
    g.setFont (font);
    // Rebuilt on every paint and read by hitTest and crumbAt, so until the first paint the crumb
    // takes no mouse events.
    crumbAreas.clear();
    float x = 0.0f;

    for (int i = 0; i < labels.size(); ++i)
    {
        if (i > 0)
        {
            g.setColour (style.textSecondary);
            g.drawText (juce::String::fromUTF8 ("\xe2\x80\xba"), juce::Rectangle<float> (x, 16.0f, 40.0f, 32.0f),
                        juce::Justification::centred);
            x += 40.0f;
        }

        const float w = font.getStringWidthFloat (labels[i]);
        const bool last = i == labels.size() - 1;
        g.setColour (last || i == hoverIndex ? style.textPrimary : style.textSecondary);
        g.drawText (labels[i], juce::Rectangle<float> (x, 16.0f, w + 2.0f, 32.0f), juce::Justification::centredLeft);

        if (i == hoverIndex && ! last)
            g.fillRect (x, 45.0f, w, 1.0f);

        // Only the label's own width is recorded, in label order, so an area's index is also its
        // label's index. The separators stay outside the areas.
        crumbAreas.emplace_back (x, 16.0f, w, 32.0f);
        x += w;
    }
}

// Only the labels take the mouse. Clicks on the caption or between labels pass to whatever lies
// behind the crumb.
bool LoomworkPage::Crumb::hitTest (int x, int y)
{
    for (const auto& a : crumbAreas)
        if (a.contains ((float) x, (float) y))
            return true;

    return false;
}

int LoomworkPage::Crumb::crumbAt (juce::Point<float> p) const
{
    // The last label is the level already shown, so it counts as no crumb: with three labels the
    // results are 0, 1 and -1.
    for (size_t i = 0; i < crumbAreas.size(); ++i)
        if (crumbAreas[i].contains (p))
            return (int) i == (int) crumbAreas.size() - 1 ? -1 : (int) i;

    return -1;
}

void LoomworkPage::Crumb::mouseMove (const juce::MouseEvent& e)
{
    const int index = crumbAt (e.position);

    // Cursor and picture change only when the pointer crosses into another crumb, not on every
    // move.
    if (index != hoverIndex)
    {
        hoverIndex = index;
        setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void LoomworkPage::Crumb::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex != -1)
    {
        hoverIndex = -1;
        repaint();
    }
}

void LoomworkPage::Crumb::mouseUp (const juce::MouseEvent& e)
{
    const int index = crumbAt (e.position);

    // Index 0 is the "Rack" label, so a higher index i stands for entry i - 1 of the module path.
    if (index >= 0 && onCrumbClicked != nullptr)
        onCrumbClicked (index);
}

} // namespace velmora::ui

#pragma once

#include "ui/rack/LoomworkPageHeader.h"
#include "ui/rack/LoomworkPageKnobs.h"
#include "ui/rack/LoomworkPageMenus.h"
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkLiveActivity.h"
#include "ui/rack/page/LoomworkMonitors.h"
#include "ui/rack/page/LoomworkPageHost.h"
#include "ui/rack/page/LoomworkParamPicker.h"
#include "ui/rack/page/LoomworkPortTables.h"
#include "ui/rack/page/LoomworkSnapshot.h"
#include "ui/rack/page/RackWiringRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The rack page of the Sound page: the Loomwork rack as cards joined by wires on a LoomworkCanvas, with a header
    across the top and a breadcrumb while the user is inside a module.

    The page owns no rack state. Every 50 ms while it shows it asks its host for a fresh Snapshot; a change of
    shape rebuilds the cards (deferred while the canvas is dragged), a change of values refreshes them in place.
    Every gesture ends in one call of the host, which changes the rack; the page shows the result with its next
    snapshot. Message thread only.
*/
class LoomworkPage
    : public juce::Component
    , public LoomworkPageTypes
    , private juce::Timer
{
public:
    LoomworkPage();
    ~LoomworkPage() override;

    /** The editor's side of every gesture (null: the page shows its last snapshot and calls nothing). */
    void setHost (LoomworkPageHost* newHost) noexcept;

    //==============================================================================
    // Card lookups for copy, paste and duplicate
    /** The ids of the selected cards in card order; with none selected, the card last pressed while it exists. */
    juce::StringArray getSelectedCardIds() const { return canvas.getSelectedCardIds(); }

    /** The smallest rectangle holding the listed cards that the canvas shows; empty when it shows none of them. */
    juce::Rectangle<float> getCardsBounds (const juce::StringArray& ids) const;

    /** A card's top-left corner, or (-1000000, -1000000) when the canvas shows no card with that id. */
    juce::Point<float> getCardPosition (const juce::String& id) const;

    /** Makes exactly these cards the selection. */
    void selectCards (const juce::StringArray& ids) { canvas.selectCards (ids); }

    //==============================================================================
    // Module navigation
    void setViewValue (const juce::String& moduleNodeId, const juce::String& moduleDefId);
    void leaveModule();
    const ModulePath& getModulePath() const noexcept { return modulePath; }
    juce::String qualifiedNodeId (const juce::String& nodeId) const;
    const Snapshot::ModuleDef* currentModuleDef() const;
    const Snapshot::Node* findViewNode (const juce::String& nodeId) const;

    //==============================================================================
    // Cards and the snapshot
    /** Takes a new snapshot as a timer tick does (the tests and the host call it). */
    void pollSnapshot();
    void rebuildCards();
    const Snapshot& getSnapshot() const noexcept { return snapshot; }
    const LoomworkPortTables& getPortTables() const noexcept { return tables; }
    LoomworkMonitors& getMonitors() noexcept { return monitors; }
    LoomworkCanvas& getCanvas() noexcept { return canvas; }
    /** The one searchable picker over the page (parameters, synths); hidden until a user opens it. */
    LoomworkParamPicker& getParamPicker() noexcept { return paramPicker; }
    int getRebuildCount() const noexcept { return tables.rebuildCount; }
    bool isRebuildPending() const noexcept { return rebuildPending; }

    /** Between rebuilds (LoomworkPageLive.cpp): writes the snapshot's values into the shown cards, false as soon as
        a card would need another shape; and gives the canvas each card's level, note flashes and line flows. */
    bool refreshCardsInPlace();
    void animateActivity();

    /** Notes split by channel on the INPUT card, and the channel wires of a layer's NOTES input. */
    void setNotesSplitByChannel (bool on);
    void addLayerChannel (int layer, int channel);
    void removeLayerChannel (int layer, int channel);

    //==============================================================================
    // Wiring: a wire drawn from an output to an input, or taken away
    void connectPorts (const juce::String& fromCard, int fromPort, const juce::String& toCard, int toPort);
    void disconnectLink (const LoomworkCanvas::Link&);

    /** The MIDI LOG card's menu (pause, clear, copy, filters, remove). */
    void showMidiLogMenu (int monitorId, juce::Rectangle<int> screenArea);
    /** What a pick of that menu does (0 dismissed; 9 forgets the log and removes its card from the rack). */
    void runMidiLogChoice (int monitorId, const juce::String& title, int result);

    /** The menu of a wire (a right-click on it), shown through the host at the clicked point. */
    void showWireMenu (const LoomworkCanvas::Link&, juce::Point<int> screen);
    LoomworkPageMenus& getMenus() noexcept { return menus; }

    /** The menu of a layer card's port, or the host's menu it stands for (LoomworkPagePorts.cpp). */
    void showPortMenu (const juce::String& cardId, int port, bool isOutput, juce::Rectangle<int> screenArea);

    /** Card knobs and steppers (the canvas's knob drags and stepper clicks): one move or step, one host call. */
    void dragCardKnob (const juce::String& cardId, int index, float amount, bool fine)
    {
        knobs.dragCardKnob (cardId, index, amount, fine);
    }
    void stepCardValue (const juce::String& cardId, int which, int step) { knobs.stepCardValue (cardId, which, step); }
    void setModuleNodeProperty (const juce::String& nodeUid, const juce::String& property, const juce::var& value)
    {
        knobs.setModuleNodeProperty (nodeUid, property, value);
    }
    LoomworkPageKnobs& getKnobs() noexcept { return knobs; }

    /** A port's badge pressed: SPLIT or JOIN of a layer's outputs or EXPRESSION, the INPUT card's notes or lines, or a
        MIDI device's wire mode. */
    void togglePortBadge (const juce::String& cardId, int port, bool isOutput);

    /** The menu that maps a line of the INPUT card onto a layer (source number 1..6; -1 EXPRESSION, any line). */
    void showLineMapMenu (int source, juce::Rectangle<int> screenArea);

    /** An effect card dropped on another one swaps the two: only cards of one chain, with the same kind of slot. */
    bool canSwapEffectCards (const juce::String& draggedId, const juce::String& targetId) const;

    //==============================================================================
    /** The breadcrumb shown inside a module; crumb 0 ("Rack") leads back to the top level. */
    class Crumb : public juce::Component
    {
    public:
        juce::StringArray labels;
        std::function<void (int)> onCrumbClicked;
        int hoverIndex = -1;
        std::vector<juce::Rectangle<float>> crumbAreas;

        void paint (juce::Graphics&) override;
        bool hitTest (int x, int y) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        /** The crumb under a point; never the last one. */
        int crumbAt (juce::Point<float>) const;
    };

    const Crumb& getCrumb() const noexcept { return crumb; }

    /** The header bar, its shadow strip over the canvas and the CPU card; the page lays it out. */
    const LoomworkPageHeader& getHeader() const noexcept { return header; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    friend class LoomworkPageMenus;
    friend class LoomworkPageKnobs;
    struct Facts;

    void timerCallback() override;
    void layoutCrumb();
    void installCanvasCallbacks();
    void installCardControlCallbacks();
    void installValueCallbacks(); ///< copies, typed stepper numbers and row toggles (LoomworkPageValues.cpp)
    void toggleCardControl (const juce::String& cardId, int control); ///< a card's switch or header button
    void resetCardControl (const juce::String& cardId, int control); ///< a control back to its default
    void installZoneEditCallbacks(); ///< LoomworkPageZones.cpp
    void runWiringCalls (const std::vector<rack::WiringCall>&);
    int computeStyleHash() const;

    LoomworkPageHost* host = nullptr;
    std::map<int, bool> padsCollapsed;
    LoomworkPageHeader header;
    Snapshot snapshot;
    int styleHash = 0;
    ModulePath modulePath;
    bool rebuildPending = false;
    LoomworkPortTables tables;
    LoomworkChannelMasks channelMasks;
    LoomworkMonitors monitors;
    LoomworkLiveActivity liveActivity;
    LoomworkCanvas canvas;
    Crumb crumb;
    LoomworkParamPicker paramPicker;
    LoomworkPageMenus menus { *this };
    LoomworkPageKnobs knobs { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE (LoomworkPage)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkPage)
};

} // namespace velmora::ui

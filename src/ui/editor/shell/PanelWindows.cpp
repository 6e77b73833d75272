/*
 * Moves the playlist view and the mixer panel between the editor and windows of their own. The
 * choices live in the document's view state and the application settings; the operations write
 * them first, then call an update that reads them back and brings the components into line, so the
 * order of write and update matters. The playlist window is made when first needed and deleted on
 * docking, while the view it shows stays owned by its page. The mixer panel becomes a desktop
 * component itself instead of being put in a separate window object. The static placement
 * functions are plain arithmetic on rectangles and touch no state.
 */
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/playlist/PlaylistWindow.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/playback/RollPlayback.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/CCAutomationLane.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PanelWindows::PanelWindows (VelmoraAudioProcessorEditor& ownerEditor, EditorSide& editorSide)
    : editor (ownerEditor)
    , side (editorSide)
{
    // The playlist's own buttons: pop out or dock back, and keep its window on top
    auto& view = editor.getPlaylistPage().playlistView;
    // Both callbacks capture this object, so closeWindows() has to clear them before it goes.
    view.getCallbacks().onDockToggle = [this] (juce::Point<int>) { togglePlaylistPopOut(); };
    view.getCallbacks().onPinToggle = [this] (juce::Point<int>) { togglePlaylistOnTop(); };
}

// The teardown reaches the pages through the editor, so they must still exist when this runs. An
// earlier call of closeWindows() does no harm, as it then finds nothing left to close.
PanelWindows::~PanelWindows() { closeWindows(); }

//==============================================================================
juce::Rectangle<int> PanelWindows::savedTitleStrip (juce::Rectangle<int> saved) noexcept
{
    // The margin is negative, so subtracting it moves the left edge inwards and adding it twice
    // narrows the strip. A window 800 wide gets a strip of 720 starting 40 in; one 100 wide gets a
    // strip of 50 starting 25 in.
    const int margin = saved.getWidth() < 160 ? -(saved.getWidth() / 4) : -40;
    return { saved.getX() - margin, saved.getY(), std::max (0, saved.getWidth() + 2 * margin),
             std::min (saved.getHeight(), 28) };
}

bool PanelWindows::isSavedPlaceReachable (juce::Rectangle<int> saved,
                                          const juce::Array<juce::Rectangle<int>>& userAreas)
{
    // An empty rectangle is refused here, which sends the caller to the default place near the
    // editor.
    if (saved.getWidth() <= 0 || saved.getHeight() <= 0)
        return false;

    const auto strip = savedTitleStrip (saved);

    for (const auto& area : userAreas)
    {
        const int across = std::min (strip.getRight(), area.getRight()) - std::max (strip.getX(), area.getX());
        const int down = std::min (strip.getBottom(), area.getBottom()) - std::max (strip.getY(), area.getY());

        // The overlap must reach 40 pixels within a single area: 30 on one display and 30 on the
        // next do not add up. Vertically, touching the area's edge is enough.
        if (across > 39 && down >= 0)
            return true;
    }

    return false;
}

juce::Rectangle<int> PanelWindows::placePlaylistWindow (juce::Rectangle<int> saved,
                                                        const juce::Array<juce::Rectangle<int>>& userAreas,
                                                        juce::Rectangle<int> editorScreenBounds,
                                                        juce::Rectangle<int> area)
{
    if (isSavedPlaceReachable (saved, userAreas))
        return saved;

    // Take an area of 1920 by 1040 at the origin and an editor 1000 wide at (1500, 900). The
    // window is 1000 wide, x is held to 920 and y, wanted at 940, to 700. The inner maximum with 0
    // keeps each upper limit from falling below the lower one, so in an area narrower than the
    // window x stays at the left edge and the returned width is cut to the area's.
    const int w = std::max (640, editorScreenBounds.getWidth());
    const int x =
        juce::jlimit (area.getX(), area.getX() + std::max (area.getWidth() - w, 0), editorScreenBounds.getX());
    const int y =
        juce::jlimit (area.getY(), area.getY() + std::max (area.getHeight() - 340, 0), editorScreenBounds.getY() + 40);
    return { x, y, std::min (w, area.getWidth()), std::min (340, area.getHeight()) };
}

juce::Rectangle<int> PanelWindows::placeMixerPanel (juce::Point<int> panelSize, juce::Point<int> windowSize,
                                                    int storedX, int storedY) noexcept
{
    const int pw = panelSize.x, ph = panelSize.y;
    const int w = windowSize.x, h = windowSize.y;
    int x = 0, y = 0;

    // One negative coordinate is enough to drop both and use the default place: a panel 300 wide
    // in a window 1200 wide goes to (844, 100).
    if (storedX < 0 || storedY < 0)
    {
        x = w - pw - 56 >= 0 ? w - pw - 56 : 0;
        y = 60 + 40;
    }
    else
    {
        // Only the right side is limited here, because a stored x is already 0 or more; y gets its
        // limit below, together with the default one.
        x = std::min (storedX, std::max (0, w - pw));
        y = storedY;
    }

    // A panel that fits may go down until its bottom meets the window's: 600 high in 800 gives
    // 200. A taller one may go down until 40 units of its top remain: 600 high in 500 gives 460. A
    // window of 40 or less gives 0.
    int maxY = h < ph ? (h >= 41 ? h - 40 : 0) : h - ph;
    maxY = std::max (0, maxY);
    return { x, juce::jlimit (0, maxY, y), pw, ph };
}

//==============================================================================
bool PanelWindows::isPlaylistOpen() const
{
    const int open = side.getDocument().getPlaylistViewState().open;
    return open >= 0 ? open == 1 : getAppSettings().getBool ("playlistOpen");
}

bool PanelWindows::canShowDockedPlaylist() const
{
    if (editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::pianoRoll)
        return true;

    return side.getRacks().getRackDocument().rackDrivesSound.load()
           && ! editor.getLoomworkBridge().getRackStep().isRackPageSetAside();
}

void PanelWindows::setPlaylistOpen (bool open)
{
    editor.getPianoRoll().getServices().notifyTutorialAction (open ? "playlist" : "closelist");

    // The setting is written along with the document's own state. The document's value wins in
    // isPlaylistOpen(), and the setting answers for documents that hold none.
    getAppSettings().setBool ("playlistOpen", open);
    auto& document = side.getDocument();
    auto view = document.getPlaylistViewState();

    if (view.open != (open ? 1 : 0))
    {
        view.open = open ? 1 : 0;
        document.setPlaylistViewState (view);
    }

    // The default pattern is ensured before the view receives the arrangement's address and before
    // the update shows it.
    document.ensureDefaultPattern();
    editor.getPlaylistPage().playlistView.setArrangement (&document.getArrangement());

    updatePlaylistWindow();
    editor.getHeader().playlistNavButton.repaint();
}

void PanelWindows::dockPlaylistView()
{
    auto& page = editor.getPlaylistPage();
    auto& view = page.playlistView;

    if (playlistWindow != nullptr)
    {
        // The window does not own the view, so clearing its content only detaches it. That has to
        // come before the reset, and it leaves the view without a parent, which the check below
        // picks up.
        playlistWindow->setVisible (false);
        playlistWindow->clearContentComponent();
        playlistWindow.reset();
    }

    // Docked, the view takes the editor's own scale
    view.setTransform ({});

    if (view.getParentComponent() != &page)
    {
        // Adding the view this way does not show it; updatePlaylistWindow() decides that. When it
        // is already docked this step is skipped.
        page.addChildComponent (view);
        view.setBounds (page.getLocalBounds());
    }

    view.setPoppedOut (false);
}

void PanelWindows::bringOverlaysAbovePlaylist()
{
    // The mixer panel floating over the page, the page switch's tip and the cards over the window
    auto& dialogs = editor.getDialogs();
    // A floating mixer panel has a native window of its own and takes no part in the order inside
    // the editor.
    auto* mixer = editor.getPages().mixer->isOnDesktop() ? nullptr : (juce::Component*) editor.getPages().mixer.get();

    // Among siblings, a later entry ends up above an earlier one, so the routing dialog comes
    // last. Passing false to toFront() leaves the keyboard focus where it is.
    for (auto* overlay :
         { mixer, (juce::Component*) &editor.getHeader().viewSwitchTip, (juce::Component*) dialogs.inWindowAlert.get(),
           (juce::Component*) dialogs.soundSetupCard.get(), (juce::Component*) dialogs.guideCard.get(),
           (juce::Component*) dialogs.routingDialog.get() })
        if (overlay != nullptr && overlay->isVisible())
            overlay->toFront (false);
}

// Can be called at any time, as it works from the stored state and not from what changed.
void PanelWindows::updatePlaylistWindow()
{
    const bool open = isPlaylistOpen();
    auto& page = editor.getPlaylistPage();
    auto& view = page.playlistView;
    auto& document = side.getDocument();

    if (! document.getPlaylistViewState().undocked)
    {
        dockPlaylistView();

        if (open && canShowDockedPlaylist())
        {
            page.setVisible (true);
            view.setVisible (true);
            page.toFront (false);
            bringOverlaysAbovePlaylist();
        }
        else
        {
            // Hiding the page hides the view inside it as well.
            page.setVisible (false);
        }
    }
    else
    {
        const bool inHost = ! editor.isStandaloneWrapper();

        // Only the first undocked pass builds and places the window. Later passes just show or
        // hide it, so it keeps its place while the playlist is closed.
        if (playlistWindow == nullptr)
        {
            playlistWindow = std::make_unique<PlaylistWindow>();

            if (inHost)
                playlistWindow->setAlwaysOnTop (true);

            const int onTop = getAppSettings().getInt ("playlistOnTop");
            // A stored 0 or 1 is the user's choice and applies everywhere. With another value the
            // window stays on top inside a host and not in the standalone program.
            playlistOnTop = onTop == 0 || onTop == 1 ? onTop == 1 : inHost;
            playlistWindow->setAlwaysOnTop (playlistOnTop);

            // The close button docks the playlist back one message later (the window goes in the meantime)
            playlistWindow->onClose = [safeEditor = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (&editor)]
            {
                // Docking deletes the window whose callback is running at this point, so the work
                // waits for a later message. The editor may be gone by then, hence the safe
                // pointer.
                juce::MessageManager::callAsync (
                    [safeEditor]
                    {
                        if (safeEditor == nullptr)
                            return;

                        auto& doc = safeEditor->getSide().getDocument();
                        auto state = doc.getPlaylistViewState();
                        state.undocked = false;
                        doc.setPlaylistViewState (state);
                        safeEditor->getPanelWindows().updatePlaylistWindow();
                    });
            };
            playlistWindow->onBoundsChanged = [this] (juce::Rectangle<int> bounds)
            { side.getDocument().setPlaylistWindowBounds (bounds); };

            // The view leaves the docked page for the window
            page.setVisible (false);
            view.setPoppedOut (true);
            view.setVisible (true);
            playlistWindow->setContentScale (editor.getWindowFrame().getContentScale());
            // With false the window does not resize itself to fit the view; its bounds come from
            // placeAt() below.
            playlistWindow->setContentNonOwned (&view, false);

            juce::Array<juce::Rectangle<int>> userAreas;

            for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
                userAreas.add (display.userArea);

            const auto editorBounds = editor.getScreenBounds();
            const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds);
            // If no display is found for the editor, a fixed area at the origin stands in, so the
            // placement still has limits to work with.
            const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1400, 900);
            const auto saved = document.getPlaylistWindowBounds();

            // Placing the window is not a move of the user's: the bounds are reported once it shows
            playlistWindow->placeAt (placePlaylistWindow (saved, userAreas, editorBounds, area));
        }

        playlistWindow->setVisible (open);

        if (open)
        {
            playlistWindow->toFront (false);
            document.setPlaylistWindowBounds (playlistWindow->getBounds());
        }
    }

    view.repaint();
    // The layout has to follow the playlist's new visibility even though the editor's own size has
    // not changed.
    editor.resized();
}

void PanelWindows::setContentScale (float contentScale)
{
    if (playlistWindow != nullptr)
        playlistWindow->setContentScale (contentScale);

    // A floating mixer's window is made at a scale: it is made again at the new one, where it is
    if (auto& mixer = *editor.getPages().mixer; mixer.isOnDesktop() && mixer.getFloatingScale() != contentScale)
        floatMixerPanel (mixer.getScreenPosition());
}

void PanelWindows::syncPlaylistVisibility()
{
    // In TRIGGER mode the cues play, not the playlist: its header button goes
    const bool trigger = editor.getTransportView().playbackMode == 1;

    // Equal flags mean the button is in the wrong state: visible in TRIGGER mode, or hidden
    // outside it. The test avoids a needless change on every timer step.
    if (auto& button = editor.getHeader().playlistNavButton; button.isVisible() == trigger)
        button.setVisible (! trigger);

    bool wanted = isPlaylistOpen();
    bool shown = false;

    // A popped-out window follows the open state alone, whichever page is showing. Docked, the
    // playlist also needs a page that may hold it.
    if (playlistWindow != nullptr)
    {
        shown = playlistWindow->isVisible();
    }
    else
    {
        shown = editor.getPlaylistPage().isVisible();
        wanted = wanted && canShowDockedPlaylist();
    }

    // The update lays out the whole editor again, so the timer calls it only on a difference.
    if (shown != wanted)
        updatePlaylistWindow();
}

void PanelWindows::togglePlaylistPopOut()
{
    auto& document = side.getDocument();
    auto view = document.getPlaylistViewState();
    view.undocked = ! view.undocked;
    document.setPlaylistViewState (view);

    // This must precede the update, because a new window reads the setting while it is being made.
    // Popping out with the button therefore starts on top even if the pin was off before.
    if (view.undocked)
        getAppSettings().setInt ("playlistOnTop", 1);

    updatePlaylistWindow();
}

void PanelWindows::togglePlaylistOnTop()
{
    playlistOnTop = ! playlistOnTop;
    getAppSettings().setInt ("playlistOnTop", playlistOnTop ? 1 : 0);

    if (playlistWindow != nullptr)
        playlistWindow->setAlwaysOnTop (playlistOnTop);

    editor.getPlaylistPage().playlistView.getPatternList().setAlwaysOnTop (playlistOnTop);
}

//==============================================================================
bool PanelWindows::isMixerPanelFloating() const { return editor.getPages().mixer->isOnDesktop(); }

void PanelWindows::setMixerPanelOpen (bool open)
{
    getAppSettings().setBool ("mixerPanelOpen", open);
    auto& mixer = *editor.getPages().mixer;

    // The panel returns to the editor before the layout below, since layoutMixerPanel() only sizes
    // a panel that is still on the desktop and would not place it.
    if (! open && mixer.isOnDesktop())
    {
        mixer.removeFromDesktop();
        editor.addChildComponent (mixer);
    }

    layoutMixerPanel();
    mixer.setVisible (open);

    if (open)
        mixer.toFront (false);

    // This runs last because it reads the setting written above and, when the panel has to float,
    // takes the screen place that the layout has just given it.
    updateMixerPanelPlacement();
    editor.getSoundPage().placeMappingControls();
    editor.getHeader().mixerNavButton.repaint();
}

void PanelWindows::storeMixerPanelPosition (juce::Point<int> position, bool moveEnded)
{
    auto& settings = getAppSettings();
    settings.setInt ("mixerPanelX", position.x, false);
    settings.setInt ("mixerPanelY", position.y, false);

    if (moveEnded)
        settings.save();
}

int PanelWindows::automateMixerParameter (int slot, const juce::String& name)
{
    if (slot < 0 || slot >= 128)
        return -1;

    // The range check comes first, so a bad slot leaves the current page as it was.
    editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    return editor.getPianoRoll().showParameterLane (slot, name);
}

bool PanelWindows::shouldFloatMixerPanel() const
{
    if (! getAppSettings().getBool ("mixerPanelOpen") || ! editor.isShowing())
        return false;

    // An editor without a native window, or with a minimised one, takes the panel back inside at
    // the next placement update.
    if (auto* peer = editor.getPeer(); peer == nullptr || peer->isMinimised())
        return false;

    const auto& hosted = editor.getSoundPage().hostedPluginEditor;
    return editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound && hosted.isVisible()
           && hosted.hasPluginEditor() && ! hosted.isFloating();
}

void PanelWindows::updateMixerPanelPlacement()
{
    auto& mixer = *editor.getPages().mixer;

    if (shouldFloatMixerPanel())
    {
        // A panel that already floats is left alone, so it stays where the user has moved it.
        if (mixer.isOnDesktop())
            return;

        floatMixerPanel (mixer.getScreenPosition());
        return;
    }

    if (mixer.isOnDesktop())
    {
        // The panel has to leave the desktop and become a child again before layoutMixerPanel()
        // will place it. Its visibility then comes from the setting, because the reason for
        // floating can also end by closing the panel.
        mixer.removeFromDesktop();
        mixer.setAlwaysOnTop (false);
        editor.addChildComponent (mixer);
        layoutMixerPanel();
        const bool open = getAppSettings().getBool ("mixerPanelOpen");
        mixer.setVisible (open);

        if (open)
            mixer.toFront (false);
    }
}

void PanelWindows::floatMixerPanel (juce::Point<int> screenPosition)
{
    auto& mixer = *editor.getPages().mixer;
    const float scale = editor.getWindowFrame().getContentScale();

    // A panel that already floats is taken down as well, so that its window is made afresh at the
    // current scale. Callers read the screen position before this call, while the panel still has
    // its old place.
    if (mixer.isOnDesktop())
        mixer.removeFromDesktop();
    else
        editor.removeChildComponent (&mixer);

    // Its window shows it at the editor's scale where it was, at its own size: a floating component's units are the
    // screen's over its scale
    mixer.setFloatingScale (scale);
    // At a scale of 1.5 the screen position (300, 150) becomes (200, 100) in the panel's units.
    // Scale and position are set before addToDesktop(), so the window is made with them.
    mixer.setTopLeftPosition ((screenPosition.toFloat() / mixer.getFloatingScale()).roundToInt());
    mixer.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    mixer.setAlwaysOnTop (true);
    mixer.setVisible (true);
    mixer.toFront (false);
}

void PanelWindows::layoutMixerPanel()
{
    auto& mixer = *editor.getPages().mixer;
    const auto& panel = mixer.fxMixerPanel;
    const juce::Point<int> size { panel.getPreferredWidth(), panel.getPreferredHeight() };

    if (mixer.isOnDesktop())
    {
        // The stored coordinates are relative to the editor's window and mean nothing on the
        // desktop, so only the size is applied here.
        mixer.setSize (size.x, size.y);
        return;
    }

    const auto& settings = getAppSettings();
    mixer.setBounds (placeMixerPanel (size, { editor.getWidth(), editor.getHeight() }, settings.getInt ("mixerPanelX"),
                                      settings.getInt ("mixerPanelY")));
}

//==============================================================================
void PanelWindows::closeWindows()
{
    auto& view = editor.getPlaylistPage().playlistView;
    // The callbacks go first, so the view's buttons can no longer reach this object during or
    // after the teardown.
    view.getCallbacks().onDockToggle = nullptr;
    view.getCallbacks().onPinToggle = nullptr;

    auto& mixer = *editor.getPages().mixer;

    if (mixer.isOnDesktop())
        mixer.removeFromDesktop();

    if (playlistWindow != nullptr)
    {
        // As in dockPlaylistView(), the view is detached before its window is deleted, but here it
        // is not put back on the page.
        playlistWindow->setVisible (false);
        playlistWindow->clearContentComponent();
        playlistWindow.reset();
    }
}

} // namespace velmora::ui

/*
 * Shows either a synth browser or one hosted plug-in editor. setPluginEditor drops the old editor,
 * hides the browser and places the new one; clearPluginEditor undoes this and brings the browser
 * back if no placeholder is set. The docked editor sits in a card whose position getEditorArea
 * works out from the free area and the offset kept in placement, which dragging also changes.
 * Mouse events are matched against rectangles held in titleBar and passed to the owner's
 * callbacks. A null pluginEditor marks the browser state, so it must be emptied before the browser
 * is laid out.
 */
#include "ui/hosting/HostedPluginEditor.h"

#include "ui/hosting/SynthBrowserRefresh.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/HostedEditorWindows.h"
#include "processor/hosting/PluginCatalog.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"
#include "ui/platform/NativeChildWindows.h"
#include "ui/widgets/Fonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct ColumnLook
{
    const char* title;
    const char* subtitle;
    juce::uint32 accent;
    float nameHeight, rowHeight;
};

// The order must match the columns array in the constructor, which pairs the two by index.
constexpr ColumnLook columnLooks[] = {
    { "MPE COMPATIBLE", "", 0xff22c55e, 20.0f, 44.0f },
    { "BASIC MIDI ONLY", "", 0xfff59e0b, 18.0f, 40.0f },
    { "UNKNOWN", "Unrecognised synths may work, or may not - open at your own discretion", 0xff64748b, 15.0f, 34.0f },
    { "NOT COMPATIBLE / EFFECTS", "", 0xffef4444, 15.0f, 34.0f },
};
} // namespace

HostedPluginEditor::HostedPluginEditor()
{
    TierPanel* columns[] = { &browser.mpeColumn, &browser.basicColumn, &browser.unknownColumn,
                             &browser.notCompatibleColumn };

    for (size_t i = 0; i < std::size (columns); ++i)
    {
        auto& column = *columns[i];
        column.title = columnLooks[i].title;
        column.subtitle = columnLooks[i].subtitle;
        column.accent = columnLooks[i].accent;
        column.list.accent = columnLooks[i].accent;
        column.list.nameFontHeight = columnLooks[i].nameHeight;
        column.list.rowHeight = columnLooks[i].rowHeight;
        column.list.setComponentID ("synth_browser.column" + juce::String ((int) i));
        wireSynthList (column);
    }

    browser.searchBox.setTextToShowWhenEmpty ("Search plugins...", juce::Colour (0xff64748b));
    browser.searchBox.setFont (makeUiFont (12.0f));
    browser.searchBox.setIndents (8, browser.searchBox.getTopIndent());
    applySearchBoxColours();

    browser.scanSettingsButton.setTooltip ("Settings - manage plug-in scan folders");
    browser.helpButton.setTooltip ("Synth Browser Help");
    browser.quickScanButton.setLookAndFeel (&browser.quickScanLook);
    browser.deepScanButton.setLookAndFeel (&browser.deepScanLook);
    browser.helpButton.setLookAndFeel (&browser.browseLook);
    browser.browseButton.setLookAndFeel (&browser.browseLook);
    browser.scanSettingsButton.setLookAndFeel (&browser.gearLook);

    // The owner's callback is looked up at the click, not now, so it can be set after this
    // constructor has run.
    browser.browseButton.onClick = [this]
    {
        if (callbacks.onBrowse)
            callbacks.onBrowse();
    };
    browser.helpButton.onClick = [this]
    {
        if (callbacks.onBrowserHelp)
            callbacks.onBrowserHelp();
    };
    browser.quickScanButton.onClick = [this] { startPluginScan (true); };
    browser.deepScanButton.onClick = [this] { askDeepScan(); };
    browser.searchBox.onTextChange = [this] { refreshSynthList(); };
    browser.searchBox.onEscapeKey = [this]
    {
        browser.searchBox.clear(); // also forgets the field's undo steps
        browser.searchBox.giveAwayKeyboardFocus();
        browser.searchBox.repaint();
        // clear() does not trigger onTextChange, so the lists are refreshed by hand.
        refreshSynthList();
    };
    browser.scanSettingsButton.onClick = [this]
    {
        if (callbacks.onOpenScanSettings)
            callbacks.onOpenScanSettings();
    };
    // Shown disabled until the owner wires the scan-folder and display-mode menu to it
    browser.scanSettingsButton.setEnabled (false);

    for (auto* c : std::initializer_list<juce::Component*> {
             &browser.searchBox, &browser.quickScanButton, &browser.deepScanButton, &browser.helpButton,
             &browser.browseButton, &browser.scanSettingsButton, &browser.mpeColumn, &browser.basicColumn,
             &browser.unknownColumn, &browser.notCompatibleColumn })
        addAndMakeVisible (c);

    addAndMakeVisible (browser.engineStrip);
    startTimer (33);
}

HostedPluginEditor::~HostedPluginEditor()
{
    stopTimer();

    // The callback is removed first, so that the catalogue no longer calls into a view being
    // destroyed.
    if (catalog != nullptr)
        catalog->setChangeCallback ({});

    catalog = nullptr; // letting the editor go below refreshes no list and starts no scan

    // setLookAndFeel keeps only a pointer, and the looks sit in the same struct as the buttons;
    // letting go here makes the order in which its members are destroyed unimportant.
    for (auto* button : { &browser.quickScanButton, &browser.deepScanButton, &browser.helpButton, &browser.browseButton,
                          &browser.scanSettingsButton })
        button->setLookAndFeel (nullptr);

    closeFloatWindow();
    clearPluginEditor();
    // From here on the weak references made in setCatalog read as null, before the members go.
    masterReference.clear();
}

//==============================================================================
void HostedPluginEditor::setCatalog (PluginCatalog* newCatalog)
{
    catalog = newCatalog;

    if (catalog == nullptr)
        return;

    // The synth lists are rebuilt from the catalogue when it changes (while the view lives)
    juce::WeakReference<HostedPluginEditor> self (this);
    // The lambda holds a weak reference instead of this, so a call that comes after the view is
    // deleted carries a null reference and not a dangling pointer.
    catalog->setChangeCallback ([self] { onCatalogueChanged (self); });
}

void HostedPluginEditor::setRecentPluginPaths (const juce::StringArray& paths)
{
    recentPluginPaths = paths;

    if (pluginEditor == nullptr)
        repaint();
}

void HostedPluginEditor::setPlaceholder (int kind, const juce::String& text)
{
    // Limited before the cast, so 300 is stored as 255 instead of wrapping round to 44.
    placeholderKind = (juce::uint8) juce::jlimit (0, 255, kind);
    placeholderText = text;
    setToolbarVisible (kind == 0 && pluginEditor == nullptr);
    repaint();
}

void HostedPluginEditor::setToolbarVisible (bool shouldBeVisible)
{
    // The same controls as those added in the constructor; a new browser control has to be named
    // in both lists.
    for (auto* c : std::initializer_list<juce::Component*> {
             &browser.searchBox, &browser.quickScanButton, &browser.deepScanButton, &browser.helpButton,
             &browser.browseButton, &browser.scanSettingsButton, &browser.mpeColumn, &browser.basicColumn,
             &browser.unknownColumn, &browser.notCompatibleColumn })
        c->setVisible (shouldBeVisible);

    browser.engineStrip.setVisible (shouldBeVisible);

    // resized returns early while an editor is held, so the browser may still have the layout of
    // an older size and is laid out again when it comes back.
    if (shouldBeVisible)
        resized();
}

void HostedPluginEditor::setPluginEditor (std::unique_ptr<juce::Component> editor, const juce::String& name)
{
    // Runs for a null editor too, which makes passing null a way to clear the view. It also
    // empties pluginName, so the new name is set after it.
    clearPluginEditor();
    pluginName = name;

    if (editor == nullptr)
        return;

    pluginEditor = std::move (editor);
    pluginEditor->addComponentListener (this);
    // Centring and fit results belong to the previous editor; with centred false, getEditorArea
    // centres the new one at its next call.
    placement.centred = false;
    placement.userMovedEditor = false;
    placement.naturalSize = {};
    placement.preFitSize = {};
    placement.restoredThisFit = false;

    // A resizable editor comes back at the size the user last gave it
    if (auto* e = dynamic_cast<juce::AudioProcessorEditor*> (pluginEditor.get()); e != nullptr && e->isResizable())
        if (auto* record = getAppSettings().getSynthViewRecord (name, false).getDynamicObject())
            if (const int w = record->getProperty ("w"), h = record->getProperty ("h"); w >= 1 && h >= 1)
                placement.naturalSize = { w, h };

    // Still empty when the editor cannot be resized or has no saved size of at least 1 by 1; the
    // size it arrived with then counts as its own.
    if (placement.naturalSize.isEmpty())
        placement.naturalSize = pluginEditor->getLocalBounds();

    placement.fitPending = true;
    setToolbarVisible (false);
    onEditor ("addAndMakeVisible", [this] { addAndMakeVisible (*pluginEditor); });
    // True also reports events from the editor's nested components, which mouseDown needs to see a
    // press anywhere inside it.
    pluginEditor->addMouseListener (this, true);
    positionDockedEditor();
    registerEditorWindow (*this);
    syncNativeEditor();
}

void HostedPluginEditor::registerEditorWindow (juce::Component& shownIn)
{
    // Releases the earlier handle first, so at most one window is registered for this view at a
    // time.
    unregisterNativeEditorWindow();

    // The view's own window, or its top-level parent's; none while it is on no screen.
    if (auto* peer = shownIn.getPeer())
    {
        nativeWindow.registeredWindow = peer->getNativeHandle();
        platform::registerNativeEditorWindow (nativeWindow.registeredWindow);
    }
}

void HostedPluginEditor::unregisterNativeEditorWindow()
{
    if (nativeWindow.registeredWindow == nullptr)
        return;

    platform::HostedEditorWindows::shared().releaseWindow (nativeWindow.registeredWindow);
    nativeWindow.registeredWindow = nullptr;
}

void HostedPluginEditor::clearPluginEditor()
{
    // The order matters: the float window goes and the window registration ends while the editor
    // still exists, and the editor is dropped before the browser is shown, because resized lays
    // out the browser only when pluginEditor is null.
    closeFloatWindow();
    unregisterNativeEditorWindow();

    dropPluginEditor();
    pluginName.clear();
    placement.draggingEditor = placement.draggingGrip = false;
    hiddenByOwner = false;
    setToolbarVisible (placeholderKind == 0);
    refreshBrowserAfterRelease (*this);
    repaint();
}

bool HostedPluginEditor::editorFaulted() const
{
    // False for no editor and for a component that is not a plug-in editor, since the cast gives
    // null in both cases.
    const auto* hosted = dynamic_cast<const juce::AudioProcessorEditor*> (pluginEditor.get());
    return hosted != nullptr && pluginguard::hasFaulted (&hosted->processor);
}

void HostedPluginEditor::dropPluginEditor()
{
    if (pluginEditor == nullptr)
        return;

    // A faulted plug-in's editor may have faulted inside one of its own listener calls: its listener list is
    // left as it is, and the guard takes it off this view without deleting it.
    pluginEditor->removeMouseListener (this);

    if (! editorFaulted())
        pluginEditor->removeComponentListener (this);

    detachNativeEditor();
    onEditor ("removeChildComponent", [this] { removeChildComponent (pluginEditor.get()); });
    // release() leaves pluginEditor null and hands the editor to the guard, which alone decides
    // whether it is deleted.
    pluginguard::deleteEditor (pluginEditor.release());
}

void HostedPluginEditor::hidePluginEditor()
{
    if (pluginEditor == nullptr)
        return;

    onEditor ("setVisible", [this] { pluginEditor->setVisible (false); });
    hiddenByOwner = true;
}

void HostedPluginEditor::showPluginEditor()
{
    if (pluginEditor == nullptr || ! hiddenByOwner)
        return;

    hiddenByOwner = false;
    // In native window mode the editor is made visible only if this view is on screen itself;
    // otherwise it is shown at once.
    onEditor ("setVisible", [this] { pluginEditor->setVisible (! nativeWindow.nativeWindowMode || isShowing()); });
}

void HostedPluginEditor::setReservedSpace (int bottom, int right)
{
    if (bottom == placement.reservedBottom && right == placement.reservedRight)
        return;

    placement.reservedBottom = bottom;
    placement.reservedRight = right;
    positionDockedEditor();
}

//==============================================================================
juce::Rectangle<int> HostedPluginEditor::getEditorArea()
{
    if (pluginEditor == nullptr)
        return getLocalBounds();

    // The free area is never taken as less than 100 each way, even if the side panels cover the
    // whole view.
    const int freeW = juce::jmax (100, getWidth() - placement.reservedRight);
    const int freeH = juce::jmax (100, getHeight() - placement.reservedBottom);
    const int c = pluginEditor->getWidth() > 0 ? pluginEditor->getWidth() : freeW;
    const int d = pluginEditor->getHeight() > 0 ? pluginEditor->getHeight() : freeH;
    const std::array<int, 4> now { freeW, freeH, c, d };

    const auto centre = [&]
    {
        placement.centred = true;
        placement.lastCentring = now;
        // The card adds 5 at each side and below and 32 above, hence 10 and 37. In an 800 by 600
        // view a 500 by 400 editor gets x = 290 / 2 = 145 and y = 163 / 2 = 81, so it is placed at
        // 150, 113.
        placement.editorOffset.x = juce::jmax (0, (freeW - c - 10) / 2);
        const int y = (freeH - d - 37) / 2;
        placement.editorOffset.y = y < 7 ? 6 : y;
    };

    if (! placement.centred)
    {
        centre();
    }
    else
    {
        // While a mouse button is held, the card itself is not being dragged and the editor's size
        // is unchanged, only the free area can differ, as when a window edge is dragged. The
        // offset is then left alone, so the editor does not shift under the drag.
        const bool onlyFreeAreaMoving = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
                                        && ! placement.draggingEditor && placement.lastCentring[2] == c
                                        && placement.lastCentring[3] == d;

        if (! onlyFreeAreaMoving)
        {
            // Centres again after a change of free area or editor size, unless the user has
            // dragged the card; a dragged card keeps its offset within the limits.
            if (! placement.userMovedEditor && now != placement.lastCentring)
                centre();

            clampEditorOffset();
        }
    }

    return { placement.editorOffset.x + 5, placement.editorOffset.y + 32,
             pluginEditor->getWidth() > 0 ? pluginEditor->getWidth() : getWidth(),
             pluginEditor->getHeight() > 0 ? pluginEditor->getHeight() : getHeight() };
}

void HostedPluginEditor::clampEditorOffset()
{
    if (pluginEditor == nullptr)
        return;

    const int ew = pluginEditor->getWidth() > 0 ? pluginEditor->getWidth() : getWidth();
    const int eh = pluginEditor->getHeight() > 0 ? pluginEditor->getHeight() : getHeight();
    const int freeW = juce::jmax (100, getWidth() - placement.reservedRight);
    const int freeH = juce::jmax (100, getHeight() - placement.reservedBottom);
    // One end of the range for the x offset. 800 free and an editor 500 wide give 0 to 290. An
    // editor 1000 wide gives -210, so the limits swap and the card can be dragged left far enough
    // to reach its right edge. jlimit needs the lower limit first, hence the two cases.
    const int m = freeW - ew - 10;

    placement.editorOffset.x =
        ew + 10 < freeW ? juce::jlimit (0, m, placement.editorOffset.x) : juce::jlimit (m, 0, placement.editorOffset.x);
    // An editor that is too tall is pinned to the top, unlike one that is too wide, which can be
    // dragged.
    placement.editorOffset.y = freeH - eh - 37 >= 0 ? juce::jlimit (0, freeH - eh - 37, placement.editorOffset.y) : 0;
}

void HostedPluginEditor::positionDockedEditor()
{
    if (pluginEditor == nullptr || floating.detached)
        return;

    if (nativeWindow.nativeWindowMode)
        return positionNativeEditor();

    const auto area = getEditorArea();

    if (pluginEditor->getPosition() != area.getPosition())
        onEditor ("setTopLeftPosition", [&] { pluginEditor->setTopLeftPosition (area.getPosition()); });

    repaint();
}

void HostedPluginEditor::resized()
{
    if (pluginEditor != nullptr)
    {
        positionDockedEditor();
        return;
    }

    const float width = (float) getWidth();
    const float w = juce::jmin (1040.0f, width - 32.0f), x = (width - w) / 2.0f;
    const float usable = (float) getHeight() - 16.0f, panel = juce::jmin (820.0f, usable);
    // Two fifths of the spare height go above the panel and three below. A view 1000 high gives
    // 984 usable and 820 for the panel; the spare 164 puts the top at 65.6 + 8 = 73.6.
    const float top = juce::jmax (0.0f, (usable - panel) * 2.0f / 5.0f) + 8.0f;
    const float buttonRow = top + 54.0f, strip = buttonRow + 36.0f, columnsTop = strip + 88.0f, bottom = top + panel;
    const float gap = 10.0f, b = 26.0f, bw = 82.0f;

    const auto place = [] (juce::Component& c, float cx, float cy, float cw, float ch)
    { c.setBounds (juce::Rectangle<float> (cx, cy, cw, ch).toNearestInt()); };

    place (browser.quickScanButton, x, buttonRow, bw, b);
    place (browser.deepScanButton, x + 86.0f, buttonRow, bw, b);
    place (browser.helpButton, x + 172.0f, buttonRow, b, b);
    place (browser.browseButton, x + (w - 134.0f), buttonRow, 100.0f, b);
    place (browser.scanSettingsButton, x + w - 30.0f, buttonRow, 30.0f, b);

    const float searchLeft = x + 172.0f + b + gap, searchRight = x + (w - 134.0f) - gap;
    place (browser.searchBox, searchLeft, buttonRow, juce::jmax (90.0f, searchRight - searchLeft), b);
    // Centres the text by hand: a font 12 high in the 26 high box gets a top indent of 14 / 2 = 7.
    // The left indent set in the constructor is kept.
    browser.searchBox.setIndents (browser.searchBox.getLeftIndent(),
                                  juce::jmax (0, (int) (b - std::ceil (browser.searchBox.getFont().getHeight())) / 2));

    // The engine strip takes the 76 units below the button row
    place (browser.engineStrip, x, strip, w, 76.0f);
    // The upper columns take 55 percent of the height, gap included. With 500 left, upper is 275:
    // the upper pair is 265 high, then comes a gap of 10, and the lower pair gets 225.
    const float c = (w - gap) / 2.0f, depth = bottom - columnsTop, upper = std::floor (0.55f * depth);
    place (browser.mpeColumn, x, columnsTop, c, upper - gap);
    place (browser.basicColumn, x + c + gap, columnsTop, c, upper - gap);
    place (browser.unknownColumn, x, columnsTop + upper, c, depth - upper);
    place (browser.notCompatibleColumn, x + c + gap, columnsTop + upper, c, depth - upper);
}

//==============================================================================
juce::Rectangle<float> HostedPluginEditor::getTitleItemBounds (TitleItem item) const noexcept
{
    return item == TitleItem::none ? juce::Rectangle<float>() : titleBar[item];
}

// Tests the items in enumeration order and the first hit wins. The loop ends at loomwork, so an
// item added after it would not be found.
HostedPluginEditor::TitleItem HostedPluginEditor::titleItemAt (juce::Point<float> p) const
{
    for (int i = 0; i <= (int) TitleItem::loomwork; ++i)
        if (titleBar[(TitleItem) i].contains (p))
            return (TitleItem) i;

    return TitleItem::none;
}

juce::Rectangle<int> HostedPluginEditor::toScreen (juce::Rectangle<float> r) const
{
    return localAreaToGlobal (r.toNearestInt());
}

void HostedPluginEditor::repaintCard() { repaint (titleBar.cardBounds.expanded (6.0f).getSmallestIntegerContainer()); }

void HostedPluginEditor::mouseMove (const juce::MouseEvent& e)
{
    // Events also arrive from inside the plug-in's editor, with positions relative to the
    // component hit, so they are converted to this view first.
    const auto p = e.getEventRelativeTo (this).position;

    if (floating.detached)
    {
        const bool r = titleBar.redockBounds.expanded (2.0f).contains (p),
                   s = titleBar.showSynthBounds.expanded (2.0f).contains (p),
                   pin = titleBar.pinBounds.expanded (2.0f).contains (p);
        setMouseCursor (r || s || pin ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

        if (r != titleBar.hoverRedock || s != titleBar.hoverShowSynth || pin != titleBar.hoverPin)
        {
            titleBar.hoverRedock = r;
            titleBar.hoverShowSynth = s;
            titleBar.hoverPin = pin;
            repaint();
        }

        return;
    }

    if (pluginEditor == nullptr)
        return;

    const auto item = titleItemAt (p);
    const bool detachHover = titleBar.detachIconBounds.contains (p), closeHover = titleBar.closeIconBounds.contains (p);

    setMouseCursor (item == TitleItem::grip ? juce::MouseCursor::BottomRightCornerResizeCursor
                    : item != TitleItem::none || detachHover || closeHover ? juce::MouseCursor::PointingHandCursor
                                                                           : juce::MouseCursor::NormalCursor);

    if (item != titleBar.hoverItem || detachHover != titleBar.hoverDetachIcon || closeHover != titleBar.hoverCloseIcon)
    {
        titleBar.hoverItem = item;
        titleBar.hoverDetachIcon = detachHover;
        titleBar.hoverCloseIcon = closeHover;
        repaintCard();
    }
}

void HostedPluginEditor::mouseExit (const juce::MouseEvent&)
{
    if (titleBar.hoverItem == TitleItem::none && ! titleBar.hoverDetachIcon && ! titleBar.hoverCloseIcon
        && ! titleBar.hoverRedock && ! titleBar.hoverShowSynth && ! titleBar.hoverPin)
        return;

    titleBar.hoverItem = TitleItem::none;
    titleBar.hoverDetachIcon = titleBar.hoverCloseIcon = titleBar.hoverRedock = titleBar.hoverShowSynth =
        titleBar.hoverPin = false;
    repaint();
}

void HostedPluginEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;

    if (pluginEditor != nullptr && e.eventComponent != this)
    {
        // A press inside the plug-in's own editor: bring it forward, nothing else
        raiseDockedEditor();
        return;
    }

    if (floating.detached)
    {
        if (titleBar.redockBounds.contains (p))
        {
            setEditorDetached (false);
        }
        else if (titleBar.showSynthBounds.contains (p))
        {
            if (floating.floatWindow != nullptr)
                floating.floatWindow->toFront (false);
        }
        else if (titleBar.pinBounds.contains (p))
        {
            DetachedSynthWindow::togglePinned (floating.floatWindow.get());
            repaint();
        }

        return;
    }

    if (pluginEditor == nullptr)
        return;

    const auto call = [] (const std::function<void()>& f)
    {
        if (f)
            f();
    };
    // Passes the item's rectangle in screen coordinates, so the owner can place a menu or panel
    // beside it.
    const auto callWithBounds = [this] (const std::function<void (juce::Rectangle<int>)>& f, TitleItem item)
    {
        if (f)
            f (toScreen (titleBar[item]));
    };

    if (titleBar.detachIconBounds.contains (p))
        return setEditorDetached (true);

    if (titleBar.closeIconBounds.contains (p))
        return call (callbacks.onCloseSynth);

    // Each case but none returns; none goes on to the test for dragging the card below.
    switch (titleItemAt (p))
    {
        case TitleItem::badge:
            return call (callbacks.onShowSynthGuide);
        case TitleItem::checkMpe:
            return call (callbacks.onCheckMpe);
        case TitleItem::recipes:
            return callWithBounds (callbacks.onRecipes, TitleItem::recipes);
        case TitleItem::macros:
            return callWithBounds (callbacks.onMacros, TitleItem::macros);
        case TitleItem::extensions:
            return callWithBounds (callbacks.onExtensions, TitleItem::extensions);
        case TitleItem::loomwork:
            return call (callbacks.onLoomwork);
        case TitleItem::spaceLock:
        {
            auto& settings = getAppSettings();
            // The setting is changed before the callback runs, so the owner can read the new value
            // there.
            settings.setBool ("synthSpaceLock", ! settings.getBool ("synthSpaceLock"));
            call (callbacks.onSpaceLockChanged);
            repaintCard();
            return;
        }
        case TitleItem::resetSize:
        case TitleItem::fitWindow:
            return call (callbacks.onFitWindow);
        case TitleItem::floatPill:
            return setEditorDetached (true);
        case TitleItem::grip:
            // Without a drag callback no grip drag starts, and then neither the start nor the end
            // callback is called.
            if (callbacks.onResizeGripDrag)
            {
                placement.draggingGrip = true;
                // Screen coordinates, because the view itself may move or change size while the
                // grip is dragged.
                placement.gripPressOnScreen = e.getScreenPosition();
                call (callbacks.onResizeGripStart);
            }
            return;
        case TitleItem::none:
            break;
    }

    if (titleBar.cardBounds.contains (p))
    {
        raiseDockedEditor();
        placement.draggingEditor = true;
        // The distance from the card's offset to the press. A press at 200, 100 with offset 145,
        // 81 gives 55, 19; a drag to 220, 110 then gives the offset 165, 91, so the card stays
        // under the pointer.
        placement.dragAnchor = p.toInt() - placement.editorOffset;
    }
}

void HostedPluginEditor::raiseDockedEditor()
{
    onEditor ("toFront",
              [this]
              {
                  pluginEditor->toFront (false);

                  // The plug-in's own window inside ours (an embedded editor) comes above its neighbours too
                  if (! floating.detached && ! nativeWindow.nativeWindowMode)
                      platform::raiseNativeChildWindow (*pluginEditor);
              });
}

void HostedPluginEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (placement.draggingGrip)
    {
        const auto offset = e.getScreenPosition() - placement.gripPressOnScreen;

        if (callbacks.onResizeGripDrag)
            callbacks.onResizeGripDrag (offset.x, offset.y);
    }
    else if (placement.draggingEditor && pluginEditor != nullptr)
    {
        // While this is set, getEditorArea no longer centres the card again when sizes change.
        placement.userMovedEditor = true;
        placement.editorOffset = e.getEventRelativeTo (this).position.toInt() - placement.dragAnchor;
        clampEditorOffset();
        positionDockedEditor();
        repaint();
    }
}

void HostedPluginEditor::mouseUp (const juce::MouseEvent&)
{
    // Kept in a local because both flags are cleared before the callback runs, so code called from
    // it already sees the drag as finished.
    const bool wasGrip = placement.draggingGrip;
    placement.draggingGrip = placement.draggingEditor = false;

    if (wasGrip)
    {
        if (callbacks.onResizeGripEnd)
            callbacks.onResizeGripEnd();

        repaintCard();
    }
}

juce::String HostedPluginEditor::getTooltip()
{
    // Depends on the item last hovered in mouseMove. The items without a text are listed instead
    // of caught by a default, so a compiler can warn when a new item is not handled.
    switch (titleBar.hoverItem)
    {
        case TitleItem::recipes:
            return titleBar.recordingRecipe
                       ? "Recording a recipe: make your changes in the synth, then Save Recording here"
                       : "Recipes: add a saved change (e.g. Expr X to every oscillator's pan) to this "
                         "patch, or record your own";
        case TitleItem::macros:
            return "Macros: knobs that each move several of this synth's settings - your DAW can automate them "
                   "(Macro: ...)";
        case TitleItem::extensions:
            return "Extensions made for the synth";
        case TitleItem::loomwork:
            return "Loomwork: this synth as linked copies - one note each, so every note gets its own expression. Its "
                   "sound and your settings carry over";
        case TitleItem::grip:
            return "Drag to resize the window";
        case TitleItem::floatPill:
            return "The synth is bigger than this panel: open it in its own window";
        case TitleItem::fitWindow:
            return "The synth is bigger than this panel: make Velmora's window fit it";
        case TitleItem::none:
        case TitleItem::badge:
        case TitleItem::checkMpe:
        case TitleItem::spaceLock:
        case TitleItem::resetSize:
            break;
    }

    return {};
}

void HostedPluginEditor::WindowSteps::wireFloatToolbar (HostedPluginEditor& view)
{
    // Re-docking deletes the host and its window; the host touches nothing after the call
    view.floating.contentHost->onRedock = [&view] { view.setEditorDetached (false); };
    view.floating.contentHost->onTogglePin = [&view]
    {
        DetachedSynthWindow::togglePinned (view.floating.floatWindow.get());
        view.repaint();
    };
    view.floating.contentHost->onSpaceLockChanged = [&view]
    {
        if (view.callbacks.onSpaceLockChanged)
            view.callbacks.onSpaceLockChanged();

        view.repaintCard();
    };

    // The host's recipe callback is set only if the owner has one at this moment; it is tested
    // again at the click, as the owner may have cleared it since.
    if (view.callbacks.onRecipes)
        view.floating.contentHost->onRecipes = [&view] (juce::Rectangle<int> screenBounds)
        {
            if (view.callbacks.onRecipes)
                view.callbacks.onRecipes (screenBounds);
        };
}

} // namespace velmora::ui

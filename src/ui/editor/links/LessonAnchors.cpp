/*
 * Tells the lesson overlay where its targets lie in the editor window, whether a step is done and
 * when to step aside. Lookups go from a step's key to a component, and areaOf turns that
 * component's rectangle into editor coordinates, or into an empty one if it does not show. The one
 * piece of state is a flag set when MIDI Settings closes during the bend-range step and cleared
 * when the roll's callback reads it. That callback is installed for exactly the lifetime of the
 * object.
 */
#include "ui/editor/links/LessonAnchors.h"

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/OutputModePill.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/HouseModal.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/midi/RoutingDialog.h"
#include "ui/playlist/PlaylistView.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollLessonHooks.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The lesson step whose target is the MIDI Settings dialog's bend rows. */
constexpr const char* lessonBendRangeStep = "bendrange";
} // namespace

LessonAnchors::LessonAnchors (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
{
    // The lambda holds a raw pointer to this object, so the roll must not call it after
    // destruction; the destructor clears it for that reason.
    editor.getPianoRoll().getCommands().getLessonHooks().bendRangeDone = [this] { return takeBendRangeDone(); };
}

LessonAnchors::~LessonAnchors() { editor.getPianoRoll().getCommands().getLessonHooks().bendRangeDone = nullptr; }

//==============================================================================
juce::Rectangle<int> LessonAnchors::placeClipArea (int playlistWidth, int listWidth) noexcept
{
    // For a playlist 500 wide and a list of 150, min (310, 220) gives 220, so the area is (174,
    // 26, 220, 40). At a playlist width of 200 only 10 is left, and the result is empty rather
    // than a sliver.
    const int width = juce::jmin (playlistWidth - listWidth - 40, 220);
    return width > 20 ? juce::Rectangle<int> (listWidth + 24, 26, width, 40) : juce::Rectangle<int>();
}

juce::Rectangle<int> LessonAnchors::placeClipSourceArea (int listWidth, int scroll, bool hasRow) noexcept
{
    // The row moves up with the scroll: at a scroll of 10 it starts at y = 16, and beyond 26 its
    // top is negative, above the view's edge.
    return hasRow ? juce::Rectangle<int> (0, 26 - scroll, listWidth - 1, 24) : juce::Rectangle<int>();
}

juce::Rectangle<int> LessonAnchors::areaOf (const juce::Component& component, juce::Rectangle<float> local) const
{
    // The local rectangle is checked as well as the component, so an empty result from the place
    // functions stays empty and does not turn into a point at a converted position.
    if (! component.isShowing() || component.getWidth() <= 0 || component.getHeight() <= 0 || local.getWidth() <= 0.0f
        || local.getHeight() <= 0.0f)
        return {};

    return editor.getLocalArea (&component, local).toNearestInt();
}

juce::Rectangle<int> LessonAnchors::areaOf (const juce::Component& component) const
{
    return areaOf (component, component.getLocalBounds().toFloat());
}

// With source true this gives the pattern row to drag from, otherwise the spot on the tracks to
// drop on.
juce::Rectangle<int> LessonAnchors::playlistArea (bool source) const
{
    auto& view = editor.getPlaylistPage().playlistView;

    // Only the docked playlist: in its own window it is out of the overlay's reach
    if (view.isInPopOutWindow() || view.getTopLevelComponent() != editor.getTopLevelComponent())
        return {};

    // Read from the viewport on each call, so the target follows the list when its width changes.
    const int listWidth = view.getViewport().getListWidth();

    if (! source)
        return areaOf (view, placeClipArea (view.getWidth(), listWidth).toFloat());

    // The first row of the patterns list, while there is a track to place it on and a pattern to place
    const auto* arrangement = view.getSource();
    // A row counts only if the drag can be finished: there must be a pattern to take and a track
    // to put it on.
    const bool hasRow = arrangement != nullptr && arrangement->getNumTracks() > 0 && arrangement->getNumPatterns() > 0;
    const int scroll = juce::roundToInt (view.getPatternList().getListScroll());
    return areaOf (view, placeClipSourceArea (listWidth, scroll, hasRow).toFloat());
}

juce::Rectangle<int> LessonAnchors::instrumentArea() const
{
    // The set-up card would cover the tile, so no target is given while it is open.
    if (isSoundSetupCardOpen())
        return {};

    const auto& strip = editor.getSoundPage().hostedPluginEditor.getBrowser().engineStrip;
    return areaOf (strip, strip.getTileBounds (0));
}

// Returns the dialog only while it is really on screen; one that exists but is hidden counts as
// absent. Callers must handle null.
RoutingDialog* LessonAnchors::showingMidiSettings() const
{
    auto* dialog = editor.getDialogs().routingDialog.get();
    return dialog != nullptr && dialog->isShowing() ? dialog : nullptr;
}

bool LessonAnchors::isSoundSetupCardOpen() const
{
    const auto* card = editor.getDialogs().soundSetupCard.get();
    return card != nullptr && card->isVisible();
}

// Covers the cards kept in the editor's dialog slots, the startup overlay and any visible
// HouseModal among the editor's direct children.
bool LessonAnchors::isCardOverWindow() const
{
    auto& dialogs = editor.getDialogs();

    // The casts give the differently typed pointers one common type, so they fit in a single list.
    // A slot may be empty, hence the null test before isVisible.
    for (const auto* card :
         { (const juce::Component*) dialogs.guideCard.get(), (const juce::Component*) dialogs.mpeGuideCard.get(),
           (const juce::Component*) dialogs.mpeCheckDialog.get(), (const juce::Component*) dialogs.inWindowAlert.get(),
           (const juce::Component*) editor.getRecipes().getSaveDialog() })
        if (card != nullptr && card->isVisible())
            return true;

    if (editor.isStartupOverlayShowing())
        return true;

    // The full-window cards of the renders and the scan (HouseModal) live in slots of their own parts
    for (const auto* child : editor.getChildren())
        if (dynamic_cast<const HouseModal*> (child) != nullptr && child->isVisible())
            return true;

    return false;
}

//==============================================================================
juce::Rectangle<int> LessonAnchors::lessonAnchorArea (const juce::String& key) const
{
    auto& header = editor.getHeader();

    // Both steps point at the same button, since it switches to the Sound page and back;
    // isLessonConditionMet tells them apart.
    if (key == "sound" || key == "back")
        return areaOf (header.synthTabButton);

    // The pill is reached through a pointer that can be null, in which case the step has no
    // target.
    if (key == "mpe")
        return editor.getOutputModePill() != nullptr ? areaOf (*editor.getOutputModePill()) : juce::Rectangle<int>();

    // The ".to" key selects the pattern list row, the plain key the area on the tracks.
    if (key == "placeclip" || key == "placeclip.to")
        return playlistArea (key == "placeclip.to");

    if (key == "playlist" || key == "closelist")
        return areaOf (header.playlistNavButton);

    if (key == lessonBendRangeStep)
        return bendRangeDialogArea();

    if (key == "instrument")
        return instrumentArea();

    return {};
}

bool LessonAnchors::isLessonConditionMet (const juce::String& key) const
{
    using Page = VelmoraAudioProcessorEditor::Page;

    // One comparison serves a pair of opposite steps: "sound" expects the Sound page, and "back"
    // expects the piano roll.
    if (key == "sound" || key == "back")
        return editor.getCurrentPage() == (key == "sound" ? Page::sound : Page::pianoRoll);

    // For "closelist" the right side is false, so a closed playlist gives false == false, which is
    // true: the step is done.
    if (key == "playlist" || key == "closelist")
        return editor.getPanelWindows().isPlaylistOpen() == (key == "playlist");

    if (key == "trigger")
        return editor.getSide().getSettings().triggerEnabled.load();

    return false;
}

bool LessonAnchors::isBendRangeDialogNeeded (const juce::String& key) const
{
    // Once the dialog shows this turns false, and bendRangeDialogArea has a rectangle to give
    // instead.
    return key == lessonBendRangeStep && showingMidiSettings() == nullptr;
}

bool LessonAnchors::isHostedEditorShowing() const
{
    return editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound
           && editor.getSoundPage().hostedPluginEditor.hasPluginEditor();
}

bool LessonAnchors::shouldLessonStandAside() const
{
    // These cover the lesson's targets whatever the step is, so they are tested before the dialog,
    // which depends on the step.
    if (isSoundSetupCardOpen() || editor.getLoomworkPage().isShowing() || isCardOverWindow())
        return true;

    // MIDI Settings is the target of its own step; for every other step (or none) it is in the way
    if (showingMidiSettings() != nullptr)
        return editor.getPianoRoll().getServices().getCurrentTutorialStepId() != lessonBendRangeStep;

    return false;
}

juce::Rectangle<int> LessonAnchors::bendRangeDialogArea() const
{
    auto* dialog = showingMidiSettings();
    return dialog != nullptr ? areaOf (*dialog, dialog->getBendRangeArea()) : juce::Rectangle<int>();
}

//==============================================================================
void LessonAnchors::midiSettingsClosed()
{
    // The step is checked at the moment of closing, so closing the dialog during another step
    // leaves no mark that would later finish this one.
    if (editor.getPianoRoll().getServices().getCurrentTutorialStepId() == lessonBendRangeStep)
        bendRangeClosed = true;
}

// Reads and clears in one go: after a single close the first call returns true and the next
// returns false, so one close cannot complete the step twice.
bool LessonAnchors::takeBendRangeDone() { return std::exchange (bendRangeClosed, false); }

} // namespace velmora::ui

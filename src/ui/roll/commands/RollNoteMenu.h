#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollClipboard;
class RollExpressionPanel;
class RollFollow;
class RollFreeTransform;
class RollHitTest;
class RollInstalledExtensions;
class RollLinkedNotes;
class RollNoteDesign;
class RollNoteLayer;
class RollNoteSolo;
class RollPitchLfoBinding;
class RollPitchLfoMenu;
class RollSaveStampCard;
class RollSetPitchPanel;
class RollToolLaunchers;
class RollTriggers;
class RollTuningCommands;

/** What the note menu captured when it was built; handed unchanged to its result handler. */
struct NoteMenuContext
{
    int clickedNoteId = -1;
    int underneathNoteId = -1; ///< a hidden duplicate under the pointer; -1 when none
    int lfoSpanStart = -1, lfoSpanEnd = -1; ///< pitch-point span a new pitch LFO would cover
    bool needsCurve = false; ///< the clicked note has fewer than two pitch points
    int lfoIndex = -1; ///< the clicked note's pitch LFO under the pointer
    int segmentStart = -1, segmentEnd = -1; ///< the curve segment under the pointer
    double beatAtPointer = 0.0;
    int noteNumberAtPointer = 0;
};

/** Everything the note menu's labels and states depend on, gathered from the roll before building. */
struct NoteMenuFacts
{
    int count = 1; ///< selected notes, at least 1
    int selectedPointCount = 0;
    bool underneathOffered = false;
    bool duplicatesExist = false;
    bool clipboardHasNotes = false;
    bool timeSelectionActive = false;
    bool hasJustRatio = false;
    int pitchDivisions = 12;
    bool pitchCopied = false;
    bool anyPitchPoints = false;
    int lfoIndex = -1;
    int lfoSpanStart = -1;
    bool hasChop = false;
    bool freeTransformShortcut = false;
    float opacity = 1.0f;
    bool anySelectedGhost = false;
    int soloTargets = 1;
    bool allTargetsSoloed = false;
    int channel = 0;
    bool followsClickedNote = false;
    juce::String holdName; ///< the clicked note's name when it is in the store, else empty

    // Key texts of the commands the labels name (gathered from the key map; these are its defaults)
    juce::String simplifyShortcut = "Ctrl+Q"; ///< simplifyShortcutText
    juce::String quickJoinKey = "J", chopKey = "K", unisonKey = "U", alignNoteOnShortcut = "N",
                 quantizeShortcut = "Shift+Q", adjustTimingShortcut = "Ctrl+Shift+T",
                 freeTransformShortcutText = "Ctrl+T";
};

/** The note menu's items for these facts, in menu order. */
RollMenu buildNoteMenu (const NoteMenuFacts& facts);

/**
    The menu of a note (a right click on it) and the menu of the selection: gathers what their labels depend on,
    shows them over the canvas and carries out the item chosen, each edit one undo step and one publish. A note
    deleted while the menu was open is not acted on.

    Edits the context's document through the note commands; the tool items open the tool launchers' windows, the
    key items make the trigger cues and the installed extensions add and run their entries. The parts must outlive
    it. Message thread only.
*/
class RollNoteMenu
{
public:
    /** The parts the menus reach besides the clipboard, the linked notes, the tool launchers, the triggers and the
        extensions: the component they open over (a choice is acted on only while it exists), the expression panel
        whose tab the lane items name, the follow, the note layer's hidden duplicates and the hit test that finds
        one under the pointer, the pitch LFO window and its menu, the Set Pitch panel, the Save as Stamp card,
        solo, the tuning commands, the note design and Free Transform.
    */
    struct Parts
    {
        juce::Component& menuTarget;
        const RollExpressionPanel& exprPanel;
        RollFollow& follow;
        RollNoteLayer& noteLayer;
        const RollHitTest& hitTest;
        RollPitchLfoBinding& pitchLfo;
        RollPitchLfoMenu& pitchLfoMenu;
        RollSetPitchPanel& setPitchPanel;
        RollSaveStampCard& saveStampCard;
        RollNoteSolo& noteSolo;
        RollTuningCommands& tuningCommands;
        RollNoteDesign& noteDesign;
        RollFreeTransform& freeTransform;
    };

    /** What the owner does for the menus: "Tune From..." opens the just-ratio window on the notes (the tuning
        panels are made on first use, with the tunings folder of that time).
    */
    struct Links
    {
        std::function<void (const std::set<int>&)> showJiRatioDialog;
    };

    RollNoteMenu (const RollContext& context, RollClipboard& clipboardPart, RollLinkedNotes& linkedNotesPart,
                  RollToolLaunchers& toolLaunchersPart, RollTriggers& triggersPart,
                  RollInstalledExtensions& extensionsPart, const Parts& menuParts, Links ownerLinks) noexcept
        : ctx (context)
        , clipboard (clipboardPart)
        , linkedNotes (linkedNotesPart)
        , toolLaunchers (toolLaunchersPart)
        , triggers (triggersPart)
        , extensions (extensionsPart)
        , parts (menuParts)
        , links (std::move (ownerLinks))
    {
    }

    /** Captures the menu context and the facts for a menu asked for at a point of the roll. */
    void gatherNoteMenu (int noteId, juce::Point<float> position, NoteMenuContext& context, NoteMenuFacts& facts) const;

    /** Shows the menu of a note at a canvas position (nothing for noteId < 0). */
    void showNoteContextMenu (int noteId, juce::Point<float> position);

    /** Carries out an item of the note menu for the context it was built with (0 or an unknown id: nothing). */
    void handleNoteMenuResult (int result, const NoteMenuContext& context);

    /** Shows the menu of the selection at a canvas position, and carries out its item (thisNoteId: the note it was
        opened on, -1 for none).
    */
    void showSelectionMenu (int thisNoteId, juce::Point<float> position);
    void handleSelectionMenuResult (int result, int thisNoteId);

    /** The clipboard the menus copy to and paste from, and the linked notes their link items edit. */
    RollClipboard& getClipboard() noexcept { return clipboard; }
    RollLinkedNotes& getLinkedNotes() noexcept { return linkedNotes; }

private:
    const RollContext& ctx;
    RollClipboard& clipboard;
    RollLinkedNotes& linkedNotes;
    RollToolLaunchers& toolLaunchers;
    RollTriggers& triggers;
    RollInstalledExtensions& extensions;
    const Parts parts;
    const Links links;
};

} // namespace velmora::ui

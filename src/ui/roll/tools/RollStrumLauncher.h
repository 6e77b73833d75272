#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/StrumEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <set>
#include <vector>

namespace velmora::model
{
class NoteSequence;
}

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Strums the store's notes of the selected ids (strumMoves over the given copies, usually the roll's working copy)
    in one edit: one publish, no undo step, nothing at all when no timing changes; each note's curves keep their
    beats. A missing id is skipped. True when a note changed.
*/
bool strumNotes (NoteSequence& store, const std::vector<NoteData>& notes, const std::set<int>& selectedIds,
                 const StrumOptions& options);

struct RollContext;
struct RollToolWindows;
class RollToolLaunchers;
class StrumDialog;

/**
    The roll's side of the Strum tool: the Strum window on the selected notes with a live preview, and the quick
    strum that repeats the last Apply's settings.

    The window previews by id: the selected notes stay in the store and each preview step writes the kept launch
    copies back and strums them again, in one publish. Apply keeps the last result as one undo step that holds the
    notes as they were at launch (none when the strum changed nothing); Cancel, a relaunch, a store switch and
    the roll's teardown write the kept copies back and add none. The amount, direction and end mode of the last
    Apply are the roll's strum tool options (RollToolState::strum); the shape and the seed live here.
*/
class RollStrumLauncher
{
public:
    RollStrumLauncher (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                       RollToolLaunchers& owner);
    ~RollStrumLauncher();

    /** Opens the Strum window on the selected notes of the working copy (a run still open is cancelled first). */
    void showStrumDialog();

    /** Strums the selection at once with the last applied settings: one undo step when a note moved, none
        otherwise; the Random direction draws a new seed each time.
    */
    void quickStrum();

    /** The Strum key and the quick action's click: the window before any Apply, the quick strum after. */
    void runStrumCommand();

    /** The Strum window while it is open and visible (its history takes the undo keys), else null. */
    StrumDialog* getShowingWindow() const noexcept;

    /** Writes the kept notes back and closes the window (nothing when it is closed). */
    void cancelStrum();

    /** The open window's run: a preview of its current settings (also run by the window's callback). */
    void previewStrum();

    bool hasLastStrum() const noexcept { return hasLastStrumSettings; }
    std::uint32_t getLastStrumSeed() const noexcept { return lastStrumSeed; }
    const CurvePointList& getLastStrumShape() const noexcept { return lastStrumShape; }

    /** The notes of the open run as they were at launch, in working-copy order. */
    const std::vector<NoteData>& getStrumSources() const noexcept { return strumSources; }

private:
    void applyStrum();
    void writeSourcesBack();
    void closeStrumWindow();
    void refresh();

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollToolLaunchers& launchers;

    std::vector<NoteData> strumSources;
    bool hasLastStrumSettings = false;
    CurvePointList lastStrumShape;
    std::uint32_t lastStrumSeed = 42;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollStrumLauncher)
    JUCE_DECLARE_NON_COPYABLE (RollStrumLauncher)
};

} // namespace velmora::ui

/*
 * Builds the Scale Highlight window and moves its values between the window and the roll's key,
 * scale and switches. Launching fills a new window and hooks its callbacks; from then on a change
 * runs applyLive, Done runs commitAndClose and the highlight switch runs resizeFor. These three
 * find the window again through the shared slot in toolWindows and return when it is empty. A
 * guessed key stays in the window's fields until the user picks a key or turns the highlight on.
 */
#include "ui/roll/view/RollScaleHighlight.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/ScaleType.h"
#include "model/tuning/ScaleTypeKeys.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tuning/ScaleHighlightDialog.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScaleHighlight::RollScaleHighlight (const RollContext& context, RollKeyScale& scale, RollToolWindows& windows,
                                        juce::Component& canvasComponent, RollTuningCommands& tuningCommands,
                                        RollHeaderChrome& headerChrome, const RollTuningSnap& tuningSnap,
                                        RollQuickStartCard& quickStartCard) noexcept
    : ctx (context)
    , keyScale (scale)
    , toolWindows (windows)
    , canvas (canvasComponent)
    , tuning (tuningCommands)
    , chrome (headerChrome)
    , snap (tuningSnap)
    , quickStart (quickStartCard)
{
}

RollScaleHighlight::~RollScaleHighlight() = default;

ScaleHighlightDialog* RollScaleHighlight::getWindow() const noexcept { return toolWindows.scaleHighlightDialog.get(); }

int RollScaleHighlight::windowHeight (bool highlightOn) const noexcept
{
    // The second argument is the condition that also sets showOutOfScaleSection at launch; the two
    // must stay the same, or the height would not match the sections shown.
    return ScaleHighlightDialog::heightFor (highlightOn, ! keyScale.usesEdoGrid());
}

void RollScaleHighlight::showScaleHighlightDialog()
{
    quickStart.hide();
    releaseChildAsync (canvas, toolWindows.scaleHighlightDialog);

    toolWindows.scaleHighlightDialog = std::make_unique<ScaleHighlightDialog>();
    auto& window = *toolWindows.scaleHighlightDialog;
    window.scaleHighlight = keyScale.isHighlighted();
    window.scaleRoot = keyScale.getRoot();
    window.scaleMode = keyScale.getMode();
    window.scaleFlats = keyScale.getFlatsChoice();

    // With no key chosen and the highlight off, the notes suggest one
    if (! keyScale.isKeyChosen() && ! keyScale.isHighlighted() && ctx.document.getStore() != nullptr)
    {
        // The guess goes into the window's fields and not into keyScale; without one, the values
        // copied above stand.
        if (const auto guess = guessKeyFromNotes (ctx.document.getStore()->copyNotes()))
        {
            window.scaleRoot = guess->root;
            window.scaleMode = guess->mode;
            window.scaleFlats = spellPitchClass (guess->root, ScaleType::get (window.scaleMode).getPitchClassMask());
            window.keyGuessed = true;
        }
    }

    window.scalePredictor = keyScale.isPredictorOn();
    window.scaleLock = keyScale.isLocked();
    window.liveScaleLock = keyScale.isLiveLocked();
    window.scaleFold = keyScale.isFolded();
    window.nameRows = chrome.getNameRowsByDegree();
    window.brightness = juce::jlimit (0.0f, 3.0f, getAppSettings().getFloat ("scaleWashBrightness"));
    window.showOutOfScaleSection = ! keyScale.usesEdoGrid();

    // Taken after the guess, so that the guess itself counts as unchanged. With a roll root of 0
    // and a guess of 7, boundRoot is 7; were it 0, toggling an unrelated option such as fold would
    // look like a key choice to applyLive.
    boundRoot = window.scaleRoot;
    boundScale = window.scaleMode;
    // The roll's root and not the guessed one, so accepting a guess that moves the root counts as
    // a change when Done checks for stale tuning.
    scaleKeyAtLaunch = keyScale.getRoot();

    window.onChange = [this] { applyLive(); };
    window.onDone = [this] { commitAndClose(); };
    window.onScaleToggled = [this] (bool on) { resizeFor (on); };
    window.countOutOfScale = [this] (int root, int scaleRow, bool& ofSelection)
    { return tuning.countOutOfScaleNotes (root, scaleRow, ofSelection, nullptr); };
    window.fixOutOfScale = [this] (bool deleteNotes) { tuning.snapOutOfScaleNotes (deleteNotes); };

    canvas.addAndMakeVisible (window);
    window.setBounds (RollToolLaunchers::placeBottomRight (
        canvas.getWidth(), canvas.getHeight(), ScaleHighlightDialog::baseWidth, windowHeight (window.scaleHighlight)));
    window.toFront (false);
}

void RollScaleHighlight::copyOptions (const ScaleHighlightDialog& window)
{
    keyScale.setPredictorOn (window.scalePredictor);
    keyScale.setLocked (window.scaleLock);
    keyScale.setLiveLocked (window.liveScaleLock);
    keyScale.setScaleFold (window.scaleFold);
    chrome.setNameRowsByDegree (window.nameRows);
}

void RollScaleHighlight::applyLive()
{
    auto* window = getWindow();

    if (window == nullptr)
        return;

    // An edited root or mode counts as a chosen key, and so does having the highlight on with the
    // guess left as it is. Nothing here clears the flag, so going back to the first key keeps it
    // chosen.
    if (window->scaleRoot != boundRoot || window->scaleMode != boundScale)
    {
        window->keyGuessed = false;
        keyScale.setKeyChosen (true);
    }
    else if (window->scaleHighlight)
    {
        keyScale.setKeyChosen (true);
    }

    // While no key is chosen the roll gets its own key back, so changing another option does not
    // carry an unaccepted guess into it.
    if (keyScale.isKeyChosen())
        keyScale.setKeyAndScale (window->scaleHighlight, window->scaleRoot, window->scaleMode, window->scaleFlats);
    else
        keyScale.setKeyAndScale (window->scaleHighlight, keyScale.getRoot(), keyScale.getMode(),
                                 keyScale.getFlatsChoice());

    copyOptions (*window);
    getAppSettings().setFloat ("scaleWashBrightness", juce::jlimit (0.0f, 3.0f, window->brightness), false);
    ctx.services.repaintCanvas();
}

void RollScaleHighlight::commitAndClose()
{
    auto* window = getWindow();

    if (window == nullptr)
        return;

    // Same test as in applyLive, so Done on an untouched guess leaves the roll's key alone. This
    // has to come before the tuning check below, which reads the root back from keyScale.
    if (keyScale.isKeyChosen())
        keyScale.setKeyAndScale (window->scaleHighlight, window->scaleRoot, window->scaleMode, window->scaleFlats);
    else
        keyScale.setKeyAndScale (window->scaleHighlight, keyScale.getRoot(), keyScale.getMode(),
                                 keyScale.getFlatsChoice());

    copyOptions (*window);

    // Tuning Snap's root follows the key: a new root leaves the tuned notes on the old one
    if (snap.isOn() && snap.getRootMode() == RollTuningSnap::rootFromKey && keyScale.getRoot() != scaleKeyAtLaunch)
        tuning.warnStaleTuning();

    getAppSettings().setFloat ("scaleWashBrightness", juce::jlimit (0.0f, 3.0f, window->brightness), true);
    // This runs inside the window's own onDone, so resetting the slot directly would destroy the
    // callback while it executes.
    releaseChildAsync (canvas, toolWindows.scaleHighlightDialog);
    ctx.services.repaintCanvas();
}

void RollScaleHighlight::resizeFor (bool highlightOn)
{
    auto* window = getWindow();

    if (window == nullptr)
        return;

    const int height = windowHeight (highlightOn);
    const int top = window->getY();
    const int headerHeight = ctx.viewport.getHeaderHeight();
    // A taller window moves up just enough to keep 4 pixels free below it, but not above the
    // header. With a canvas 600 high and a header of 80, a window at 300 growing to 400 moves to
    // 196; on a canvas 300 high it stops at 80.
    const int newTop =
        top >= headerHeight ? std::min (top, std::max (headerHeight, canvas.getHeight() - height - 4)) : headerHeight;
    window->setBounds (window->getX(), newTop, window->getWidth(), height);
}

} // namespace velmora::ui

/*
 * Routes mouse and file input for the kit's wave and slice pages to the view that handles it, and
 * reports changes to the panel's owner. A press goes through pressRegion to the handler of the
 * current page, which may start a drag; drag then feeds whichever one is active, and release ends
 * it and reports a change if the cuts or pad fields differ. New slice layouts pass through
 * layCuts, which asks before replacing other sounds and records an undo step. Callbacks that may
 * run later hold a weak reference and look the kit up again.
 */
#include "ui/instruments/KitWavePart.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/sampler/SampleAnalysis.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/instruments/KitFileActions.h"
#include "ui/instruments/KitPadDetail.h"
#include "ui/instruments/KitPagesPart.h"
#include "ui/instruments/KitSlicePage.h"
#include "ui/widgets/ConfirmDialog.h"

namespace velmora::ui
{
namespace
{
/** The pad fields the waveform view's drags change. */
std::array<double, 8> kitWaveDragFields (const KitPad& p)
{
    // Frame numbers and times share one array type, so a single comparison detects any change.
    // Frame numbers are ints, which a double holds exactly.
    return { (double) p.start,  (double) p.end,  (double) p.loopStart, (double) p.loopEnd,
             (double) p.attack, (double) p.hold, (double) p.decay,     (double) p.sustain };
}
} // namespace

// The pages part is built first because the other two take objects that belong to it. The wave
// part keeps references to the slice page and the file actions, so the pages part has to outlive
// its use of them.
KitWavePart& addBuiltInKitPanelParts (BuiltInKitPanel& panel, KitPlayer& kit)
{
    auto pages = std::make_unique<KitPagesPart> (panel, kit);
    auto wave = std::make_unique<KitWavePart> (panel, pages->getSlicePage(), pages->getFileActions());
    auto detail = std::make_unique<KitPadDetail> (panel, &pages->getNoteLearn());
    // Taken before the move below empties the pointer. The object itself does not move, so the
    // reference stays valid for as long as the panel keeps the part.
    auto& waveRef = *wave;
    panel.addPart (std::move (pages));
    panel.addPart (std::move (wave));
    panel.addPart (std::move (detail));
    return waveRef;
}

KitWavePart::KitWavePart (BuiltInKitPanel& owner, KitSlicePage& page, KitFileActions& actions)
    : panel (owner)
    , slicePage (page)
    , fileActions (actions)
{
}

// The common ending of every edit here: the owner is told if it listens, and the panel is redrawn
// in either case.
void KitWavePart::afterChange()
{
    if (panel.onKitChanged != nullptr)
        panel.onKitChanged();

    panel.repaint();
}

// Copies the cuts and the current pad's fields at the start of a drag, for release to compare
// with. Drags edit the kit as they go, so the old values would otherwise be lost.
void KitWavePart::rememberGestureStart()
{
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return;

    gestureActive = true;
    gestureCuts = kit->getSlicerCuts();
    gesturePad = kitWaveDragFields (panel.currentPadRecord());
}

//==============================================================================
void KitWavePart::chooseSliceSound()
{
    if (panel.chooseFile == nullptr)
        return;

    // The chooser may answer after this part has been destroyed; the weak reference then reads
    // null and the answer is dropped.
    juce::WeakReference<KitWavePart> self (this);
    panel.chooseFile (getChooserRequest (ChooserKind::kitSliceSource),
                      [self] (const juce::File& file)
                      {
                          // An empty File means that nothing was chosen.
                          if (self != nullptr && file != juce::File())
                              self->loadSliceSound (file);
                      });
}

void KitWavePart::loadSliceSound (const juce::File& file)
{
    juce::WeakReference<KitWavePart> self (this);
    panel.confirmDiscardChanges ("Slice a new sound",
                                 [self, file]
                                 {
                                     // The kit is checked again because the answer can come after
                                     // it has gone, and sliceNewSound dereferences it without a
                                     // test.
                                     if (self == nullptr || self->panel.getKit() == nullptr)
                                         return;

                                     self->sliceNewSound (file);
                                 });
}

void KitWavePart::sliceNewSound (const juce::File& file)
{
    auto& kit = *panel.getKit();
    // The state must be captured before loadSource, which replaces the kit's source at once. It
    // serves both the undo step and the way back if the user declines.
    auto before = KitSliceHistory::capture (kit);
    // Looked for before the new source makes the old slices look like sounds of their own
    const auto own = KitSlicePage::padsWithSoundsOfTheirOwn (kit);
    std::vector<int> cuts;

    if (! slicePage.loadSource (kit, file, cuts))
    {
        panel.showStatus ("Couldn't read that sound");
        return;
    }

    // The last argument tells layCuts that the source has already changed, so a refusal has
    // something to restore.
    layCuts (std::move (cuts), std::move (before), own, " slices from " + file.getFileName(), true);
}

// Puts the cuts onto the pads, at once when no other sound is in the way and otherwise after a
// confirmation. before is the kit's state ahead of the whole action, own lists the pads to ask
// about, and status is the text to follow the slice count, empty for no message.
void KitWavePart::layCuts (std::vector<int> cuts, std::unique_ptr<juce::XmlElement> before, const std::vector<int>& own,
                           const juce::String& status, bool restoreOnNo)
{
    auto& kit = *panel.getKit();
    // n cuts make n + 1 slices: 7 cuts fill pads 0 to 7, so a sound on pad 8 or higher is not
    // affected and is not named in the question.
    const int slices = (int) cuts.size() + 1;
    juce::StringArray replaced;

    for (const int pad : own)
        if (pad < slices)
            replaced.add (kit.getPad (pad).name.isNotEmpty()
                              ? kit.getPad (pad).name + " (pad " + juce::String (pad + 1) + ")"
                              : "pad " + juce::String (pad + 1));

    // Both the laying step and the dialog's answer need the captured state, and a lambda that
    // holds a unique_ptr cannot be copied, so ownership becomes shared.
    std::shared_ptr<juce::XmlElement> kept (std::move (before));
    juce::WeakReference<KitWavePart> self (this);
    const auto lay = [self, cuts, kept, status, newSource = restoreOnNo]
    {
        if (self == nullptr || self->panel.getKit() == nullptr)
            return;

        auto& part = *self;
        auto& k = *part.panel.getKit();
        // Slicing comes before the commit, which is given the state from before and the kit as it
        // now stands.
        k.sliceSampleAcrossPads (cuts);
        // The history takes ownership of its element, so it gets a copy and the shared one stays
        // intact.
        part.slicePage.getHistory().commit (kept != nullptr ? std::make_unique<juce::XmlElement> (*kept) : nullptr, k);
        if (status.isNotEmpty())
            part.panel.showStatus (juce::String (k.getSliceCount()) + status);

        // A new sound may arrive while another page is showing, so the slice page is opened with
        // the first pad selected. Cutting the same source again leaves the page and the pad alone.
        if (newSource)
        {
            part.panel.setCurrentPad (0);
            part.panel.setPage (KitPanelPage::slice);
        }

        part.afterChange();
    };

    // With nothing to replace, the layout is applied before this method returns; otherwise the kit
    // still has its old pads on return.
    if (replaced.isEmpty())
    {
        lay();
        return;
    }

    // For four slices and one named pad this reads "The 4 slices go onto pads 1 to 4 and replace
    // Kick (pad 2). Undo brings it back."
    const auto message = "The " + juce::String (slices) + " slices go onto pads 1 to " + juce::String (slices)
                         + " and replace " + replaced.joinIntoString (", ") + ". Undo brings "
                         + (replaced.size() == 1 ? "it" : "them") + " back.";
    auto dialog = std::make_unique<ConfirmDialog> ("Replace loaded pads?", message, "Replace", true, "Cancel");
    panel.getDialogs().showDialog (std::move (dialog),
                                   [self, lay, kept, restoreOnNo] (bool confirmed)
                                   {
                                       if (confirmed)
                                       {
                                           lay();
                                           return;
                                       }

                                       if (self == nullptr || self->panel.getKit() == nullptr)
                                           return;

                                       // Only a new source has changed the kit before the
                                       // question. AUTO, EVEN, RANDOM and an added cut have merely
                                       // computed a list, so for them there is nothing to put
                                       // back.
                                       if (restoreOnNo && kept != nullptr)
                                           KitSliceHistory::restore (*self->panel.getKit(), *kept);

                                       // The overview may have been drawn from the refused source
                                       // while the dialog was open.
                                       self->slicePage.forgetSliceOverview();
                                       self->panel.repaint();
                                   });
}

bool KitWavePart::hasUndoStep (bool redo) const
{
    const auto& history = slicePage.getHistory();
    return redo ? history.canRedo() : history.canUndo();
}

bool KitWavePart::undoStep (bool redo)
{
    auto* kit = panel.getKit();
    auto& history = slicePage.getHistory();

    // The history call does the work and reports whether there was a step, so false means that
    // neither the kit nor the display was touched.
    if (kit == nullptr || ! (redo ? history.redo (*kit) : history.undo (*kit)))
        return false;

    // The step may have brought back a different source, whose waveform has to be built again.
    slicePage.forgetSliceOverview();
    panel.setCurrentPad (juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad()));
    panel.showStatus (redo ? "Redid the slicing" : "Undid the slicing");
    afterChange();
    return true;
}

//==============================================================================
void KitWavePart::paintPage (juce::Graphics& g, KitPanelPage page)
{
    if (page == KitPanelPage::slice)
        slicePage.paint (g, panel);
    else
        waveView.paint (g, panel);
}

bool KitWavePart::pressRegion (const KitHitRegion& region, const juce::MouseEvent& e)
{
    // The one null check for both press handlers, which dereference the kit directly.
    if (panel.getKit() == nullptr)
        return false;

    if (panel.getPage() == KitPanelPage::slice)
        return pressSlicePage (region, e);

    return pressWave (region, e);
}

bool KitWavePart::pressWave (const KitHitRegion& region, const juce::MouseEvent& e)
{
    auto& kit = *panel.getKit();
    const int pad = juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad());
    const auto& p = kit.getPad (pad);
    const auto at = panel.toCanvas (e.position);

    switch (region.id)
    {
        case KitRegion::waveView:
        {
            // A pad without a sound has nothing to edit, so a press on its empty view opens the
            // file chooser.
            if (! p.hasSample())
            {
                fileActions.chooseSoundForPad (pad);
                return true;
            }

            // The view must show this pad before the handles and flags are tested, as their
            // positions depend on the visible part of the sample.
            waveView.syncWaveView (pad, p);

            if (e.getNumberOfClicks() >= 2)
            {
                // A double-click returns to the whole sample, from frame 0 to its length.
                waveView.setWaveView (p, 0.0, p.sample->length);
                panel.repaint();
                return true;
            }

            const auto handles = waveView.envelopeHandlePositions (p);

            // The order decides which handle wins when several lie within 10 units of the mouse:
            // decay, then hold, then attack, and the flags last. With a very short attack and
            // decay the handles can sit almost on top of each other.
            if (at.getDistanceFrom (handles[2]) <= 10.0f)
                waveView.beginHandleDrag (KitWaveView::Handle::decay);
            else if (p.hold > 0.0005f && at.getDistanceFrom (handles[1]) <= 10.0f)
                waveView.beginHandleDrag (KitWaveView::Handle::hold);
            else if (at.getDistanceFrom (handles[0]) <= 10.0f)
                waveView.beginHandleDrag (KitWaveView::Handle::attack);
            else if (const auto flag = waveView.waveFlagAt (p, at.x); flag != KitWaveView::Flag::none)
            {
                // The flag's numeric value is the index, so the entries must follow the order of
                // the enum. Unset fields get their effective position: in a sample of 48000 frames
                // with start 1000, end 0, loopStart -1 and loopEnd 0, the table is { 0, 1000,
                // 48000, 1000, 48000 }.
                const int frames[] = { 0, p.start, p.end > 0 ? p.end : p.sample->length,
                                       p.loopStart >= 0 ? p.loopStart : p.start,
                                       p.loopEnd > 0 ? p.loopEnd : (p.end > 0 ? p.end : p.sample->length) };

                // The flag is taken only from less than 5 units away; a press farther off plays
                // the pad, like one on bare waveform.
                if (std::abs (waveView.xOfFrame (frames[(int) flag]) - at.x) < 5.0f)
                    waveView.beginFlagDrag (flag);
                else
                    panel.startAudition (pad);
            }
            else
            {
                panel.startAudition (pad);
            }

            // A press that only played the pad starts no gesture, so release will not look for a
            // change.
            if (waveView.getDraggedFlag() != KitWaveView::Flag::none
                || waveView.getDraggedHandle() != KitWaveView::Handle::none)
                rememberGestureStart();

            panel.repaint();
            return true;
        }

        case KitRegion::waveControlA:
            if (p.hasSample())
            {
                waveView.syncWaveView (pad, p);
                // Panning notes no gesture start, so release reports no change for it.
                waveView.beginPan (p, at.x);
                panel.repaint();
            }
            return true;

        case KitRegion::waveControlB:
            // waveFlagAt may find no flag, which leaves the drag inactive. Unlike in the wave
            // itself, there is no further distance test and no audition.
            waveView.beginFlagDrag (waveView.waveFlagAt (p, at.x));

            if (waveView.getDraggedFlag() != KitWaveView::Flag::none)
                rememberGestureStart();

            panel.repaint();
            return true;

        default:
            return false;
    }
}

bool KitWavePart::pressSlicePage (const KitHitRegion& region, const juce::MouseEvent& e)
{
    auto& kit = *panel.getKit();
    const auto at = panel.toCanvas (e.position);
    const bool doubleClick = e.getNumberOfClicks() >= 2;

    switch (region.id)
    {
        case KitRegion::sliceFirst: // "LOAD SOUND…" / "NEW SOUND…"
            chooseSliceSound();
            return true;

        case KitRegion::sliceFirst + 1: // "AUTO"
            // The state is captured as the kit stands now, since computing hit cuts changes
            // nothing in it. The page's current count and sensitivity decide the result.
            layCuts (slicePage.hitCuts (kit), KitSliceHistory::capture (kit),
                     KitSlicePage::padsWithSoundsOfTheirOwn (kit), " slices at the hits", false);
            return true;

        case KitRegion::sliceFirst + 2: // "EVEN"
            layCuts (slicePage.evenCuts (kit), KitSliceHistory::capture (kit),
                     KitSlicePage::padsWithSoundsOfTheirOwn (kit), {}, false);
            return true;

        case KitRegion::sliceFirst + 3: // "RANDOM"
            // Computing the cuts already advances the page's random counter, so pressing again
            // after a refusal offers a different layout.
            layCuts (slicePage.nextRandomCuts (kit), KitSliceHistory::capture (kit),
                     KitSlicePage::padsWithSoundsOfTheirOwn (kit), {}, false);
            return true;

        case KitRegion::sliceFirst + 4: // "CLEAR"
        {
            juce::WeakReference<KitWavePart> self (this);
            panel.getDialogs().showConfirm ("Clear slices", "Empty the slice pads and remove the sound?", "Clear",
                                            [self]
                                            {
                                                // The confirmation can come late, so both the part
                                                // and the kit are checked before anything is
                                                // emptied.
                                                if (self == nullptr || self->panel.getKit() == nullptr)
                                                    return;

                                                self->slicePage.clearSlices (*self->panel.getKit());
                                                self->panel.setCurrentPad (0);
                                                self->afterChange();
                                            });
            return true;
        }

        case KitRegion::sliceFirst + 5: // the hit sensitivity slider: AUTO uses the new value
            slicePage.beginSensitivityDrag (at.x);
            panel.repaint();
            return true;

        case KitRegion::sliceLast: // the wave box
        {
            if (! KitSlicePage::hasUsableSource (kit))
            {
                chooseSliceSound();
                return true;
            }

            // Cuts are tested before slices, so a press within 6 units of a cut takes or removes
            // it and never plays a slice. A double-click there does not add a second cut either.
            if (const int cut = KitSlicePage::sliceCutAt (kit, at.x); cut >= 0)
            {
                if (e.mods.isPopupMenu())
                {
                    auto cuts = kit.getSlicerCuts();
                    cuts.erase (cuts.begin() + cut);
                    // Leaving out a cut gives one slice fewer. The list of pads to ask about is
                    // passed empty, so the layout is applied without a question.
                    layCuts (std::move (cuts), KitSliceHistory::capture (kit), {}, {}, false);
                }
                else
                {
                    slicePage.beginCutDrag (cut);
                    // Dragging writes each new position into the kit, so the cuts are noted now
                    // for the comparison at release.
                    rememberGestureStart();
                }

                panel.repaint();
                return true;
            }

            // The first press of a double-click has already gone through the code below, so the
            // slice is selected and heard before the cut is added.
            if (doubleClick && ! e.mods.isPopupMenu())
            {
                layCuts (KitSlicePage::cutsWithCutAtX (kit, at.x), KitSliceHistory::capture (kit),
                         KitSlicePage::padsWithSoundsOfTheirOwn (kit), {}, false);
                return true;
            }

            // The position goes from x to a frame and from there to a slice; the slice number
            // doubles as the pad index.
            const int slice = KitSlicePage::sliceAtFrame (kit, KitSlicePage::frameAtX (kit, at.x));
            panel.setCurrentPad (slice);

            if (kit.getPad (slice).hasSample())
                panel.startAudition (slice);

            panel.repaint();
            return true;
        }

        case KitRegion::sliceItem:
            // The press counts as handled even with an index outside the pads, but nothing is
            // selected.
            if (! juce::isPositiveAndBelow (region.index, KitPlayer::numPads))
                return true;

            panel.setCurrentPad (region.index);

            // The pad was selected just above, so the pads page opens on the slice that was
            // double-clicked.
            if (doubleClick)
                panel.setPage (KitPanelPage::pads);
            else if (kit.getPad (region.index).hasSample())
                panel.startAudition (region.index);

            panel.repaint();
            return true;

        case KitRegion::selector:
            // The index packs the selector's group and the option: 66 is group 4, option 2, which
            // sets 12 slices. Other groups are left to another handler.
            if (region.index / 16 != 4)
                return false;

            // The cuts stay until the next AUTO, EVEN or RANDOM.
            slicePage.setSliceCountOption (region.index % 16);
            panel.repaint();
            return true;

        default:
            return false;
    }
}

// Passes the movement to the one drag that is active, testing the page's drags before the wave
// view's. False means that no drag is running here.
bool KitWavePart::drag (const juce::MouseEvent& e, juce::Point<float> p)
{
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return false;

    if (slicePage.isDraggingSensitivity())
    {
        // Moving the slider changes just the setting; the pads keep their slices meanwhile.
        slicePage.setSensitivityFromX (p.x);
        return true;
    }

    if (slicePage.getDraggedCut() >= 0)
    {
        // Holding Alt turns off snapping to zero crossings, so the cut can stand on any frame its
        // neighbours allow.
        slicePage.dragCutToX (*kit, p.x, e.mods.isAltDown());
        return true;
    }

    const int pad = juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad());

    if (waveView.isPanning())
    {
        waveView.panTo (kit->getPad (pad), p.x);
        return true;
    }

    if (waveView.getDraggedFlag() != KitWaveView::Flag::none
        || waveView.getDraggedHandle() != KitWaveView::Handle::none)
    {
        waveView.drag (*kit, pad, p, e.mods.isAltDown());
        return true;
    }

    return false;
}

// Ends whatever drag was running, including slider and pan drags, which noted no gesture start and
// so return at the test below.
void KitWavePart::release (const juce::MouseEvent&, juce::Point<float>)
{
    waveView.endDrag();
    slicePage.endCutDrag();

    if (! gestureActive)
        return;

    // Cleared before the kit is checked, so a kit that has disappeared does not leave the gesture
    // open for the next release.
    gestureActive = false;
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return;

    const auto& pad = panel.currentPadRecord();

    // One drag, one change for the owner; a drag that moved nothing tells nothing.
    if (kit->getSlicerCuts() != gestureCuts || kitWaveDragFields (pad) != gesturePad)
        afterChange();
}

// Zooms or scrolls the wave on the pads page only; elsewhere false tells the caller that the wheel
// was not used.
bool KitWavePart::wheel (const juce::MouseEvent&, juce::Point<float> p, const juce::MouseWheelDetails& wheel)
{
    auto* kit = panel.getKit();

    if (kit == nullptr || panel.getPage() != KitPanelPage::pads)
        return false;

    const int pad = juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad());
    const auto& padState = kit->getPad (pad);
    auto within = [] (float v, float lo, float hi) { return v >= lo && v < hi; };

    // The wheel works in three bands between x = 388 and 948: y from 78 to 89, 90 to 200 and 202
    // to 218. The lower limit belongs to a band and the upper one does not, so y = 201 falls
    // between two bands and is refused.
    if (! padState.hasSample() || ! within (p.x, 388.0f, 948.0f)
        || ! (within (p.y, 90.0f, 200.0f) || within (p.y, 202.0f, 218.0f) || within (p.y, 78.0f, 89.0f)))
        return false;

    waveView.syncWaveView (pad, padState);
    waveView.wheel (padState, p.x, wheel.deltaX, wheel.deltaY, wheel.isSmooth);
    panel.repaint();
    return true;
}

// Takes the first file of a drop on the slice page and ignores the rest, as there is one slice
// source. True means that the drop was accepted; the loading can still fail or be declined
// afterwards.
bool KitWavePart::takeDroppedFiles (const juce::StringArray& files, KitPanelPage page)
{
    if (page != KitPanelPage::slice || panel.getKit() == nullptr || files.isEmpty()
        || ! juce::File::isAbsolutePath (files[0]))
        return false;

    const juce::File file (files[0]);

    // A folder can have a name that ends in .wav, so the extension alone is not enough. The
    // extension test ignores case.
    if (file.isDirectory() || ! file.hasFileExtension (".wav;.aif;.aiff;.flac;.ogg;.mp3"))
        return false;

    loadSliceSound (file);
    return true;
}

} // namespace velmora::ui

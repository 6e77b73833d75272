// The voice panel's layout pass: the preset bar, the header switches, the source line, the three signal cards,
// the height grip and input meter, the tab strip, the page card with the delay and take lines under it, and the
// active page; then the panel's height is fitted to the page. Every length is a design length times the UI scale.

#include "ui/editor/voicepanel/VoicePanelVowelMap.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceCalibrator.h"
#include "ui/editor/voicepanel/VoicePanelCalibration.h"
#include "ui/editor/voicepanel/VoicePanelLayout.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTakeDragRow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Rect = juce::Rectangle<int>;

/** Lays out one page of controls inside its content rectangle and returns the page's own height. */
class VoicePageLayout
{
public:
    // Built anew on the stack in every resized() pass, so neededHeight starts at 0 each time. The
    // references are borrowed and have to live only as long as that pass.
    VoicePageLayout (VoiceSettingsComponent& panelToUse, VoicePanelLayout& layoutToUse, VoicePanelGeometry& g)
        : panel (panelToUse)
        , lay (layoutToUse)
        , geometry (g)
    {
    }

    // Turns a design length into pixels at the current UI scale. The page methods cut their
    // rectangles in pixels but return their heights unscaled; resized() scales those at the end.
    int s (float v) const noexcept { return lay.scaled (v); }
    // Cuts a strip off the top of r, which shrinks in place. A call whose result is dropped is
    // therefore a gap, and the order of calls is the order down the page.
    Rect top (Rect& r, float n) const noexcept { return VoicePanelLayout::takeTop (r, s (n)); }
    Rect left (Rect& r, float n) const noexcept { return VoicePanelLayout::takeLeft (r, s (n)); }
    // Strips come off the right edge outermost first, so the control that is to sit furthest right
    // has to be cut before its neighbours.
    Rect right (Rect& r, float n) const noexcept { return VoicePanelLayout::takeRight (r, s (n)); }
    // The minimum goes in as a design length but the result is already in pixels. Callers hand it
    // to VoicePanelLayout::takeLeft or takeRight directly; passing it through left() or right()
    // would scale it twice.
    int combo (const juce::ComboBox& box, float minimum) const { return lay.comboWidth (box, minimum); }

    // Empties the bounds and leaves visibility alone, so a control that is still visible takes no
    // room and no clicks until a later pass places it again.
    static void noSize (std::initializer_list<juce::Component*> controls)
    {
        for (auto* c : controls)
            c->setBounds ({});
    }

    // Places the heading line, the hint line, the three measurement cards and the profile line
    // from top to bottom. The returned height is summed separately at the end from the same
    // numbers, so a changed row has to be changed in both places.
    int calPage (Rect c)
    {
        auto& ca = panel.cal();
        const auto& calib = ca.calibrator();
        int complete = 0;

        // Counts the measurements whose progress has reached 1. Three of them remove the setup
        // button below.
        for (int m = 0; m < VoiceCalibrator::numMeasurements; ++m)
            complete += calib.measurementProgress (m) >= 1.0f ? 1 : 0;
        // Height of the heading block, used only in the returned sum: 28 for the button line plus
        // a gap of 8. The guided mode makes it 24 + 8 = 32, and it drops to 0 when the button is
        // left out.
        int guided = 36;
        geometry.guidedStatusBounds = {};

        // In the guided mode its heading line holds the progress and EXIT at the right
        if (calib.isGuidedActive())
        {
            // Guided mode is tested before the finished count, so the exit stays within reach even
            // when all three measurements are complete.
            auto line = top (c, 24.0f);
            ca.guidedSetupButton.setBounds (right (line, 70.0f));
            right (line, 8.0f);
            geometry.guidedStatusBounds = line;
            top (c, 8.0f);
            guided = 32;
        }
        else if (complete == 3)
        {
            // With every measurement complete and no guided run the button gets no room and the
            // next line moves up into its place.
            ca.guidedSetupButton.setBounds ({});
            guided = 0;
        }
        else
        {
            auto line = top (c, 28.0f);
            ca.guidedSetupButton.setBounds (
                line.withSizeKeepingCentre (std::min (c.getWidth(), s (230.0f)), line.getHeight()));
            top (c, 8.0f);
        }

        // The hint line: the advice about the input, painted by the guided view; without advice the score label
        const bool advice = ca.calibration().calibrationInputAdvice().text.isNotEmpty();
        // Either source of text opens the line. Its 15 + 5 units are the 20 that the returned
        // height adds for a hint.
        const bool hint = advice || ca.calibrationStatusLabel.getText().isNotEmpty();
        geometry.calibHintBounds = {};

        if (hint)
        {
            geometry.calibHintBounds = top (c, 15.0f);
            // Advice is painted into calibHintBounds, so the label gets an empty rectangle then;
            // otherwise both texts would lie on top of each other.
            ca.calibrationStatusLabel.setBounds (advice ? Rect() : geometry.calibHintBounds);
            top (c, 5.0f);
        }
        else
        {
            ca.calibrationStatusLabel.setBounds ({});
        }

        top (c, 2.0f);

        // The open measurement's card holds its list: for VOWELS the summary (once all five vowels are measured)
        // and the names row with the hold circles, then one row per take, the current take the tall one
        const int open = calib.getCurrentMeasurement();
        // No open measurement (a negative index) means no takes. The cap at numTakeSlots keeps t
        // inside the button and geometry arrays that are indexed with it below.
        const int takes =
            open >= 0 ? std::min (VoiceCalibrator::measurementRow (open).takes, VoicePanelCalTab::numTakeSlots) : 0;
        // The inner max keeps the upper limit at 0 when there are no takes; takes - 1 would be -1
        // there, below the lower limit. A take index beyond the last row falls on the last row.
        const int current = juce::jlimit (0, std::max (0, takes - 1), open >= 0 ? calib.getCurrentTake (open) : 0);
        const bool vowelsOpen = open == VoiceCalibrator::vowels;
        const auto view = ca.guidedView.currentState();
        // Stays true only if each vowel has at least one repetition and both of its frequencies
        // above 0; a single gap hides the summary.
        bool allVowels = true;

        for (size_t v = 0; v < (size_t) GuidedSetupViewState::numVowels; ++v)
            allVowels = allVowels && view.vowelReps[v] > 0 && view.vowelF1[v] > 0.0f && view.vowelF2[v] > 0.0f;

        const bool summary = vowelsOpen && allVowels;
        // A design length although it is worked out from the pixel width: it is added to the
        // unscaled listHeight and scaled only when the row is cut.
        const float namesRow =
            vowelsOpen ? VoicePanelGuidedView::vowelNamesRowHeight (c.getWidth(), lay.getUiScale()) : 0.0f;
        // Adds up in advance what the open card's list will cut below: 18 + 6 at the top, then the
        // optional summary and names rows. Every term has its matching top() call on list, and the
        // two have to stay in step or the rows no longer fit the card.
        float listHeight = 18.0f + 6.0f + (summary ? 14.0f + 4.0f : 0.0f) + (vowelsOpen ? namesRow + 6.0f : 0.0f);

        for (int t = 0; t < takes; ++t)
            listHeight += (t == current ? 100.0f : 26.0f) + (t > 0 ? 4.0f : 0.0f);

        // The inset of 7 above and below matches the reduced() call on the open card. Three takes
        // outside VOWELS give 24 + 100 + 26 + 26 + 2 * 4 = 184 for the list and 198 for the card.
        const float openHeight = listHeight + 2.0f * 7.0f;

        for (size_t i = 0; i < 3; ++i)
        {
            // A closed card is 30 high. When nothing is open the index is negative, equals no i,
            // and all three cards stay closed.
            geometry.measurementCardBounds[i] = top (c, (int) i == open ? openHeight : 30.0f);
            // The header is the top 25 units of a card, but never more than the card itself, which
            // can be shorter when the page runs out of room.
            geometry.measurementHeaderBounds[i] = geometry.measurementCardBounds[i].withHeight (
                std::min (s (25.0f), geometry.measurementCardBounds[i].getHeight()));
            top (c, 4.0f);
        }

        // The current take's record button and REDO sit in the button line at the bottom of its row
        for (size_t t = 0; t < VoicePanelCalTab::numTakeSlots; ++t)
            noSize ({ &ca.vowelRecordButtons[t], &ca.vowelRedoButtons[t] });

        // Emptied before the open card fills them, so the VOWELS rows and the rows of surplus
        // takes do not survive a switch to another measurement.
        geometry.vowelNamesBounds = geometry.vowelSummaryBounds = {};
        geometry.takeRowBounds = geometry.takeBodyBounds = geometry.takeScoreBounds = {};

        if (open >= 0)
        {
            // The open measurement's index is also its card's index, which is why the cards have
            // to be placed before this point.
            auto list = geometry.measurementCardBounds[(size_t) open].reduced (s (10.0f), s (7.0f));
            // Skips the same 18 + 6 that listHeight starts with.
            top (list, 18.0f + 6.0f);

            if (summary)
            {
                geometry.vowelSummaryBounds = top (list, 14.0f);
                top (list, 4.0f);
            }

            if (vowelsOpen)
            {
                geometry.vowelNamesBounds = top (list, namesRow);
                top (list, 6.0f);
            }

            for (int t = 0; t < takes; ++t)
            {
                // The gap goes before every row but the first, as in the sum above, so none is
                // left hanging under the last take.
                if (t > 0)
                    top (list, 4.0f);

                const auto row = top (list, t == current ? 100.0f : 26.0f);
                geometry.takeRowBounds[(size_t) t] = row;

                // The other takes need just their row rectangle; buttons, score and body exist for
                // the current take alone.
                if (t != current)
                    continue;

                // The tall row of 100 less 8 above and below leaves 84; the button line takes the
                // lowest 26 of that and the remainder stays free.
                auto inner = row.reduced (s (11.0f), s (8.0f));
                auto buttons = VoicePanelLayout::takeBottom (inner, s (26.0f));
                auto& record = ca.vowelRecordButtons[(size_t) t];
                auto& redo = ca.vowelRedoButtons[(size_t) t];

                // A hidden record button still uses up its 30 units, so the body beside it does
                // not shift when the button comes and goes. The buttons at the right do the
                // opposite and give their room back when hidden.
                if (record.isVisible())
                    record.setBounds (VoicePanelLayout::takeLeft (buttons, s (30.0f)));
                else
                    left (buttons, 30.0f);

                left (buttons, 8.0f);

                // The button for all vowels exists once but the take rows are several, so it
                // travels with the current take and takes the outermost place at the right.
                if (vowelsOpen && ca.vowelResetAllButton.isVisible())
                {
                    ca.vowelResetAllButton.setBounds (VoicePanelLayout::takeRight (buttons, s (64.0f)));
                    right (buttons, 6.0f);
                }

                if (redo.isVisible())
                {
                    redo.setBounds (VoicePanelLayout::takeRight (buttons, s (58.0f)));
                    right (buttons, 8.0f);
                }

                // The score sits next to whichever buttons were placed at the right. The body gets
                // what is left between it and the record button, so it widens as buttons
                // disappear.
                geometry.takeScoreBounds[(size_t) t] = VoicePanelLayout::takeRight (buttons, s (86.0f));
                right (buttons, 6.0f);
                geometry.takeBodyBounds[(size_t) t] = buttons;
            }
        }

        // The loop above places this button only while VOWELS is open; in all other cases its old
        // bounds have to go.
        if (! vowelsOpen)
            noSize ({ &ca.vowelResetAllButton });

        noSize ({ &ca.calibrateVoiceButton, &ca.profileNameEditor });
        ca.calibrateVoiceButton.setVisible (false);

        top (c, 8.0f);
        // These widths are in pixels like those of combo(), so they are cut with takeLeft and
        // takeRight and not scaled again.
        const int save = lay.buttonWidthFor (ca.profileSaveAsButton, 48.0f),
                  scan = lay.buttonWidthFor (ca.profileScanButton, 46.0f),
                  reset = lay.buttonWidthFor (ca.calibrationResetButton, 50.0f),
                  del = lay.buttonWidthFor (ca.profileDeleteButton, 38.0f);
        auto line = top (c, 24.0f);
        // The row is shrunk to the exact sum of its parts and centred: four buttons, the box of
        // 150, one gap of 6 and three of 4. On a narrower page it keeps the full width instead.
        line = line.withSizeKeepingCentre (
            std::min (line.getWidth(), reset + s (6.0f) + s (150.0f) + 3 * s (4.0f) + scan + save + del),
            line.getHeight());
        // DEL, for the saved profile the box shows, at the end of the line
        ca.profileDeleteButton.setBounds (VoicePanelLayout::takeRight (line, del));
        right (line, 4.0f);
        ca.profileBox.setBounds (left (line, 150.0f));
        left (line, 6.0f);
        ca.profileSaveAsButton.setBounds (VoicePanelLayout::takeLeft (line, save));
        left (line, 4.0f);
        ca.profileScanButton.setBounds (VoicePanelLayout::takeLeft (line, scan));
        left (line, 4.0f);
        // Takes whatever remains. That equals its own width when the row fits, and it is the
        // button that gives way when the row does not.
        ca.calibrationResetButton.setBounds (line);

        // In design units. With no hint, nothing open and the setup button shown it is 2 + 18 + 8
        // + 24 + 3 * 30 + 3 * 4 + 36 = 190. An open card replaces one of the three closed 30s with
        // openHeight.
        return (hint ? 20 : 0) + (open >= 0 ? juce::roundToInt (openHeight) : 0) + 2 + 18 + 8 + 24
               + (open >= 0 ? 2 : 3) * 30 + 3 * 4 + guided;
    }

    // Places an optional gain warning, then a block with the square curve pad at the left and the
    // knob cards at the right.
    int inputPage (Rect c)
    {
        auto& in = panel.input();

        // The warning label's visibility is decided before the layout and read twice: here for its
        // 22 + 6 units, and in the returned height as 28.
        if (in.gainWarningLabel.isVisible())
        {
            auto line = top (c, 22.0f);

            if (in.gainFixButton.isVisible())
            {
                in.gainFixButton.setBounds (right (line, 50.0f));
                right (line, 6.0f);
            }
            else
            {
                in.gainFixButton.setBounds ({});
            }

            in.gainWarningLabel.setBounds (line);
            top (c, 6.0f);
        }
        else
        {
            noSize ({ &in.gainWarningLabel, &in.gainFixButton });
        }

        in.autoGainToggle.setBounds ({});
        top (c, 8.0f);

        auto block = top (c, 280.0f);
        auto column = right (block, 188.0f);
        right (block, 12.0f);
        // The pad is square, so its side is the smaller of the free width and the height left over
        // the preset box. At scale 1 the height allows 280 - 6 - 22 = 252. The outer max keeps a
        // very narrow panel from producing a negative side.
        const int side = std::max (0, std::min (block.getWidth(), block.getHeight() - s (6.0f) - s (22.0f)));
        auto square = VoicePanelLayout::takeTop (block, side);
        geometry.curvePad = square.withWidth (side);
        panel.inputCurvePad.setBounds (geometry.curvePad);
        top (block, 6.0f);
        // The box is as wide as the pad and not the whole block, so both share their right edge.
        in.curvePresetBox.setBounds (top (block, 22.0f).withWidth (side));

        // One size for all three cards keeps their knobs aligned in the column; a null pointer
        // fills the place of a knob or toggle that a card does not have.
        const VoicePanelLayout::KnobCardSize cardSize { 64.0f, 50.0f, 60.0f, 4.0f };
        lay.placeKnobCard (column, "Input", &in.gainKnob, &in.lowCutKnob, &in.highCutKnob, nullptr, nullptr, cardSize);
        lay.placeKnobCard (column, "Note Gate", &in.noteOnKnob, &in.noteOffKnob, &in.levelWindowKnob,
                           &in.gateSameToggle, nullptr, cardSize);
        lay.placeKnobCard (column, "Loudness Range", &in.quietKnob, &in.fullKnob, nullptr, nullptr,
                           &in.anchorQuietToggle, cardSize);

        // 338 in all, or 366 while the warning shows.
        return 280 + 40 + 10 + 8 + (in.gainWarningLabel.isVisible() ? 28 : 0);
    }

    int trackPage (Rect c)
    {
        auto& tr = panel.track();
        geometry.scopeWell = top (c, 132.0f);
        // Replaces the default that resized() sets just before it calls the page, which is the
        // first signal card. On this page the gate is dragged in the large scope.
        geometry.gateDragBounds = geometry.scopeWell;
        top (c, 8.0f);

        auto line = top (c, 24.0f);
        tr.noteEntryLabel.setBounds (left (line, 72.0f));
        tr.noteEntryBox.setBounds (
            VoicePanelLayout::takeLeft (line, combo (tr.noteEntryBox, 190.0f)).reduced (0, s (2.0f)));
        top (c, 6.0f);
        line = top (c, 26.0f);
        tr.styleLabel.setBounds (left (line, 88.0f));
        tr.styleBox.setBounds (VoicePanelLayout::takeLeft (line, combo (tr.styleBox, 110.0f)).reduced (0, s (2.0f)));
        top (c, 6.0f);

        // Captions and knobs get separate strips, and both groups are placed from the same pair,
        // which keeps their captions and knobs on common lines.
        auto titles = top (c, 11.0f);
        top (c, 4.0f);
        auto knobs = top (c, 50.0f);
        lay.placeKnobGroup ("Detect", { &tr.clarityKnob, &tr.breathKnob }, titles, knobs);
        lay.placeKnobGroup ("Note", { &tr.velWindowKnob, &tr.splitKnob, &tr.releaseKnob }, titles, knobs);

        top (c, 10.0f);
        line = top (c, 22.0f);
        // Each toggle gets half of the width less the gap of 10. The second takes the remainder,
        // so an odd pixel lands there and not outside the row.
        tr.holdThroughConsonantsToggle.setBounds (VoicePanelLayout::takeLeft (line, (line.getWidth() - s (10.0f)) / 2));
        left (line, 10.0f);
        tr.voicelessStartsNotesToggle.setBounds (line);

        // The strips cut above add up to 299. The other 24 cover the insets below the page, which
        // are 6 + 8, and leave a little air.
        return 323;
    }

    // Places the preset, key and bind lines, the key results and the knobs, all of fixed height;
    // the roll takes what is left.
    int tunePage (Rect c)
    {
        auto& tu = panel.tune();
        auto line = top (c, 24.0f);
        tu.tunePresetLabel.setBounds (left (line, 44.0f));
        tu.tunePresetBox.setBounds (
            VoicePanelLayout::takeLeft (line, combo (tu.tunePresetBox, 150.0f)).reduced (0, s (2.0f)));
        top (c, 6.0f);

        line = top (c, 24.0f);
        tu.keyLabel.setBounds (left (line, 30.0f));
        tu.keyBox.setBounds (VoicePanelLayout::takeLeft (line, combo (tu.keyBox, 50.0f)).reduced (0, s (2.0f)));
        left (line, 4.0f);
        tu.scaleBox.setBounds (VoicePanelLayout::takeLeft (line, combo (tu.scaleBox, 84.0f)).reduced (0, s (2.0f)));
        left (line, 8.0f);
        panel.keyDetect().detectKeyButton.setBounds (left (line, 76.0f).reduced (0, s (2.0f)));
        top (c, 6.0f);

        line = top (c, 24.0f);
        tu.tuneBindLabel.setBounds (left (line, 32.0f));
        tu.tuneBindBox.setBounds (
            VoicePanelLayout::takeLeft (line, combo (tu.tuneBindBox, 100.0f)).reduced (0, s (2.0f)));
        left (line, 4.0f);
        tu.tuneBindLearnButton.setBounds (left (line, 58.0f).reduced (0, s (2.0f)));
        left (line, 12.0f);
        // This toggle is owned by the OUT part but placed on this page. resized() shows it only
        // while TUNE is the current tab.
        panel.out().keepInKeyToggle.setBounds (line);
        top (c, 4.0f);

        geometry.keyResults = top (c, 20.0f);
        auto candidates = geometry.keyResults;
        geometry.keyResultsCaption = left (candidates, 44.0f);
        // A third of the strip less the gap of 4 that follows each candidate, so three candidates
        // with their gaps fill it. At scale 1 a strip of 300 gives 96 each; below 60 they stop
        // shrinking.
        const int width = std::max (s (60.0f), candidates.getWidth() / 3 - s (4.0f));

        for (auto& r : geometry.keyCandidates)
        {
            r = VoicePanelLayout::takeLeft (candidates, width);
            left (candidates, 4.0f);
        }

        top (c, 8.0f);

        // Both knob groups centred as one on 7 knobs, the gaps and the space between the groups
        const int groupWidth = std::min (c.getWidth(), s (7 * 52 + 20 + 5 * 6));
        auto titles = top (c, 11.0f).withSizeKeepingCentre (groupWidth, s (11.0f));
        // The first caption spans five knobs and four gaps, 284 units, so the second starts at 304
        // after the space of 20. Captions are appended and not assigned, so the list has to be
        // empty at the start of a pass or they would pile up.
        geometry.groupCaptions.push_back ({ left (titles, 5 * 52 + 4 * 6), "Correction" });
        left (titles, 20.0f);
        geometry.groupCaptions.push_back ({ titles, "Range" });
        top (c, 3.0f);
        auto knobs = top (c, 50.0f).withSizeKeepingCentre (groupWidth, s (50.0f));

        for (auto* knob : { &tu.pitchSmoothKnob, &tu.autoTuneKnob, &tu.retuneKnob, &tu.flexKnob, &tu.humanizeKnob })
        {
            knob->setBounds (left (knobs, 52.0f));
            left (knobs, 6.0f);
        }

        // The loop has already left a gap of 6 after the fifth knob. These 14 complete the 20 and
        // bring the first range knob to 304, right under its caption.
        left (knobs, 14.0f);
        tu.pitchLowKnob.setBounds (left (knobs, 52.0f));
        left (knobs, 6.0f);
        tu.pitchHighKnob.setBounds (left (knobs, 52.0f));

        top (c, 8.0f);
        // The fixed strips use 188 of the 344 returned here, so a change to one of them changes
        // the roll's height unless the constant follows.
        geometry.tuneRoll = c;
        return 344;
    }

    // Hides every route's controls first and then shows and places only those whose route sits in
    // a row that is scrolled into view. The top block edits the selected route.
    int routesPage (Rect c)
    {
        auto& ro = panel.routes();
        auto& rows = panel.routeSlots();
        const auto& slots = panel.getPanelState().routeSlots;
        // Capped by the class constant, because j indexes arrays that are used for up to numRows
        // rows.
        const int numRows = std::min (rows.getNumRows(), VoicePanelRouteSlots::numRows);
        const int selected = ro.getSelectedRoute();
        // The selection can name a route that no row holds. Then the curve block is still laid
        // out, but the knobs beside it are left out.
        const bool selectedInRows = std::find (slots.begin(), slots.end(), selected) != slots.end();

        // The learn buttons, the per-row rates and the ALL rate stay built; the row menu reaches learning and the
        // print rates, so no pass shows them
        for (int r = 0; r < VoicePanelRoutesTab::numRoutes; ++r)
        {
            // A route in no slot is never reached by the row loop below, so it has to be hidden
            // here or it would keep the place it had before it was removed.
            ro.routeToggle (r).setVisible (false);
            ro.routeTargetBox (r).setVisible (false);
            noSize ({ &ro.routeToggle (r), &ro.routeSmoothKnob (r), &ro.routeTargetBox (r),
                      &ro.routeSmoothLabels[(size_t) r], &panel.routeCurvePads[(size_t) r] });
            rows.routeLearnButtons[(size_t) r].setVisible (false);
            rows.routePrintRateBoxes[(size_t) r].setVisible (false);
            noSize ({ &rows.routeLearnButtons[(size_t) r], &rows.routePrintRateBoxes[(size_t) r] });
        }

        rows.allPrintRateBox.setVisible (false);
        rows.routeSendLabel.setVisible (false);
        rows.routeSendSlider.setVisible (false);
        // The route-specific knobs and the invert toggle are in this list too. The selected route
        // gets its own back further down, so this has to come first.
        noSize ({ &rows.allPrintRateBox, &rows.routeSendLabel, &rows.routeSendSlider, &ro.vowelTuneKnob,
                  &ro.vowelLockKnob, &ro.dynamicsKnob, &ro.vowelTuneLabel, &ro.vowelLockLabel, &ro.noiseInvertToggle,
                  &ro.formantScaleEditor });

        if (numRows == 0)
        {
            geometry.routesHint = top (c, 44.0f);
        }
        else
        {
            auto block = top (c, 126.0f);
            // Two knobs of 52 with 8 between them. The curve gets the rest of the block, less a
            // gap of 10.
            auto knobs = right (block, 2 * 52 + 8);
            right (block, 10.0f);
            geometry.routeCurve = block;

            // Every route with a curve shares the block; only the selected route's is shown (BEND, CLIP and PUNCH
            // draw none)
            for (int r = 0; r <= 7; ++r)
                panel.routeCurvePads[(size_t) r].setBounds (block);

            if (selectedInRows)
            {
                geometry.groupCaptions.push_back ({ top (knobs, 11.0f), VoicePanelRouteSlots::sourceName (selected) });
                top (knobs, 3.0f);
                auto row = top (knobs, 50.0f);
                ro.routeSmoothKnob (selected).setBounds (left (row, 52.0f));
                left (row, 8.0f);
                const auto second = left (row, 52.0f);
                // Only these two routes have a third knob. Its column is 11 + 3 + 50 + 6 + 50 + 6
                // = 126 high, exactly the height of the block.
                const bool vowelRoute = selected == 2 || selected == 3;

                // The place beside the smoothing knob depends on the route: dynamics for 0, vowel
                // tuning for 2 and 3, empty for the others.
                if (selected == 0)
                    ro.dynamicsKnob.setBounds (second);
                else if (vowelRoute)
                    ro.vowelTuneKnob.setBounds (second);

                if (vowelRoute)
                {
                    top (knobs, 6.0f);
                    ro.vowelLockKnob.setBounds (top (knobs, 50.0f).withWidth (s (52.0f)));
                }

                top (knobs, 6.0f);

                if (selected == 4)
                    ro.noiseInvertToggle.setBounds (top (knobs, 20.0f));
            }

            top (c, 8.0f);
        }

        // The list: whole rows in a viewport of at most six, scrolled by whole rows
        const int pitch = s ((float) VoicePanelRouteSlots::rowPitch);
        const int all = numRows * pitch;

        if (numRows > 0)
        {
            // Both limits are whole multiples of the row pitch, so the viewport does not cut a row
            // in half.
            const int v = std::min (all, VoicePanelRouteSlots::rowsInView * pitch);
            geometry.routeListBounds = VoicePanelLayout::takeTop (c, std::max (pitch, v - v % pitch));
        }

        // The hidden part of the list in pixels. With a pitch of 26, nine rows and six in view it
        // is 234 - 156 = 78, or three rows; it is 0 when all rows fit.
        geometry.routeScrollMax = std::max (0, all - geometry.routeListBounds.getHeight());
        // Clamped on every pass, so removing rows pulls a list that was scrolled to its end back
        // to its new end.
        const int scroll = juce::jlimit (0, geometry.routeScrollMax, rows.getRouteScroll());
        // Rounded down to a whole row and stored back: at a pitch of 26 a scroll of 60 becomes 52.
        // The row positions below read the stored value, so it has to be set before the loop.
        rows.setRouteScroll (scroll - scroll % std::max (1, pitch));
        const auto& view = geometry.routeListBounds;
        const bool onPage = panel.getCurrentTab() == VoiceSettingsComponent::routesTab;

        for (int j = 0; j < VoicePanelRouteSlots::numRows; ++j)
        {
            auto& source = rows.routeSourceBoxes[(size_t) j];

            if (j >= numRows)
            {
                // Rows past the last used slot hold no route, so only the source box, which
                // belongs to the row itself, has to be put away.
                source.setVisible (false);
                source.setBounds ({});
                continue;
            }

            const int route = slots[(size_t) j];
            // The scroll shifts the rows up. At a pitch of 26 and a scroll of 52, row 2 lies at
            // the top of the view and rows 0 and 1 above it.
            const Rect rowArea (view.getX(), view.getY() - rows.getRouteScroll() + j * pitch, view.getWidth(),
                                s ((float) VoicePanelRouteSlots::rowHeight));
            // A row counts as seen when it reaches more than one pixel into the view, so a row
            // that merely touches the edge stays hidden.
            const bool inView = rowArea.getBottom() > view.getY() + 1 && rowArea.getY() < view.getBottom() - 1;

            // These are real child components that the list does not clip, so a row scrolled out
            // has to be hidden or its controls would cover the block above or the button below.
            for (juce::Component* c2 : { (juce::Component*) &ro.routeToggle (route),
                                         (juce::Component*) &ro.routeTargetBox (route), (juce::Component*) &source })
                c2->setVisible (inView && onPage);

            if (! inView)
                continue;

            geometry.routeRowBounds[(size_t) j] = rowArea;
            auto row = rowArea.reduced (s (4.0f), s (1.0f));
            geometry.routeGripBounds[(size_t) j] = right (row, 16.0f);
            right (row, 4.0f);
            left (row, 3.0f);
            ro.routeToggle (route).setBounds (left (row, 22.0f));
            source.setBounds (left (row, 96.0f).reduced (0, s (1.0f)));
            left (row, 4.0f);
            // At least 40 units stay free at the right: 4 + 20 + 3 for the flip button and its
            // gaps, and 13 for the meter. Up to that point the box can grow to 126.
            ro.routeTargetBox (route).setBounds (
                VoicePanelLayout::takeLeft (row, std::min (row.getWidth() - s (40.0f), s (126.0f)))
                    .reduced (0, s (1.0f)));
            left (row, 4.0f);
            geometry.routeFlipBounds[(size_t) j] = left (row, 20.0f).reduced (0, s (3.0f));
            left (row, 3.0f);
            geometry.routeMeterBounds[(size_t) j] = row.reduced (0, s (7.0f));
        }

        auto line = top (c, 20.0f);
        const bool canAdd = numRows < VoicePanelRouteSlots::numRows;
        // The button goes away when every row is in use. Its line is cut all the same, so the page
        // height does not depend on it.
        rows.addRouteButton.setVisible (canAdd && onPage);
        rows.addRouteButton.setBounds (
            canAdd ? VoicePanelLayout::takeLeft (line, std::min (line.getWidth(), s (120.0f))) : Rect());
        top (c, 4.0f);

        // 95 without rows. With rows the list counts for at most six, so six or more give 3 + 40 +
        // 16 + 156 + 126 = 341 and the list scrolls. The 26 and the 6 are written out here, so a
        // change to the row pitch or the rows in view has to be repeated.
        return numRows == 0 ? 3 + 2 * 20 + 8 + 44 : 3 + 2 * 20 + 2 * 8 + std::min (std::max (numRows, 1), 6) * 26 + 126;
    }

    // Places the switch line, then either one box for the switched-off state or the pad grid with
    // the editor of the selected sound below it.
    int trigPage (Rect c)
    {
        auto& tr = panel.trig();
        auto line = top (c, 22.0f);
        tr.trigWaitBox.setBounds (
            VoicePanelLayout::takeRight (line, std::min (line.getWidth(), combo (tr.trigWaitBox, 140.0f))));
        tr.soundsActiveToggle.setBounds (line);
        top (c, 8.0f);

        if (! tr.soundsActive())
        {
            // None of the editor controls is placed on this path, so they would otherwise keep the
            // bounds of the last pass with sounds on.
            for (auto* control : tr.soundEditorControls())
                control->setBounds ({});

            geometry.soundsOff = top (c, 84.0f);
            return 22 + 8 + 84 + 12;
        }

        // The pads, the "+" cell, and the reject cell while no pad is the reject pad
        const int cells = std::min (8, lay.getSoundPadCount() + 1 + (lay.hasRejectPad() ? 0 : 1));
        // Four cells to a row, rounded up: 4 cells need one row and 5 need two. The cap of 8 cells
        // keeps it at two.
        const int gridRows = std::max (1, (cells + 3) / 4);
        // Summed from lengths that are scaled one by one, just as the cells are placed below.
        // Scaling the total instead could differ by a rounding pixel and let the last row stick
        // out.
        geometry.padGridBounds = VoicePanelLayout::takeTop (c, gridRows * s (52.0f) + (gridRows - 1) * s (6.0f));
        const int cellWidth = (geometry.padGridBounds.getWidth() - 3 * s (6.0f)) / 4;

        // Fills row by row: cell 5 is column 1 of row 1. Every cell of a used row gets bounds,
        // including those with nothing in them yet.
        for (int i = 0; i < 8; ++i)
            if (i < 4 || gridRows == 2)
                geometry.padCellBounds[(size_t) i] = { geometry.padGridBounds.getX() + (i % 4) * (cellWidth + s (6.0f)),
                                                       geometry.padGridBounds.getY() + (i / 4) * (s (52.0f) + s (6.0f)),
                                                       cellWidth, s (52.0f) };

        geometry.padStatusBounds = top (c, 26.0f);
        top (c, 6.0f);

        // "+ SOUND" beside the grid's "+" cell, the name and DELETE
        line = top (c, 26.0f);
        tr.addSoundButton.setBounds (left (line, 74.0f));
        left (line, 6.0f);
        tr.deleteSoundButton.setBounds (right (line, 58.0f));
        right (line, 6.0f);
        tr.soundNameEditor.setBounds (line);
        top (c, 6.0f);

        // How it hears
        geometry.soundInputBox = top (c, 84.0f);
        // The inset is at the sides only; the rows inside bring their own gaps of 2 and 4 from the
        // top.
        auto box = geometry.soundInputBox.reduced (s (6.0f), 0);
        top (box, 2.0f);
        tr.soundInputHeader.setBounds (top (box, 14.0f));
        top (box, 2.0f);
        line = top (box, 30.0f);
        // The knob is 50 high in a line of 30. It starts 2 above the line and hangs down into the
        // next one.
        tr.guardKnob.setBounds (right (line, 52.0f).withY (line.getY() - s (2.0f)).withHeight (s (50.0f)));
        right (line, 10.0f);
        tr.soundTeachButton.setBounds (left (line, 34.0f));
        left (line, 8.0f);
        tr.clearSoundButton.setBounds (right (line, 52.0f));
        right (line, 8.0f);
        // The take strip gets what is left between the teach button and the clear button.
        geometry.padTakeStripBounds = line;
        top (box, 4.0f);
        // Keeps the second line clear of the knob that hangs into it: 62 is its width of 52 plus
        // the gap of 10.
        line = top (box, 26.0f).withTrimmedRight (s (62.0f));
        const int typeWidth = combo (tr.soundTypeBox, 96.0f);
        // The box is 22 high and centred in its line of 26; its width is passed again unchanged
        // because the call sets both dimensions.
        tr.soundTypeBox.setBounds (
            VoicePanelLayout::takeLeft (line, typeWidth).withSizeKeepingCentre (typeWidth, s (22.0f)));
        top (c, 6.0f);

        // What it plays
        geometry.soundOutputBox = top (c, 72.0f);
        // Reuses the variable for the second box, so every top (box, ...) from here on cuts from
        // the output box.
        box = geometry.soundOutputBox.reduced (s (6.0f), 0);
        top (box, 2.0f);
        tr.soundOutputHeader.setBounds (top (box, 14.0f));
        top (box, 2.0f);
        line = top (box, 24.0f);
        tr.soundNoteBox.setBounds (VoicePanelLayout::takeLeft (line, combo (tr.soundNoteBox, 120.0f)));
        left (line, 4.0f);
        tr.sampleButton.setBounds (line);
        top (box, 4.0f);
        line = top (box, 20.0f);
        tr.velocityFromHitToggle.setBounds (left (line, 126.0f));
        left (line, 4.0f);
        tr.cutSelfToggle.setBounds (left (line, 84.0f));

        top (c, 8.0f);
        line = top (c, 22.0f);
        tr.saveKitButton.setBounds (left (line, 74.0f));
        left (line, 4.0f);
        tr.loadKitButton.setBounds (left (line, 74.0f));
        left (line, 8.0f);
        tr.kitNameLabel.setBounds (line);
        // Called last, after the teach button has its bounds for this pass.
        tr.refreshSoundTeachButton();

        // 360 with one row of pads and 418 with two: a second row adds its 52 and a gap of 6.
        return 30 + 26 + 26 + (26 + 24 + 22 + 20 + 18) + 18 + 10 + 8 + 5 * 6 + 4 + 4 + 12 + 6 * (gridRows - 1)
               + 52 * gridRows + 22 + 8;
    }

    // Stacks four sections. Each height passed to placeSection is the sum of the rows and gaps cut
    // from it plus 6 + 15, so an added row has to be added to that sum and to neededHeight as
    // well.
    int outPage (Rect c)
    {
        auto& o = panel.out();
        // Flat notes open two more rows in NOTES: 4 + 26 + 2 + 22 = 54 units, which take the
        // section from 77 to 131.
        const bool plain = panel.getPanelState().flatNotes;

        auto notes = lay.placeSection (c, s (26 + 26 + 4 + (plain ? 26 + 22 + 4 + 2 : 0) + 6 + 15), "NOTES");
        o.notesModeLabel.setBounds ({});
        o.plainNotesToggle.setBounds ({});
        auto modeLine = top (notes, 26.0f);
        o.notesModeBox.setBounds (VoicePanelLayout::takeLeft (modeLine, combo (o.notesModeBox, 190.0f)));
        top (notes, 4.0f);
        auto line = top (notes, 26.0f);
        o.velocityLabel.setBounds (left (line, 70.0f));
        o.velocitySourceBox.setBounds (line);

        if (plain)
        {
            top (notes, 4.0f);
            line = top (notes, 26.0f);
            o.switchAtLabel.setBounds (left (line, 70.0f));
            o.timingBox.setBounds (VoicePanelLayout::takeRight (line, combo (o.timingBox, 120.0f)));
            o.timingLabel.setBounds (right (line, 54.0f));
            // The slider comes last because it takes what the label at the left and the timing
            // pair at the right leave over.
            o.switchAtSlider.setBounds (line.withTrimmedRight (s (8.0f)));
            top (notes, 2.0f);
            o.legatoSwitchToggle.setBounds (top (notes, 22.0f));
        }
        else
        {
            noSize ({ &o.switchAtLabel, &o.timingBox, &o.timingLabel, &o.switchAtSlider, &o.legatoSwitchToggle });
        }

        auto capture = lay.placeSection (c, s (24 + 20 + 20 + 4 + 4 + 6 + 15), "CAPTURE");
        auto cards = top (capture, 24.0f);
        // A third of the width after two gaps of 4, but at least 70.
        const int cardWidth = std::max (s (70.0f), (cards.getWidth() - s (8.0f)) / 3);

        for (auto& card : geometry.outputCardBounds)
        {
            card = VoicePanelLayout::takeLeft (cards, cardWidth);
            left (cards, 4.0f);
        }

        // The cards are plain rectangles in the geometry, and the switches listed here get no size
        // beside them.
        noSize ({ &o.monitorToggles[0], &o.monitorToggles[1], &o.monitorToggles[2], &o.recordNotesToggle,
                  &o.recordExpressionToggle, &o.recordSoundHitsToggle, &o.monitorHeaderLabel, &o.recordHeaderLabel });
        top (capture, 4.0f);
        auto traces = top (capture, 20.0f);
        o.liveTraceToggle.setBounds (VoicePanelLayout::takeLeft (traces, (traces.getWidth() - s (8.0f)) / 2));
        left (traces, 8.0f);
        o.spectrogramToggle.setBounds (traces);
        top (capture, 4.0f);
        o.polishToggle.setBounds (top (capture, 20.0f));

        auto transpose = lay.placeSection (c, s (26 + 26 + 6 + 15), "TRANSPOSE");
        lay.placeLabelledRow (transpose, o.octaveLabel, o.octaveSlider);
        lay.placeLabelledRow (transpose, o.semitoneLabel, o.semitoneSlider);

        auto detail = lay.placeSection (c, s (26 + 22 + 4 + 6 + 15), "DETAIL");
        line = top (detail, 26.0f);
        o.printDetailLabel.setBounds (left (line, 70.0f));
        o.printDetailBox.setBounds (VoicePanelLayout::takeLeft (line, combo (o.printDetailBox, 150.0f)));
        top (detail, 4.0f);
        o.cc14BitToggle.setBounds (top (detail, 22.0f));

        // The four sections with the gaps between them and the page's insets take more than the page's nominal
        // height: the fit gives them that much, so DETAIL's last row keeps its place
        neededHeight = (plain ? 131 : 77) + 93 + 73 + 73 + 3 * 6 + 14;
        // The nominal height, 28 less than neededHeight in both cases: 374 against 402 with flat
        // notes, 320 against 348 without. The fit at the end of resized() takes the larger one.
        return plain ? 374 : 320;
    }

    /** What a page's rows take when that is more than its nominal height (0 when it is not). */
    int neededHeight = 0;

private:
    VoiceSettingsComponent& panel;
    VoicePanelLayout& lay;
    VoicePanelGeometry& geometry;
};
} // namespace

// Cuts the panel's strips from the top of one shrinking rectangle, reserves the lines under the
// page from the bottom, and gives the page what is left. The height fit comes last because it
// needs the page's height. JUCE calls resized() again when a component's size changes, so the same
// state has to lead to the same height or the panel would not settle.
void VoiceSettingsComponent::resized()
{
    auto& lay = layoutPart;
    const auto& state = context.panelState();

    // The scale first (a change fits the height anew), then on the very first pass the editor's extra height
    lay.takeUiScale (getAppSettings().scale().getUiScale());
    // Kept in the panel for getUiScale(). Every s() below depends on the scale, so nothing can be
    // measured before this.
    uiScale = lay.getUiScale();

    if (lay.isFirstPass())
    {
        lay.finishFirstPass();
        lay.readExtraHeight (state.voicePanelExtraHeight, state.voicePanelExtraHeightSet);
        applyKnobHelpTexts();
        // The window keeps using this look and feel, so voiceLnF has to outlive it. The member
        // order sees to that: voiceLnF is declared first and is therefore destroyed after
        // tooltipWindow.
        tooltipWindow.setLookAndFeel (&voiceLnF);
    }

    voiceLnF.scale = uiScale;

    VoicePageLayout page (*this, lay, geometry);
    const auto s = [&lay] (float v) { return lay.scaled (v); };
    const auto top = [&s] (Rect& r, float n) { return VoicePanelLayout::takeTop (r, s (n)); };
    const auto left = [&s] (Rect& r, float n) { return VoicePanelLayout::takeLeft (r, s (n)); };
    const auto right = [&s] (Rect& r, float n) { return VoicePanelLayout::takeRight (r, s (n)); };
    // Has to come before the first rectangle is stored, since the pages fill in only what they
    // show and append their captions.
    geometry.clearPage();
    lay.setPageHeights (0, 0);

    // The same margin of 12 is added again under the page when the height is fitted.
    auto r = getLocalBounds().reduced (s (12.0f));

    // Preset bar
    auto bar = top (r, 22.0f);
    savePresetButton.setBounds (right (bar, 50.0f).reduced (0, s (1.0f)));
    right (bar, 4.0f);
    presetBox.setBounds (bar.reduced (0, s (1.0f)));
    top (r, 4.0f);

    // Header row: the painted MIC/FILE switch at the left, MONITOR and RECORD at the right
    auto header = top (r, 22.0f);
    // MONITOR, RECORD and the source switch are stored as rectangles only, with no child component
    // behind them here.
    geometry.recordToggleBounds = right (header, 74.0f);
    right (header, 6.0f);
    geometry.monitorToggleBounds = right (header, 92.0f);
    right (header, 10.0f);
    geometry.sourceSelectorBounds = left (header, 64.0f);
    auto& src = sourcePart;

    for (auto* hidden : { &src.micSourceButton, &src.fileSourceButton })
    {
        hidden->setVisible (false);
        hidden->setBounds ({});
    }

    top (r, 4.0f);

    // Source row: in a host the bus box and its status, in the standalone the input device and its round trip,
    // from a file play, the file's overview, PRINT and the file's name; the speaker is the last always
    auto source = top (r, 20.0f);
    top (r, 8.0f);
    const bool fromFile = src.isFileInput();
    const bool standalone = ! context.voiceBus().isPluginBuild();
    auto& busBox = input().voiceBusBox;
    auto& trip = roundTrip();
    // Each belongs to one kind of source, so both are emptied first and only the active branch
    // below fills its own.
    geometry.busStatus = {};
    geometry.fileWaveBounds = {};
    busBox.setVisible (! fromFile && ! standalone);
    src.inputDeviceButton.setVisible (standalone && ! fromFile);
    trip.roundTripButton.setVisible (standalone && ! fromFile);
    trip.roundTripStatusLabel.setVisible (standalone && ! fromFile);
    src.printFileButton.setVisible (fromFile);
    src.filePlayButton.setVisible (fromFile);
    src.fileNameLabel.setVisible (fromFile);
    src.monitorButton.setVisible (true);

    // Every control of the source row loses its bounds first, so the branches have to mention only
    // what they show.
    for (juce::Component* c : { (juce::Component*) &busBox, (juce::Component*) &src.inputDeviceButton,
                                (juce::Component*) &trip.roundTripButton, (juce::Component*) &trip.roundTripStatusLabel,
                                (juce::Component*) &src.printFileButton, (juce::Component*) &src.filePlayButton,
                                (juce::Component*) &src.fileNameLabel })
        c->setBounds ({});

    if (fromFile)
    {
        src.filePlayButton.setBounds (left (source, 26.0f));
        left (source, 4.0f);
        src.monitorButton.setBounds (left (source, 26.0f));
        left (source, 6.0f);
        src.fileNameLabel.setBounds (right (source, 112.0f));
        right (source, 5.0f);
        src.printFileButton.setBounds (right (source, 50.0f));
        right (source, 5.0f);
        geometry.fileWaveBounds = source.reduced (0, s (3.0f));
    }
    else
    {
        // The speaker sits at the right end here, but next to the play button when the source is a
        // file.
        src.monitorButton.setBounds (right (source, 26.0f));
        right (source, 6.0f);

        if (! standalone)
        {
            busBox.setBounds (left (source, 96.0f).reduced (0, s (1.0f)));
            left (source, 8.0f);
            geometry.busStatus = source;
        }
        else
        {
            // The standalone records from its own device and measures its round trip through the speakers
            src.inputDeviceButton.setBounds (
                VoicePanelLayout::takeLeft (source, std::min (source.getWidth() / 3, s (110.0f))));
            left (source, 6.0f);
            // Half of what the device button left, at most 170. At scale 1 a row of 300 gives the
            // device button 100, this button 97 and the status label the last 91.
            trip.roundTripButton.setBounds (
                VoicePanelLayout::takeLeft (source, std::min (source.getWidth() / 2, s (170.0f))));
            left (source, 6.0f);
            trip.roundTripStatusLabel.setBounds (source);
        }
    }

    // Pages other than CAL and TRIG give their controls no size
    if (currentTab != calTab)
    {
        for (juce::Component* c :
             { (juce::Component*) &calPart.profileBox, (juce::Component*) &calPart.profileScanButton,
               (juce::Component*) &calPart.profileSaveAsButton, (juce::Component*) &calPart.calibrationResetButton,
               (juce::Component*) &calPart.guidedSetupButton })
            c->setBounds ({});

        // The buttons exist once per take slot, so all slots are cleared and not just those of the
        // open measurement.
        for (size_t t = 0; t < VoicePanelCalTab::numTakeSlots; ++t)
        {
            calPart.vowelRecordButtons[t].setBounds ({});
            calPart.vowelRedoButtons[t].setBounds ({});
        }
    }

    if (currentTab != trigTab)
        for (auto* control : trigPart.soundEditorControls())
            control->setBounds ({});

    // The signal cards share the width by the editor's weights, 8 apart, above the height grip
    auto cardRow = VoicePanelLayout::takeTop (r, std::max (0, lay.getExtraHeight()) + s (110.0f));
    // The floor of 0.01 keeps the sum above 0 for the division below, even if all three stored
    // weights are 0.
    const float weights[] { std::max (0.01f, state.cardAudio), std::max (0.01f, state.cardVowel),
                            std::max (0.01f, state.cardPitch) };
    const float sum = weights[0] + weights[1] + weights[2];
    const int span = cardRow.getWidth() - 2 * s (8.0f);

    // The first two cards are rounded and the third takes the rest, so no pixel is lost at the
    // right edge. A span of 400 with weights 1, 1 and 2 gives 100, 100 and 200.
    for (int i = 0; i < 3; ++i)
    {
        auto& card = geometry.cards[(size_t) i];
        card =
            i < 2 ? VoicePanelLayout::takeLeft (cardRow, juce::roundToInt ((float) span * weights[i] / sum)) : cardRow;

        // The gap itself is stored as the divider between two cards.
        if (i < 2)
            geometry.cardDividers[(size_t) i] = left (cardRow, 8.0f);

        geometry.cardViews[(size_t) i] = lay.cardBodyOf (card);
    }

    // The buttons lie in the card's title strip and are cut from the right, so the spectrum button
    // is placed first and the wave button ends up to its left.
    auto audioTitle = geometry.cards[0].withHeight (s (17.0f)).reduced (s (5.0f), s (1.0f));
    freqCardButton.setBounds (right (audioTitle, 34.0f));
    right (audioTitle, 3.0f);
    waveCardButton.setBounds (right (audioTitle, 36.0f));
    auto pitchTitle = geometry.cards[2].withHeight (s (17.0f)).reduced (s (5.0f), s (1.0f));
    wheelCardButton.setBounds (right (pitchTitle, 38.0f));
    right (pitchTitle, 3.0f);
    rollCardButton.setBounds (right (pitchTitle, 32.0f));
    vowelMapLive->setBounds (geometry.cardViews[1]);

    top (r, 3.0f);
    geometry.heightGrip = top (r, 9.0f);
    top (r, 3.0f);
    geometry.inputMeter = top (r, 14.0f);
    top (r, 6.0f);

    // The tab strip: each tab an equal share of what is left; the chosen one reaches into the page
    auto strip = top (r, 26.0f);

    // Dividing the remaining width by the remaining tabs spreads the rounding: a strip of 500
    // gives four tabs of 71 and three of 72, with nothing left over.
    for (int m = 0; m < numTabs; ++m)
    {
        auto tab =
            VoicePanelLayout::takeLeft (strip, m < numTabs - 1 ? strip.getWidth() / (numTabs - m) : strip.getWidth())
                .reduced (s (2.0f), 0);

        // The scaled 4 bridges the gap between the strip and the page card, and the 3 fixed pixels
        // overlap the card's edge.
        if (m == currentTab)
            tab.setHeight (tab.getHeight() + s (4.0f) + 3);

        tabButtons[(size_t) m].setBounds (tab);
    }

    top (r, 4.0f);
    geometry.pageCard = r;
    auto p = r.reduced (s (10.0f), s (8.0f));

    // Under the page: the delay readout on CAL, INPUT, TRACK and TRIG, and on INPUT the take line with Trash
    for (auto* t : { &livePreviewToggle, &recordOnPlayToggle, &previewDuringPlaybackToggle })
    {
        // These three switches are hidden and emptied on every tab.
        t->setVisible (false);
        t->setBounds ({});
    }

    const bool withTake = currentTab == inputTab;
    const bool withDelay =
        currentTab == calTab || currentTab == inputTab || currentTab == trackTab || currentTab == trigTab;
    // 40 on INPUT, 16 on CAL, TRACK and TRIG, 0 on the rest. It stays a design length, because the
    // height fit needs it unscaled.
    const int takeRowHeight = (withTake ? 22 + 2 : 0) + (withDelay ? 16 : 0);
    auto under = VoicePanelLayout::takeBottom (p, s ((float) takeRowHeight));

    if (withDelay)
        geometry.latencyBounds = top (under, 16.0f);

    statusPart.latencyLabel.setVisible (withDelay);
    statusPart.latencyLabel.setBounds (geometry.latencyBounds);

    // The latest take's row with its Trash at the right
    const bool withTakeRow = withTake && takeRow != nullptr;
    // The Trash button follows the take row: without a row object it stays hidden, even though it
    // is given a place below.
    src.takeTrashButton.setVisible (withTakeRow);
    src.takeTrashButton.setBounds ({});

    if (takeRow != nullptr)
    {
        takeRow->setVisible (withTakeRow);
        takeRow->setBounds ({});
    }

    if (withTake)
    {
        top (under, 2.0f);
        auto line = top (under, 22.0f);
        src.takeTrashButton.setBounds (right (line, 62.0f));
        right (line, 4.0f);
        geometry.takeLineBounds = line;

        if (takeRow != nullptr)
            takeRow->setBounds (line);
    }

    inputCurvePad.setVisible (currentTab == inputTab);

    // Leaves 6 between the page and the lines under it. This and the card's lower inset of 8 are
    // the 14 units a page's returned height has to cover.
    VoicePanelLayout::takeBottom (p, s (6.0f));
    geometry.pageContent = p;
    // The default for all pages. It has to be set before the switch below, because the TRACK page
    // overwrites it.
    geometry.gateDragBounds = geometry.cardViews[0];

    // The keep-in-key switch belongs to the TUNE page's bind line
    out().keepInKeyToggle.setVisible (currentTab == tuneTab);

    if (currentTab != tuneTab)
        out().keepInKeyToggle.setBounds ({});

    int contentHeight = 0;

    // An index outside the known tabs falls through to the OUT page, so a page is laid out in
    // every case.
    switch (currentTab)
    {
        case calTab:
            contentHeight = page.calPage (p);
            break;
        case inputTab:
            contentHeight = page.inputPage (p);
            break;
        case trackTab:
            contentHeight = page.trackPage (p);
            break;
        case tuneTab:
            contentHeight = page.tunePage (p);
            break;
        case routesTab:
            contentHeight = page.routesPage (p);
            break;
        case trigTab:
            contentHeight = page.trigPage (p);
            break;
        case outTab:
        default:
            contentHeight = page.outPage (p);
            break;
    }

    lay.setPageHeights (contentHeight, takeRowHeight);

    // The height the page wants: its own height under the page card's top, with the margins
    int bottom = 0;

    // The lowest visible child is only a fallback for a page that reports no height; a height
    // above 0 replaces it below.
    for (auto* child : getChildren())
        if (child->isVisible())
            bottom = std::max (bottom, child->getBottom());

    if (currentTab == routesTab)
        bottom = std::max (bottom, geometry.routeListBounds.getBottom());

    // Rebuilds the lower edge from the card's top, its inset of 8, the lines under the page and
    // the larger page height. At scale 1, TRACK with its card at y 300 gives 8 + 300 + 16 + 323 =
    // 647. The present panel height is not part of it, so the fit does not feed on its own result.
    if (contentHeight > 0)
        bottom = s (8.0f) + geometry.pageCard.getY() + s ((float) takeRowHeight)
                 + s ((float) std::max (contentHeight, page.neededHeight));

    // The 12 is the panel's bottom margin, which makes 659 of the 647 above. The fit is also told
    // whether the height grip is being dragged at the moment.
    lay.fitHeightToPage (currentTab, bottom + s (12.0f), pointerPart.isHeightGripDragging());
}

} // namespace velmora::ui

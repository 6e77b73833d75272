// The voice panel's layout pass: the preset bar, the voice bus line, the three signal cards, the input
// meter, the tab strip, the page card and the active page. Every length is a design length at UI scale 1.

#include "ui/editor/voicepanel/VoicePanelVowelMap.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/editor/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelTakeDragRow.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Rect = juce::Rectangle<int>;

/** Places one page of controls inside its content rectangle, recording the captions the paint draws. */
class PageLayout
{
public:
    PageLayout (VoiceSettingsComponent& panelToUse, VoicePanelGeometry& geometryToUse, float scaleToUse)
        : panel (panelToUse)
        , geometry (geometryToUse)
        , scale (scaleToUse)
    {
    }

    int s (float v) const noexcept { return juce::roundToInt (v * scale); }

    /** The width that fits a combo box's widest item in the panel's font, plus room for the arrow. */
    int comboWidth (const juce::ComboBox& box, float minimum) const
    {
        const auto font = makeUiFontSemiBold ((float) s (12.0f));
        int widest = 0;

        for (int i = 0; i < box.getNumItems(); ++i)
            widest = std::max (widest, font.getStringWidth (box.getItemText (i)));

        return std::max (s (minimum), widest + 28);
    }

    static void place (juce::Component& c, Rect r) { c.setBounds (r); }

    Rect take (Rect& r, float height, float gapAfter = 0.0f) const
    {
        auto line = r.removeFromTop (s (height));
        r.removeFromTop (s (gapAfter));
        return line;
    }

    /** A knob card: an 11-high caption, 3 below it a row of knobs 60 wide and 4 apart, centred when fewer
        than three; an optional link toggle between the first two and an optional toggle under the first.
    */
    void knobCard (Rect& column, const juce::String& title, std::initializer_list<juce::Component*> knobs,
                   juce::Component* link, juce::Component* under)
    {
        auto card = take (column, under != nullptr ? 79.0f : 64.0f, 8.0f);
        geometry.groupCaptions.push_back ({ card.removeFromTop (s (11.0f)), title });
        card.removeFromTop (s (3.0f));
        const int n = (int) knobs.size();
        const int rowWidth = n * s (60.0f) + (n - 1) * s (4.0f);
        auto row = card.removeFromTop (s (50.0f)).withSizeKeepingCentre (rowWidth, s (50.0f));
        std::vector<Rect> cells;

        for (auto* knob : knobs)
        {
            cells.push_back (row.removeFromLeft (s (60.0f)));
            knob->setBounds (cells.back());
            row.removeFromLeft (s (4.0f));
        }

        if (link != nullptr && cells.size() >= 2)
            link->setBounds (
                Rect (s (15.0f), s (15.0f))
                    .withCentre ({ (cells[0].getRight() + cells[1].getX()) / 2, cells[0].getY() + s (18.0f) }));

        if (under != nullptr)
            under->setBounds (Rect (s (15.0f), s (15.0f)).withCentre ({ cells[0].getCentreX(), card.getCentreY() }));
    }

    /** Knob groups in one row: each group's caption over its knobs (52 wide, `gap` apart), 20 between groups. */
    void knobGroups (Rect& area, std::initializer_list<std::pair<const char*, std::vector<juce::Component*>>> groups,
                     float gap, bool centred)
    {
        int total = 0;

        for (const auto& [title, knobs] : groups)
            total += (int) knobs.size() * s (52.0f) + ((int) knobs.size() - 1) * s (gap);

        total += ((int) groups.size() - 1) * s (20.0f);
        auto captions = take (area, 11.0f, 3.0f);
        auto row = take (area, 50.0f);

        if (centred)
        {
            captions = captions.withSizeKeepingCentre (std::min (total, captions.getWidth()), captions.getHeight());
            row = row.withSizeKeepingCentre (std::min (total, row.getWidth()), row.getHeight());
        }

        for (const auto& [title, knobs] : groups)
        {
            const int width = (int) knobs.size() * s (52.0f) + ((int) knobs.size() - 1) * s (gap);
            geometry.groupCaptions.push_back ({ captions.removeFromLeft (width), title });
            captions.removeFromLeft (s (20.0f));

            for (auto* knob : knobs)
            {
                knob->setBounds (row.removeFromLeft (s (52.0f)));
                row.removeFromLeft (s (gap));
            }

            row.removeFromLeft (s (20.0f - gap));
        }
    }

    void inputPage (Rect c)
    {
        auto& in = panel.input();

        if (in.gainWarningLabel.isVisible())
        {
            auto line = take (c, 22.0f, 6.0f);

            if (in.gainFixButton.isVisible())
            {
                in.gainFixButton.setBounds (line.removeFromRight (s (50.0f)));
                line.removeFromRight (s (6.0f));
            }

            in.gainWarningLabel.setBounds (line);
        }

        in.autoGainToggle.setBounds ({});
        c.removeFromTop (s (8.0f));

        auto block = take (c, 280.0f);
        auto column = block.removeFromRight (s (188.0f));
        block.removeFromRight (s (12.0f));
        const int side = std::max (0, std::min (block.getWidth(), block.getHeight() - s (6.0f) - s (22.0f)));
        geometry.curvePad = block.removeFromTop (side).removeFromLeft (side);
        panel.inputCurvePad.setBounds (geometry.curvePad);
        block.removeFromTop (s (6.0f));
        in.curvePresetBox.setBounds (block.removeFromTop (s (22.0f)).removeFromLeft (std::max (side, s (120.0f))));

        knobCard (column, "Input", { &in.gainKnob, &in.lowCutKnob, &in.highCutKnob }, nullptr, nullptr);
        knobCard (column, "Note Gate", { &in.noteOnKnob, &in.noteOffKnob, &in.levelWindowKnob }, &in.gateSameToggle,
                  nullptr);
        knobCard (column, "Loudness Range", { &in.quietKnob, &in.fullKnob }, nullptr, &in.anchorQuietToggle);
    }

    void trackPage (Rect c)
    {
        auto& tr = panel.track();
        geometry.scopeWell = take (c, 132.0f, 8.0f);
        geometry.gateDragBounds = geometry.scopeWell;

        auto line = take (c, 24.0f, 6.0f);
        tr.noteEntryLabel.setBounds (line.removeFromLeft (s (72.0f)));
        tr.noteEntryBox.setBounds (line.removeFromLeft (comboWidth (tr.noteEntryBox, 190.0f)).reduced (0, s (2.0f)));
        line = take (c, 26.0f, 6.0f);
        tr.styleLabel.setBounds (line.removeFromLeft (s (88.0f)));
        tr.styleBox.setBounds (line.removeFromLeft (comboWidth (tr.styleBox, 110.0f)).reduced (0, s (2.0f)));

        knobGroups (c,
                    { { "Detect", { &tr.clarityKnob, &tr.breathKnob } },
                      { "Note", { &tr.velWindowKnob, &tr.splitKnob, &tr.releaseKnob } } },
                    4.0f, false);

        c.removeFromTop (s (10.0f));
        line = take (c, 22.0f);
        tr.holdThroughConsonantsToggle.setBounds (line.removeFromLeft ((line.getWidth() - s (10.0f)) / 2));
        line.removeFromLeft (s (10.0f));
        tr.voicelessStartsNotesToggle.setBounds (line);
    }

    void tunePage (Rect c)
    {
        auto& tu = panel.tune();
        auto line = take (c, 24.0f, 6.0f);
        tu.tunePresetLabel.setBounds (line.removeFromLeft (s (44.0f)));
        tu.tunePresetBox.setBounds (line.removeFromLeft (comboWidth (tu.tunePresetBox, 150.0f)).reduced (0, s (2.0f)));

        line = take (c, 24.0f, 6.0f);
        tu.keyLabel.setBounds (line.removeFromLeft (s (30.0f)));
        tu.keyBox.setBounds (line.removeFromLeft (comboWidth (tu.keyBox, 50.0f)).reduced (0, s (2.0f)));
        line.removeFromLeft (s (4.0f));
        tu.scaleBox.setBounds (line.removeFromLeft (comboWidth (tu.scaleBox, 84.0f)).reduced (0, s (2.0f)));
        line.removeFromLeft (s (8.0f));
        panel.keyDetect().detectKeyButton.setBounds (line.removeFromLeft (s (76.0f)).reduced (0, s (2.0f)));

        line = take (c, 24.0f, 4.0f);
        tu.tuneBindLabel.setBounds (line.removeFromLeft (s (32.0f)));
        tu.tuneBindBox.setBounds (line.removeFromLeft (comboWidth (tu.tuneBindBox, 100.0f)).reduced (0, s (2.0f)));
        line.removeFromLeft (s (4.0f));
        tu.tuneBindLearnButton.setBounds (line.removeFromLeft (s (58.0f)).reduced (0, s (2.0f)));

        geometry.keyResults = take (c, 20.0f, 8.0f);
        auto candidates = geometry.keyResults;
        geometry.keyResultsCaption = candidates.removeFromLeft (s (44.0f));
        const int width = std::max (s (60.0f), candidates.getWidth() / 3 - s (4.0f));

        for (auto& r : geometry.keyCandidates)
        {
            r = candidates.removeFromLeft (width);
            candidates.removeFromLeft (s (4.0f));
        }

        knobGroups (c,
                    { { "Correction",
                        { &tu.pitchSmoothKnob, &tu.autoTuneKnob, &tu.retuneKnob, &tu.flexKnob, &tu.humanizeKnob } },
                      { "Range", { &tu.pitchLowKnob, &tu.pitchHighKnob } } },
                    6.0f, true);
        c.removeFromTop (s (8.0f));
        geometry.tuneRoll = c;
    }

    /** A titled section of the OUT page: the title band of 15, content inset 7 at the sides; 6 follows. */
    Rect section (Rect& c, const juce::String& title, float height)
    {
        auto area = take (c, height, 6.0f);
        geometry.sectionTitles.push_back ({ area, title });
        area.removeFromTop (s (15.0f));
        return area.reduced (s (7.0f), 0);
    }

    void labelledRow (Rect& area, juce::Component& label, juce::Component& control)
    {
        auto row = take (area, 26.0f);
        label.setBounds (row.removeFromLeft (std::min (s (70.0f), row.getWidth())));
        control.setBounds (row);
    }

    void outPage (Rect c)
    {
        auto& o = panel.out();
        const bool plain = o.plainNotesToggle.getToggleState();

        auto notes = section (c, "NOTES", 26 + 26 + 4 + 26 + (plain ? 26 + 22 + 4 + 2 : 0) + 6 + 15);
        o.notesModeLabel.setBounds ({});
        o.notesModeBox.setBounds (take (notes, 26.0f, 4.0f).removeFromLeft (comboWidth (o.notesModeBox, 190.0f)));
        labelledRow (notes, o.velocityLabel, o.velocitySourceBox);
        notes.removeFromTop (s (4.0f));
        o.plainNotesToggle.setBounds (take (notes, 26.0f));

        if (plain)
        {
            notes.removeFromTop (s (4.0f));
            auto line = take (notes, 26.0f, 2.0f);
            o.switchAtLabel.setBounds (line.removeFromLeft (s (70.0f)));
            o.timingBox.setBounds (line.removeFromRight (comboWidth (o.timingBox, 120.0f)));
            o.timingLabel.setBounds (line.removeFromRight (s (54.0f)));
            o.switchAtSlider.setBounds (line.withTrimmedRight (s (8.0f)));
            o.legatoSwitchToggle.setBounds (take (notes, 22.0f));
        }
        else
        {
            for (juce::Component* hidden : { (juce::Component*) &o.switchAtLabel, (juce::Component*) &o.timingBox,
                                             (juce::Component*) &o.timingLabel, (juce::Component*) &o.switchAtSlider,
                                             (juce::Component*) &o.legatoSwitchToggle })
                hidden->setBounds ({});
        }

        // What is heard live and what a take keeps: one painted card per output, clicked through its modes
        auto capture = section (c, "CAPTURE", 24 + 4 + 20 + 4 + 20 + 20 + 6 + 15);
        auto cards = take (capture, 24.0f, 4.0f);
        const int cardWidth = std::max (s (70.0f), (cards.getWidth() - s (8.0f)) / 3);

        for (auto& card : geometry.outputCardBounds)
        {
            card = cards.removeFromLeft (cardWidth);
            cards.removeFromLeft (s (4.0f));
        }

        for (juce::Component* hidden :
             { (juce::Component*) &o.monitorHeaderLabel, (juce::Component*) &o.recordHeaderLabel,
               (juce::Component*) &o.monitorToggles[0], (juce::Component*) &o.monitorToggles[1],
               (juce::Component*) &o.monitorToggles[2], (juce::Component*) &o.recordNotesToggle,
               (juce::Component*) &o.recordExpressionToggle, (juce::Component*) &o.recordSoundHitsToggle })
            hidden->setBounds ({});

        auto traces = take (capture, 20.0f, 4.0f);
        o.liveTraceToggle.setBounds (traces.removeFromLeft ((traces.getWidth() - s (8.0f)) / 2));
        traces.removeFromLeft (s (8.0f));
        o.spectrogramToggle.setBounds (traces);
        o.polishToggle.setBounds (take (capture, 20.0f));
        o.keepInKeyToggle.setBounds (take (capture, 20.0f));

        auto transpose = section (c, "TRANSPOSE", 26 + 26 + 6 + 15);
        labelledRow (transpose, o.octaveLabel, o.octaveSlider);
        labelledRow (transpose, o.semitoneLabel, o.semitoneSlider);

        auto detail = section (c, "DETAIL", 26 + 22 + 4 + 6 + 15);
        auto line = take (detail, 26.0f, 4.0f);
        o.printDetailLabel.setBounds (line.removeFromLeft (s (70.0f)));
        o.printDetailBox.setBounds (line.removeFromLeft (comboWidth (o.printDetailBox, 150.0f)));
        o.cc14BitToggle.setBounds (take (detail, 22.0f));
    }

    void routesPage (Rect c)
    {
        auto& ro = panel.routes();
        auto& rows = panel.routeSlots();
        const auto& slots = panel.getPanelState().routeSlots;
        const int numRows = rows.getNumRows();
        const int selected = ro.getSelectedRoute();
        const bool selectedInRows = std::find (slots.begin(), slots.end(), selected) != slots.end();

        // Everything of a route is placed only for the routes in rows (and its knobs for the selected one)
        for (int r = 0; r < VoicePanelRoutesTab::numRoutes; ++r)
        {
            ro.routeToggle (r).setBounds ({});
            ro.routeSmoothKnob (r).setBounds ({});
            ro.routeTargetBox (r).setBounds ({});
            ro.routeSmoothLabels[(size_t) r].setBounds ({});
            rows.routeSourceBoxes[(size_t) r].setBounds ({});
            rows.routeLearnButtons[(size_t) r].setBounds ({});
            rows.routePrintRateBoxes[(size_t) r].setBounds ({});
            panel.routeCurvePads[(size_t) r].setBounds ({});
        }

        for (juce::Component* c2 : { (juce::Component*) &ro.vowelTuneKnob, (juce::Component*) &ro.vowelLockKnob,
                                     (juce::Component*) &ro.dynamicsKnob, (juce::Component*) &ro.vowelTuneLabel,
                                     (juce::Component*) &ro.vowelLockLabel, (juce::Component*) &ro.noiseInvertToggle,
                                     (juce::Component*) &ro.formantScaleEditor })
            c2->setBounds ({});

        if (numRows == 0)
        {
            geometry.routesHint = take (c, 44.0f, 8.0f);
        }
        else
        {
            auto block = take (c, 126.0f, 8.0f);
            auto knobs = block.removeFromRight (s (2 * 52 + 8));
            block.removeFromRight (s (10.0f));
            geometry.routeCurve = block;

            // Every route with a curve shares the block; only the selected route's is shown
            for (int r = 0; r <= 7; ++r)
                panel.routeCurvePads[(size_t) r].setBounds (block);

            if (selectedInRows)
            {
                geometry.groupCaptions.push_back (
                    { take (knobs, 11.0f, 3.0f), VoicePanelRouteSlots::sourceName (selected) });
                auto row = take (knobs, 50.0f);
                ro.routeSmoothKnob (selected).setBounds (row.removeFromLeft (s (52.0f)));
                row.removeFromLeft (s (8.0f));

                if (selected == 0)
                    ro.dynamicsKnob.setBounds (row.removeFromLeft (s (52.0f)));
                else if (selected == 2 || selected == 3)
                    ro.vowelTuneKnob.setBounds (row.removeFromLeft (s (52.0f)));

                if (selected == 2 || selected == 3)
                {
                    knobs.removeFromTop (s (6.0f));
                    ro.vowelLockKnob.setBounds (take (knobs, 50.0f).removeFromLeft (s (52.0f)));
                }

                if (selected == 4)
                {
                    knobs.removeFromTop (s (6.0f));
                    ro.noiseInvertToggle.setBounds (take (knobs, 20.0f));
                }
            }
        }

        // The list: six rows in view at most, the others scroll under it
        const int pitch = s ((float) VoicePanelRouteSlots::rowPitch);
        const int listed = std::min (numRows, VoicePanelRouteSlots::numRows);
        const int all = listed * pitch;

        if (listed > 0)
        {
            const int v = std::min (all, VoicePanelRouteSlots::rowsInView * pitch);
            geometry.routeListBounds = c.removeFromTop (std::max (pitch, v - v % pitch));
        }

        const auto list = geometry.routeListBounds;
        geometry.routeScrollMax = std::max (0, all - list.getHeight());
        const int scroll = juce::jlimit (0, geometry.routeScrollMax, rows.getRouteScroll());
        rows.setRouteScroll (pitch > 0 ? scroll - scroll % pitch : 0);

        for (int j = 0; j < listed; ++j)
        {
            const Rect row (list.getX(), list.getY() - rows.getRouteScroll() + j * pitch, list.getWidth(),
                            s ((float) VoicePanelRouteSlots::rowHeight));

            // A row out of view keeps no place (its controls were cleared above)
            if (row.getBottom() <= list.getY() + 1 || row.getY() >= list.getBottom() - 1)
                continue;

            const int route = slots[(size_t) j];
            geometry.routeRowBounds[(size_t) j] = row;
            auto inner = row.reduced (s (4.0f), s (1.0f));
            geometry.routeGripBounds[(size_t) j] = inner.removeFromRight (s (16.0f));
            inner.removeFromRight (s (4.0f));
            inner.removeFromLeft (s (3.0f));
            ro.routeToggle (route).setBounds (inner.removeFromLeft (s (22.0f)));
            rows.routeSourceBoxes[(size_t) j].setBounds (inner.removeFromLeft (s (96.0f)).reduced (0, s (1.0f)));
            inner.removeFromLeft (s (4.0f));
            ro.routeTargetBox (route).setBounds (
                inner.removeFromLeft (std::max (0, std::min (inner.getWidth() - s (40.0f), s (126.0f))))
                    .reduced (0, s (1.0f)));
            inner.removeFromLeft (s (4.0f));
            geometry.routeFlipBounds[(size_t) j] = inner.removeFromLeft (s (20.0f)).reduced (0, s (3.0f));
            inner.removeFromLeft (s (3.0f));
            geometry.routeMeterBounds[(size_t) j] = inner.reduced (0, s (7.0f));
        }

        // Learning and print rates are reached through the row menu: the ALL box keeps no place either
        rows.allPrintRateBox.setBounds ({});
        auto line = take (c, 20.0f, 4.0f);
        rows.addRouteButton.setBounds (numRows < VoicePanelRouteSlots::numRows
                                           ? line.removeFromLeft (std::min (line.getWidth(), s (120.0f)))
                                           : Rect());
        line = take (c, 22.0f);
        rows.routeSendLabel.setBounds (line.removeFromLeft (s (40.0f)));
        rows.routeSendSlider.setBounds (line);
    }

    /** A button's width for its text, at least a minimum. */
    int buttonWidthFor (const juce::TextButton& button, float minimum) const
    {
        return std::max (s (minimum),
                         makeUiFontSemiBold ((float) s (11.0f)).getStringWidth (button.getButtonText()) + s (16.0f));
    }

    void calPage (Rect c)
    {
        auto& ca = panel.cal();
        const auto centred = [] (Rect line, int width)
        { return line.withSizeKeepingCentre (std::min (width, line.getWidth()), line.getHeight()); };

        ca.guidedSetupButton.setBounds (centred (take (c, 28.0f, 8.0f), s (230.0f)));
        ca.calibrateVoiceButton.setBounds (centred (take (c, 24.0f, 8.0f), s (230.0f)));
        ca.calibrationStatusLabel.setBounds (take (c, 15.0f, 5.0f));

        const int save = buttonWidthFor (ca.profileSaveAsButton, 48.0f),
                  scan = buttonWidthFor (ca.profileScanButton, 46.0f),
                  reset = buttonWidthFor (ca.calibrationResetButton, 50.0f);
        auto line = centred (take (c, 24.0f, 8.0f), reset + s (6.0f) + s (150.0f) + 2 * s (4.0f) + scan + save);
        ca.profileBox.setBounds (line.removeFromLeft (s (150.0f)));
        line.removeFromLeft (s (6.0f));
        ca.profileSaveAsButton.setBounds (line.removeFromLeft (save));
        line.removeFromLeft (s (4.0f));
        ca.profileScanButton.setBounds (line.removeFromLeft (scan));
        line.removeFromLeft (s (4.0f));
        ca.calibrationResetButton.setBounds (line);
        ca.vowelResetAllButton.setBounds (
            ca.vowelResetAllButton.isVisible() ? take (c, 22.0f).removeFromRight (s (64.0f)) : Rect());
    }

    void trigPage (Rect c)
    {
        auto& tr = panel.trig();
        auto line = take (c, 22.0f, 8.0f);
        tr.trigWaitBox.setBounds (
            line.removeFromRight (std::min (line.getWidth(), comboWidth (tr.trigWaitBox, 140.0f))));
        tr.soundsActiveToggle.setBounds (line);

        if (! tr.soundsActive())
        {
            for (auto* control : tr.soundEditorControls())
                control->setBounds ({});

            geometry.soundsOff = take (c, 84.0f);
            return;
        }

        line = take (c, 26.0f, 6.0f);
        tr.addSoundButton.setBounds (line.removeFromLeft (s (74.0f)));
        line.removeFromLeft (s (6.0f));
        tr.deleteSoundButton.setBounds (line.removeFromRight (s (58.0f)));
        line.removeFromRight (s (6.0f));
        tr.soundNameEditor.setBounds (line);

        // How it hears
        geometry.soundInputBox = take (c, 84.0f, 6.0f);
        auto box = geometry.soundInputBox.reduced (s (6.0f), 0);
        box.removeFromTop (s (2.0f));
        tr.soundInputHeader.setBounds (take (box, 14.0f, 2.0f));
        line = take (box, 30.0f, 4.0f);
        tr.guardKnob.setBounds (line.removeFromRight (s (52.0f)).withTrimmedTop (-s (2.0f)).withHeight (s (50.0f)));
        line.removeFromRight (s (10.0f));
        tr.soundTeachButton.setBounds (line.removeFromLeft (s (34.0f)));
        line.removeFromLeft (s (8.0f));
        tr.clearSoundButton.setBounds (line.removeFromRight (s (52.0f)));
        line = take (box, 26.0f).withTrimmedRight (s (62.0f));
        tr.soundTypeBox.setBounds (line.removeFromLeft (comboWidth (tr.soundTypeBox, 96.0f))
                                       .withSizeKeepingCentre (comboWidth (tr.soundTypeBox, 96.0f), s (22.0f)));

        // What it plays
        geometry.soundOutputBox = take (c, 72.0f, 8.0f);
        box = geometry.soundOutputBox.reduced (s (6.0f), 0);
        box.removeFromTop (s (2.0f));
        tr.soundOutputHeader.setBounds (take (box, 14.0f, 2.0f));
        line = take (box, 24.0f, 4.0f);
        tr.soundNoteBox.setBounds (line.removeFromLeft (comboWidth (tr.soundNoteBox, 120.0f)));
        line.removeFromLeft (s (4.0f));
        tr.sampleButton.setBounds (line);
        line = take (box, 20.0f);
        tr.velocityFromHitToggle.setBounds (line.removeFromLeft (s (126.0f)));
        line.removeFromLeft (s (4.0f));
        tr.cutSelfToggle.setBounds (line.removeFromLeft (s (84.0f)));

        line = take (c, 22.0f);
        tr.saveKitButton.setBounds (line.removeFromLeft (s (74.0f)));
        line.removeFromLeft (s (4.0f));
        tr.loadKitButton.setBounds (line.removeFromLeft (s (74.0f)));
        line.removeFromLeft (s (8.0f));
        tr.kitNameLabel.setBounds (line);
    }

    /** Pages whose own arrangement is still to come: their shown controls in rows of three. */
    void gridPage (Rect c, int tab)
    {
        const int cell = c.getWidth() / 3;
        int column = 0;
        Rect row;

        for (auto* control : panel.controlsOfTab (tab))
        {
            if (! control->isVisible())
                continue;

            if (column == 0)
                row = take (c, 58.0f, 4.0f);

            control->setBounds (row.removeFromLeft (cell).reduced (s (3.0f), 0));
            column = (column + 1) % 3;
        }
    }

private:
    VoiceSettingsComponent& panel;
    VoicePanelGeometry& geometry;
    float scale;
};
} // namespace

void VoiceSettingsComponent::resized()
{
    if (! laidOut || std::abs (voiceLnF.scale - uiScale) > 0.001f)
        voiceLnF.scale = uiScale;

    if (! laidOut)
    {
        applyKnobHelpTexts();
        tooltipWindow.setLookAndFeel (&voiceLnF);
        laidOut = true;
    }

    PageLayout page (*this, geometry, uiScale);
    const auto s = [&page] (float v) { return page.s (v); };
    geometry.clearPage();

    auto r = getLocalBounds().reduced (s (12.0f));

    // Preset bar
    auto bar = page.take (r, 22.0f, 4.0f);
    savePresetButton.setBounds (bar.removeFromRight (s (50.0f)).reduced (0, s (1.0f)));
    bar.removeFromRight (s (4.0f));
    presetBox.setBounds (bar.reduced (0, s (1.0f)));

    // The painted switches: MIC or FILE, MONITOR (the live preview) and RECORD (takes on Play)
    auto header = page.take (r, 22.0f, 4.0f);
    geometry.recordToggleBounds = header.removeFromRight (s (74.0f));
    header.removeFromRight (s (6.0f));
    geometry.monitorToggleBounds = header.removeFromRight (s (92.0f));
    header.removeFromRight (s (10.0f));
    geometry.sourceSelectorBounds = header.removeFromLeft (s (64.0f));

    // Source line: MIC or FILE first and the monitor switch last; a file shows its play button, name and PRINT,
    // the microphone inside a host its voice bus and what it hears, in the standalone its device and round trip
    auto source = page.take (r, 20.0f, 8.0f);
    auto& src = sourcePart;
    const bool fromFile = src.isFileInput();
    const bool plugin = context.voiceBus().isPluginBuild();
    src.micSourceButton.setBounds ({});
    src.fileSourceButton.setBounds ({});
    src.monitorButton.setBounds (source.removeFromRight (s (22.0f)));
    source.removeFromRight (s (6.0f));

    auto& busBox = input().voiceBusBox;
    auto& trip = roundTrip();
    geometry.busStatus = {};
    geometry.fileWaveBounds = {};
    busBox.setBounds ({});
    src.printFileButton.setVisible (fromFile);
    src.inputDeviceButton.setVisible (! fromFile && ! plugin);
    trip.roundTripButton.setVisible (! fromFile && ! plugin);
    trip.roundTripStatusLabel.setVisible (! fromFile && ! plugin);

    if (fromFile)
    {
        src.filePlayButton.setBounds (source.removeFromLeft (s (22.0f)));
        source.removeFromLeft (s (6.0f));
        src.printFileButton.setBounds (source.removeFromRight (std::min (source.getWidth() / 2, s (110.0f))));
        source.removeFromRight (s (6.0f));
        src.fileNameLabel.setBounds (source.removeFromRight (std::min (source.getWidth() / 2, s (112.0f))));
        source.removeFromRight (s (5.0f));
        geometry.fileWaveBounds = source.reduced (0, s (3.0f));
    }
    else if (plugin)
    {
        busBox.setBounds (source.removeFromLeft (s (96.0f)).reduced (0, s (1.0f)));
        source.removeFromLeft (s (8.0f));
        geometry.busStatus = source;
    }
    else
    {
        // The standalone records from its own device and measures its round trip through the speakers
        src.inputDeviceButton.setBounds (source.removeFromLeft (std::min (source.getWidth() / 3, s (110.0f))));
        source.removeFromLeft (s (6.0f));
        trip.roundTripButton.setBounds (source.removeFromLeft (std::min (source.getWidth() / 2, s (170.0f))));
        source.removeFromLeft (s (6.0f));
        trip.roundTripStatusLabel.setBounds (source);
    }

    // The signal cards share the width by the editor's weights, 8 apart
    const auto& state = context.panelState();
    auto cardRow = r.removeFromTop (s (110.0f) + std::max (0, state.stripExtra));
    const float weights[] { std::max (0.01f, state.cardAudio), std::max (0.01f, state.cardVowel),
                            std::max (0.01f, state.cardPitch) };
    const float sum = weights[0] + weights[1] + weights[2];
    const int span = cardRow.getWidth() - 2 * s (8.0f);

    for (int i = 0; i < 3; ++i)
    {
        auto& card = geometry.cards[(size_t) i];
        card = i < 2 ? cardRow.removeFromLeft (juce::roundToInt ((float) span * weights[i] / sum)) : cardRow;

        if (i < 2)
            geometry.cardDividers[(size_t) i] = cardRow.removeFromLeft (s (8.0f));

        geometry.cardViews[(size_t) i] =
            card.withTrimmedTop (s (17.0f) + s (4.0f)).reduced (s (5.0f), 0).withTrimmedBottom (s (4.0f));
    }

    auto audioTitle = geometry.cards[0].withHeight (s (17.0f)).reduced (s (5.0f), s (1.0f));
    freqCardButton.setBounds (audioTitle.removeFromRight (s (34.0f)));
    audioTitle.removeFromRight (s (3.0f));
    waveCardButton.setBounds (audioTitle.removeFromRight (s (36.0f)));
    auto pitchTitle = geometry.cards[2].withHeight (s (17.0f)).reduced (s (5.0f), s (1.0f));
    wheelCardButton.setBounds (pitchTitle.removeFromRight (s (38.0f)));
    pitchTitle.removeFromRight (s (3.0f));
    rollCardButton.setBounds (pitchTitle.removeFromRight (s (32.0f)));
    vowelMapLive->setBounds (geometry.cardViews[1]);

    r.removeFromTop (s (3.0f));
    geometry.heightGrip = page.take (r, 9.0f, 3.0f);
    geometry.inputMeter = page.take (r, 14.0f, 6.0f);

    // The tab strip: each tab an equal share of what is left; the chosen one reaches into the page
    auto strip = page.take (r, 26.0f, 4.0f);

    for (int m = 0; m < numTabs; ++m)
    {
        auto tab = strip.removeFromLeft (strip.getWidth() / (numTabs - m)).reduced (s (2.0f), 0);

        if (m == currentTab)
            tab.setHeight (tab.getHeight() + s (4.0f) + 3);

        tabButtons[(size_t) m].setBounds (tab);
    }

    geometry.pageCard = r;
    auto p = r.reduced (s (10.0f), s (8.0f));

    // The live preview switches sit under every page
    auto switches = p.removeFromBottom (s (22.0f));
    const int switchWidth = switches.getWidth() / 3;

    for (auto* t : { &livePreviewToggle, &recordOnPlayToggle, &previewDuringPlaybackToggle })
        t->setBounds (switches.removeFromLeft (switchWidth));

    // The delay readout sits under the pages whose settings it adds up
    const bool withDelay =
        currentTab == calTab || currentTab == inputTab || currentTab == trackTab || currentTab == trigTab;
    statusPart.latencyLabel.setVisible (withDelay);
    statusPart.latencyLabel.setBounds (withDelay ? p.removeFromBottom (s (16.0f)) : juce::Rectangle<int>());

    p.removeFromBottom (s (6.0f));

    // The latest take's row with its Trash at the right sits under the INPUT page; the input curve's pad shows only
    // on that page
    const bool withTake = currentTab == inputTab && takeRow != nullptr;
    src.takeTrashButton.setVisible (withTake);
    src.takeTrashButton.setBounds ({});

    if (takeRow != nullptr)
    {
        takeRow->setVisible (withTake);
        takeRow->setBounds ({});
    }

    inputCurvePad.setVisible (currentTab == inputTab);

    if (withTake)
    {
        auto line = p.removeFromBottom (s (22.0f));
        src.takeTrashButton.setBounds (line.removeFromRight (s (62.0f)));
        line.removeFromRight (s (4.0f));
        takeRow->setBounds (line);
        p.removeFromBottom (s (2.0f));
    }

    geometry.pageContent = p;
    geometry.gateDragBounds = geometry.cardViews[0];

    switch (currentTab)
    {
        case inputTab:
            page.inputPage (p);
            break;
        case trackTab:
            page.trackPage (p);
            break;
        case tuneTab:
            page.tunePage (p);
            break;
        case outTab:
            page.outPage (p);
            break;
        case routesTab:
            page.routesPage (p);
            break;
        case trigTab:
            page.trigPage (p);
            break;
        case calTab:
            page.calPage (p);
            break;
        default:
            page.gridPage (p, currentTab);
            break;
    }
}

} // namespace velmora::ui

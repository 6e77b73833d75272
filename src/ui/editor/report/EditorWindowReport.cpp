#include "ui/editor/report/EditorWindowReport.h"
#include "model/platform/BuildInfo.h"
#include "ui/editor/report/EditorStartupJobs.h"
#include "ui/platform/HostVisibleArea.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/StandaloneOptionsButton.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/EditorWindowServices.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceTakes.h"
#include "ui/hosting/FxEditorWindows.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/platform/NativeWindowChain.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    #include <dlfcn.h>
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::String threeDecimals (double value) { return juce::String (value, 3); }

/** The mean of the absolute diagonal entries of a component's own transform (1 without one). */
double transformScaleOf (const juce::Component& component)
{
    if (! component.isTransformed())
        return 1.0;

    const auto t = component.getTransform();
    return (std::abs ((double) t.mat00) + std::abs ((double) t.mat11)) * 0.5;
}

/** A component's run-time class name, readable. */
juce::String classNameOf (const juce::Component& component)
{
    const char* mangled = typeid (component).name();
    int status = 0;
    std::unique_ptr<char, void (*) (void*)> readable (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && readable != nullptr ? juce::String (readable.get()) : juce::String (mangled);
}

/** The file of the library (or program) that holds this code; none when the system cannot tell. */
juce::File findOwnModuleFile()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    Dl_info info {};

    if (::dladdr (reinterpret_cast<void*> (&findOwnModuleFile), &info) != 0 && info.dli_fname != nullptr)
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (info.dli_fname));
#endif
    return {};
}
} // namespace

//==============================================================================
juce::String writeWindowReport (const juce::Component& editor, const WindowReportContext& context)
{
    juce::StringArray lines;
    lines.add ("== Velmora window report ==");
    lines.add ("host " + context.hostDescription + " | os " + context.osName);
    lines.add (context.uiScaleLine);

    lines.add ("editor bounds " + platform::formatRectangleText (editor.getBounds()) + " | transform_scale "
               + threeDecimals (transformScaleOf (editor)) + " | approx_scale "
               + threeDecimals (juce::Component::getApproximateScaleFactorForComponent (&editor)) + " | desktop_scale "
               + threeDecimals (juce::Desktop::getInstance().getGlobalScaleFactor()));

    const juce::Component* top = &editor;
    int index = 0;

    for (auto* parent = editor.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        top = parent;

        if (index < 6)
            lines.add ("parent[" + juce::String (index++) + "] " + classNameOf (*parent) + " bounds "
                       + platform::formatRectangleText (parent->getBounds()) + " | transform_scale "
                       + threeDecimals (transformScaleOf (*parent)) + " | on_desktop "
                       + juce::String (parent->isOnDesktop() ? 1 : 0));
    }

    if (auto* peer = top->getPeer())
    {
        lines.add ("peer bounds " + platform::formatRectangleText (peer->getBounds()) + " | platform_scale "
                   + threeDecimals (peer->getPlatformScaleFactor()) + " | top " + classNameOf (*top) + " "
                   + platform::formatRectangleText (top->getBounds()));

        if (auto* handle = peer->getNativeHandle())
        {
            // The X11 window tree stands where other systems have a chain of parent windows
            const double dpi = platform::readXftDpi();
            int k = 0;

            for (const auto& window : platform::describeNativeWindowChain (handle, 10))
            {
                auto line = "hwnd[" + juce::String (k++) + "] " + window.className.substring (0, 94) + " window "
                            + platform::formatRectangleText (window.screenBounds) + " | client "
                            + juce::String (window.clientWidth) + "x" + juce::String (window.clientHeight);

                if (dpi > 0.0)
                    line << " | dpi " << juce::roundToInt (dpi);

                lines.add (line);
            }
        }
    }

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        lines.add (juce::String (display.isMain ? "display(main) " : "display ") + "total "
                   + platform::formatRectangleText (display.totalArea) + " | user "
                   + platform::formatRectangleText (display.userArea) + " | scale " + threeDecimals (display.scale)
                   + " | dpi " + juce::String (display.dpi, 1));

    const auto visible = platform::getHostVisibleArea (editor);
    lines.add ("host_visible_area "
               + (visible.getWidth() >= 1 && visible.getHeight() >= 1 ? platform::formatRectangleText (visible)
                                                                      : juce::String ("unknown"))
               + " (editor coords)");

    if (editor.isShowing())
    {
        const auto screen = editor.getScreenBounds();

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screen))
            lines.add ("editor on display total " + platform::formatRectangleText (display->totalArea)
                       + " | editor screen " + platform::formatRectangleText (screen));
    }

    return lines.joinIntoString ("\n");
}

namespace
{
const char* const windowReportCopiedNotice = "Window report copied - paste it to us (Discord or email)";

const VelmoraAudioProcessorEditor::StatusBar* findStatusBar (const VelmoraAudioProcessorEditor& editor)
{
    for (const auto* child : editor.getChildren())
        if (const auto* bar = dynamic_cast<const VelmoraAudioProcessorEditor::StatusBar*> (child))
            return bar;

    return nullptr;
}

juce::String statusLineText (const VelmoraAudioProcessorEditor::StatusBar& bar)
{
    if (bar.requestedText.isEmpty())
        return {};

    return (bar.requestedGlyph.isNotEmpty() ? bar.requestedGlyph + " " : juce::String()) + bar.requestedText;
}
} // namespace

void copyWindowReportToClipboard (VelmoraAudioProcessorEditor& editor)
{
    juce::SystemClipboard::copyTextToClipboard (writeWindowReport (editor));

    // The notice covers the roll's message rather than replacing it, so that a report taken while it is up gives
    // the line as it would be without it. The timer keeps the covered line current; until its next tick, the line
    // of this moment.
    auto& statusLine = editor.getPianoRoll().getStatusLine();
    const auto covered = statusLine.isCoveredAt (juce::Time::getMillisecondCounter());
    statusLine.coverWithNextAt (juce::Time::getMillisecondCounter());

    if (auto* bar = const_cast<VelmoraAudioProcessorEditor::StatusBar*> (findStatusBar (editor));
        bar != nullptr && ! covered)
        bar->lineUnderReportNotice = statusLineText (*bar);

    editor.getServices().showStatus (windowReportCopiedNotice, 5000);
}

juce::String writeWindowReport (const VelmoraAudioProcessorEditor& editor)
{
    WindowReportContext context;
    context.hostDescription = juce::PluginHostType().getHostDescription();
    context.osName = juce::SystemStats::getOperatingSystemName();
    context.uiScaleLine = getAppSettings().scale().appendUiScaleReport();
    auto report = writeWindowReport (static_cast<const juce::Component&> (editor), context);
    report << writeVoiceReportLines (editor);
    report << writeNewsReportLines (editor, *editor.getTopLevelComponent());
    report << writeLessonReportLines (editor, *editor.getTopLevelComponent());
    report << writeMidiEntryReportLines (editor, *editor.getTopLevelComponent());
    report << writeScanReportLines (editor, *editor.getTopLevelComponent());
    report << writeKitReportLines (editor);
    report << writeVideoReportLines (editor);
    report << writeBuiltInPanelReportLines (editor, *editor.getTopLevelComponent());
    report << writeExportReportLines (editor, *editor.getTopLevelComponent());
    report << writePlaylistReportLines (editor);
    report << writeRollMenuReportLines (editor, *editor.getTopLevelComponent());
    report << writeSoundReportLines (editor, *editor.getTopLevelComponent());
    report << writeRollPanelsReportLines (editor, *editor.getTopLevelComponent());
    report << writeRollPanels2ReportLines (editor, *editor.getTopLevelComponent());
    report << writeShortcutReportLines (editor, *editor.getTopLevelComponent());

    // The roll's status text, which carries the other pages' messages too (on the Sound page the line shows them only
    // over the rack page), whether the status line shows, and what it asks to show: its glyph (the chord readout's)
    // and its text. While the last copy's notice is up, the message it covered.
    const auto* bar = findStatusBar (editor);
    auto& readouts = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll().getCommands().getReadouts();
    auto message = readouts.getStatusText();

    if (message == windowReportCopiedNotice)
        message = readouts.getStatusText (RollStatusLine::Layer::underNotice);

    if (message.isNotEmpty())
        report << "\nstatus_message " << message;

    // The last messages the status line was asked to show, oldest first (one that has faded is still told), but for
    // the report's own notices
    for (const auto& shown : getRecentStatusTexts())
        if (shown != windowReportCopiedNotice)
            report << "\nstatus_shown " << shown;

    for (const auto& shown : recentToastTitles())
        report << "\ntoast_shown " << shown;

    if (bar != nullptr)
    {
        auto line = statusLineText (*bar);

        if (bar->requestedText == windowReportCopiedNotice)
            line = bar->lineUnderReportNotice;

        report << "\nstatus_line_shown " << (bar->isVisible() ? "yes" : "no") << "\nstatus_line "
               << (line.isEmpty() ? juce::String ("(none)") : line);
    }

    // Where the hosted synth's "Check MPE" pill and its x lie in the native window (after the UI scale) while its
    // title bar shows them
    const auto* window = editor.getTopLevelComponent();
    std::function<void (const juce::Component&)> findHostedViews = [&] (const juce::Component& parent)
    {
        for (const auto* child : parent.getChildren())
        {
            // (the title bar's places are those of its last paint: only a docked editor's are current)
            if (const auto* view = dynamic_cast<const HostedPluginEditor*> (child);
                view != nullptr && view->isShowing() && view->hasPluginEditor() && ! view->isFloating())
            {
                const auto pill = view->getTitleItemBounds (HostedPluginEditor::TitleItem::checkMpe).toNearestInt();

                if (! pill.isEmpty())
                    report << "\ncheck_mpe_button "
                           << platform::formatRectangleText (window->getLocalArea (view, pill));

                if (const auto recipes =
                        view->getTitleItemBounds (HostedPluginEditor::TitleItem::recipes).toNearestInt();
                    ! recipes.isEmpty())
                    report << "\nrecipes_pill " << platform::formatRectangleText (window->getLocalArea (view, recipes));

                if (const auto macros = view->getTitleItemBounds (HostedPluginEditor::TitleItem::macros).toNearestInt();
                    ! macros.isEmpty())
                    report << "\nmacros_pill " << platform::formatRectangleText (window->getLocalArea (view, macros));

                if (const auto close = view->getTitleBar().closeIconBounds.toNearestInt(); ! close.isEmpty())
                    report << "\nclose_synth_icon "
                           << platform::formatRectangleText (window->getLocalArea (view, close));
            }

            // Where the engine strip's tiles lie in the native window while the synth browser shows them
            if (const auto* view = dynamic_cast<const HostedPluginEditor*> (child);
                view != nullptr && view->getBrowser().engineStrip.isShowing())
                for (int i = 0; i < BuiltInEngineStrip::numTiles; ++i)
                    report << "\nengine_strip_tile " << i << " "
                           << platform::formatRectangleText (window->getLocalArea (
                                  &view->getBrowser().engineStrip,
                                  view->getBrowser().engineStrip.getTileBounds (i).toNearestInt()));

            findHostedViews (*child);
        }
    };
    findHostedViews (editor);
    report << writeRecipeReportLines (editor, *window);
    report << writeTrackpadReportLines (editor, *window);

    // Where the mixer panel and the effect editors' docked frames (with their float buttons) lie in the window, and
    // which effect slots float in windows of their own (pinned or not)
    const auto& mixer = const_cast<VelmoraAudioProcessorEditor&> (editor).getPages().getMixerPage().fxMixerPanel;

    if (mixer.isShowing() && mixer.getTopLevelComponent() == window)
    {
        report << "\nmixer_panel "
               << platform::formatRectangleText (window->getLocalArea (&mixer, mixer.getLocalBounds()));

        // The sound source's name, then each rack layer's row: its gain knob and mute pill, the gain and mute shown
        bool hasSource = false;
        report << "\nmixer_source " << mixer.getSourceLabel (hasSource);
        const auto& layout = mixer.getLayout();
        const auto& rows = mixer.getSourceRowsShown();
        const auto onWindow = [window, &mixer] (juce::Rectangle<float> area)
        { return platform::formatRectangleText (window->getLocalArea (&mixer, area.toNearestInt())); };

        for (size_t r = 0; r < rows.size() && r < layout.rowKnobs.size() && r < layout.rowMutes.size(); ++r)
            report << "\nmixer_row " << rows[r].id << " knob " << onWindow (layout.rowKnobs[r]) << " mute "
                   << onWindow (layout.rowMutes[r]) << " gain=" << juce::String (rows[r].gain, 3)
                   << " muted=" << (rows[r].muted ? 1 : 0) << " " << rows[r].name;
    }

    // Where the mapping controls' Learn lies (on the mixer's AUTOMATION row or the Sound page's side panel, whichever
    // holds it) and what it reads
    const auto& learn = const_cast<VelmoraAudioProcessorEditor&> (editor)
                            .getPages()
                            .getSoundPage()
                            .paramMappingStrip.controls.learnButton;

    if (learn.isShowing() && learn.getTopLevelComponent() == window)
        report << "\nmapping_learn "
               << platform::formatRectangleText (window->getLocalArea (&learn, learn.getLocalBounds())) << " "
               << learn.getButtonText();

    // Where the Sound page's automation side panel lies while it shows, and whether it is open or a collapsed tab
    const auto& automation =
        const_cast<VelmoraAudioProcessorEditor&> (editor).getPages().getSoundPage().automationSidePanel;

    if (automation.isShowing() && automation.getTopLevelComponent() == window)
        report << "\nautomation_panel "
               << platform::formatRectangleText (window->getLocalArea (&automation, automation.getLocalBounds()))
               << " open=" << (AutomationSidePanel::isOpen() ? 1 : 0);

    // The header's play button, on every page, and whether it shows the transport running
    auto& play = const_cast<VelmoraAudioProcessorEditor&> (editor).getHeader().playButton;

    if (window != nullptr && play.isShowing() && play.getTopLevelComponent() == window)
        report << "\nheader_play "
               << platform::formatRectangleText (window->getLocalArea (&play, play.getLocalBounds()))
               << " playing=" << (play.playing ? 1 : 0);

    // The roll's expression panel while the roll shows: open or collapsed, its tab (4: a CC lane) and lane, where its
    // header tab (a click opens it) and, open, its body (the selected lane's values, bottom to top) lie
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();

    if (window != nullptr && roll.isShowing() && roll.getTopLevelComponent() == window)
    {
        const auto& panel = roll.getExpressionPanel();
        const auto onWindow = [window, &roll] (juce::Rectangle<float> area)
        { return platform::formatRectangleText (window->getLocalArea (&roll, area.toNearestInt())); };
        report << "\nroll_expression open=" << (panel.isOpen() ? 1 : 0) << " tab=" << panel.getTab()
               << " lane=" << panel.getSelectedLaneId() << " header "
               << onWindow (panel.getLayout().exprHeaderTabBounds) << " body "
               << onWindow (roll.getPaintPass().getExpressionPanelPainter().getBodyBounds());

        report << writeRollPanelReportLines (editor, *window);
        report << writeRollChromeReportLines (editor, *window);
        report << writeTriggerReportLines (editor, *window);
        report << writeVisualiserReportLines (editor, *window);

        // The open Scan Audio card: its waveform box, BPM field, Scan and Cancel buttons, section, length and tempo
        if (auto& card = roll.getPanels().getScanConfirm(); card.isOpen())
        {
            const auto& hits = card.getHits();
            const auto* field = card.getBpmField();
            report << "\nroll_scan_card waveform " << onWindow (hits.waveform) << " bpm "
                   << onWindow (field != nullptr ? field->getBounds().toFloat() : juce::Rectangle<float>()) << " scan "
                   << onWindow (hits.scan) << " cancel " << onWindow (hits.cancel)
                   << " section=" << juce::String (card.scanConfirmSectionStart, 3) << "-"
                   << juce::String (card.scanConfirmSectionEnd, 3)
                   << " duration=" << juce::String (card.scanConfirmDuration, 3)
                   << " match=" << (card.scanConfirmMatchTempo ? 1 : 0) << " convert_off " << onWindow (hits.convert[0])
                   << " melody " << onWindow (hits.convert[1]) << " polyphonic " << onWindow (hits.convert[2])
                   << " convert=" << card.scanConfirmConvertMode;
            // The channel (Mono, Left, Right), detail ("512" .. "BLND") and "Add as" (New layer, Replace active)
            // buttons, with what they hold
            for (size_t i = 0; i < hits.channel.size(); ++i)
                report << " channel" << (int) i << " " << onWindow (hits.channel[i]);
            for (size_t i = 0; i < hits.detail.size(); ++i)
                report << " detail" << (int) i << " " << onWindow (hits.detail[i]);
            for (size_t i = 0; i < hits.addAs.size(); ++i)
                report << " add" << (int) i << " " << onWindow (hits.addAs[i]);
            report << " channel=" << card.scanConfirmChannel << " detail=" << card.scanConfirmDetail
                   << " new_layer=" << (card.scanConfirmNewLayer ? 1 : 0)
                   << " bpm_text=" << (field != nullptr ? field->getText() : juce::String());
        }

        // The scan layers: id, active, audio tempo, channel, detail, blend mode, section (-1 the whole file), colour
        // map, custom
        // gradient with its stops (argb@position), the Scan panel's colour button of the layer and name
        if (const auto* layers = roll.getTools().getScan().getScanLayers())
            for (const auto& layer : layers->getLayers())
                if (layer.analyser != nullptr)
                {
                    const auto& a = *layer.analyser;
                    juce::StringArray stops;
                    for (const auto& stop : a.gradientStops)
                        stops.add (juce::String::toHexString ((juce::int64) stop.argb).paddedLeft ('0', 8) + "@"
                                   + juce::String (stop.position, 3));
                    juce::Rectangle<float> swatch;
                    for (const auto& row : roll.getPanels().getScanPanel().getHitAreas().layers)
                        if (row.id == layer.id)
                            swatch = row.swatch;
                    report << "\nroll_scan_layer " << layer.id
                           << " active=" << (layer.id == layers->getActiveId() ? 1 : 0)
                           << " tempo=" << juce::String (a.audioTempo, 2) << " channel=" << a.channel
                           << " detail=" << a.detailChoice << " blend=" << a.blendMode
                           << " section=" << juce::String (a.sectionStartSeconds, 3) << "-"
                           << juce::String (a.sectionEndSeconds, 3) << " map=" << a.colourMap
                           << " custom=" << (a.customGradient ? 1 : 0)
                           << " stops=" << (stops.isEmpty() ? juce::String ("-") : stops.joinIntoString (","))
                           << " swatch " << onWindow (swatch) << " " << layer.name;
                }

        // The Scan panel as last painted: its page, its card, VIEW, CLEAR, ABOVE NOTES, the first layer's settings
        // button and, with the settings open, A4 tuning's plus; the footer's Convert / "Accept n notes" button; the
        // Fine-tune expander, the HEATMAP (OLD) method (while Fine-tune is open) and the chosen method; the active
        // layer's A4 tuning, octave shift and analysis; the conversion's preview notes, whether it runs; the hear
        // strip's AUDIO, SYNTH and BOTH pills and level slider, the lit pill (0 AUDIO, 1 SYNTH, 2 BOTH) and the
        // layer's audio level; and its status line (last: it has spaces)
        if (const auto& scanPanel = roll.getPanels().getScanPanel(); ! scanPanel.getHitAreas().card.isEmpty())
        {
            const auto& hits = scanPanel.getHitAreas();
            const auto& scan = roll.getTools().getScan();
            const auto active = scan.getActiveAnalyser();
            report << "\nroll_scan_panel tab=" << getAppSettings().getInt ("scanPanelTab") << " card "
                   << onWindow (hits.card) << " view " << onWindow (hits.viewTab) << " clear "
                   << onWindow (hits.clearButton) << " above " << onWindow (hits.above) << " settings "
                   << onWindow (hits.layers.empty() ? juce::Rectangle<float>() : hits.layers.front().settings)
                   << " tune_plus " << onWindow (hits.tunePlus) << " convert_button " << onWindow (hits.convert)
                   << " fine_tune " << onWindow (hits.fineTune) << " method_heatmap " << onWindow (hits.method[1])
                   << " method=" << scan.extractMethod
                   << " a4=" << (active != nullptr ? juce::String (active->referencePitch, 1) : juce::String ("-"))
                   << " octave=" << (active != nullptr ? active->octaveShift : 0)
                   << " analysing=" << (active != nullptr && active->isAnalysing() ? 1 : 0)
                   << " previews=" << (int) scan.getPreviewNotes().size()
                   << " running=" << (scan.isExtractRunning() ? 1 : 0) << " hear_audio " << onWindow (hits.hearAudio)
                   << " hear_synth " << onWindow (hits.hearSynth) << " hear_both " << onWindow (hits.hearBoth)
                   << " hear_level " << onWindow (hits.level) << " hear=" << scanPanel.litHear()
                   << " level=" << juce::String (active != nullptr ? active->playbackGain.load() : 0.0f, 2);
            // The FFT pill, "Look & colours", the level curve's points (custom or the simple curve's) and
            // "Pitch range shown"; hidden settings, the lock and the display range (0-0: the full range)
            report << " fft " << onWindow (hits.fft) << " look " << onWindow (hits.lookExpander) << " range_chip "
                   << onWindow (hits.rangeChip) << " curve_points=" << (int) hits.curvePoints.size();
            for (size_t i = 0; i < hits.curvePoints.size(); ++i)
                report << " curve_point" << (int) i << " " << onWindow (hits.curvePoints[i]);
            const auto& range = roll.getTools().getScanRange();
            report << " custom_curve=" << (active != nullptr && active->customCurve.custom ? 1 : 0)
                   << " collapsed=" << (scanPanel.scanPanelCollapsed ? 1 : 0)
                   << " locked=" << (scanPanel.scanPanelLocked ? 1 : 0)
                   << " range=" << juce::String (range.scanRangeMinHz, 1) << "-"
                   << juce::String (range.scanRangeMaxHz, 1) << " status=" << scan.getExtractStatusText();
        }

        // Where a note of pitch 60 from beat 0 to beat 1 would lie in the window (the view's beats and rows), and the
        // scan panel's TRACE pill with its switch
        {
            const auto& view = roll.getViewport();
            const float x0 = view.beatToX (0.0), x1 = view.beatToX (1.0), y = view.noteNumberToY (60);
            report << "\nroll_grid note60_beat0 "
                   << onWindow ({ x0, y, std::max (1.0f, x1 - x0), std::max (1.0f, view.getRowHeight()) }) << " trace "
                   << onWindow (roll.getPanels().getScanPanel().getHitAreas().trace)
                   << " tracing=" << (roll.getTools().getScanTrace().traceOn ? 1 : 0);

            // The same view with its fractions, for a point at any beat and row: beat 0's x and one beat's width, the
            // top of pitch 60's row and one row's height, the note area, all in the window, and the window's physical
            // pixels for each of its own (a picture of the window and the pointer's events count in those)
            const auto origin = window->getLocalPoint (&roll, juce::Point<float> (x0, y));
            const auto beyond = window->getLocalPoint (&roll, juce::Point<float> (x1, y + view.getRowHeight()));
            auto* peer = window->getPeer();
            const auto scale =
                window->getDesktopScaleFactor() * (peer != nullptr ? (float) peer->getPlatformScaleFactor() : 1.0f);
            report << "\nroll_view beat0_x=" << juce::String (origin.x, 3)
                   << " beat_width=" << juce::String (beyond.x - origin.x, 4)
                   << " pitch60_y=" << juce::String (origin.y, 3)
                   << " row_height=" << juce::String (beyond.y - origin.y, 4) << " note_area "
                   << onWindow (view.getNoteArea()) << " scale=" << juce::String (scale, 4);
        }

        // The ruler's drags: the play cursor's beat, the loop's start, its hand-set end (-1 none) and switch, the start
        // and end flags' x in the window (-1 while not drawn), and the key column's right edge in the window with the
        // saved column width ("pianoKeyUserWidth", 0 automatic)
        {
            auto& loop = roll.getCommands().getLoop();
            const auto flagX = [window, &roll, &loop] (RollLoop::Flag flag)
            {
                const auto place = loop.getFlagPlace (flag);
                return place.shown ? window->getLocalPoint (&roll, juce::Point<float> (place.x, 0.0f)).x : -1.0f;
            };
            report << "\nroll_ruler cursor=" << juce::String (roll.getPlayback().getCursor(), 3)
                   << " loop_start=" << juce::String (loop.getLoopStartBeats(), 3)
                   << " loop_end=" << juce::String (loop.getLoopEndBeats(), 3)
                   << " loop_on=" << (loop.isLoopOff() ? 0 : 1)
                   << " start_flag_x=" << juce::roundToInt (flagX (RollLoop::Flag::start))
                   << " end_flag_x=" << juce::roundToInt (flagX (RollLoop::Flag::end)) << " key_edge_x="
                   << window->getLocalPoint (&roll, juce::Point<int> (roll.getViewport().getKeyWidth(), 0)).x
                   << " key_width=" << getAppSettings().getInt ("pianoKeyUserWidth");
        }

        // The roll's last toast (kept after it faded) and whether it shows
        if (const auto& toast = roll.getToast(); toast.getTitle().isNotEmpty())
            report << "\nroll_toast shown=" << (toast.isVisible() ? 1 : 0) << " " << toast.getTitle();

        // The roll's explanation card (a control's help) while it waits or shows: its opacity now, as the card is
        // painted (0 before its time), and its title
        if (auto& hover = roll.getHover(); hover.hasCard())
            report << "\nroll_hover_card opacity="
                   << juce::String (hover.getCardOpacity (juce::Time::getMillisecondCounterHiRes()), 2) << " "
                   << hover.getCard().title;

        // The placed picture's IMAGE panel: its box, the Opacity slider, "Clear Image" and the opacity
        if (const auto& overlay = roll.getCommands().getDropTargets().getImageOverlay(); overlay.shown)
            report << "\nroll_image_panel panel " << onWindow (overlay.panelAreas.panel) << " opacity "
                   << onWindow (overlay.panelAreas.sliders[0]) << " clear " << onWindow (overlay.panelAreas.clearButton)
                   << " opacity=" << juce::String (overlay.opacity, 2) << " size=" << overlay.image.getWidth() << "x"
                   << overlay.image.getHeight();

        // The voice trace over the notes: its samples, those with a pitch, the newest smoothed pitch of one, the
        // key column's marker, and A4's row across the note area (where a sung 440 Hz is drawn)
        if (const auto& trace = roll.getLiveVoice().getVoiceTrail().getPoints(); ! trace.empty())
        {
            int pitched = 0;
            float lastPitch = -1.0f;

            for (const auto& sample : trace)
                if (sample.pitch > 0.0f)
                {
                    ++pitched;
                    lastPitch = sample.pitch;
                }

            const auto& view = roll.getViewport();
            const auto area = view.getNoteArea();
            const float rowY = view.noteNumberToY (69);
            report << "\nroll_voice_trace samples=" << (int) trace.size() << " pitched=" << pitched
                   << " last_pitch=" << juce::String (lastPitch, 2)
                   << " marker=" << juce::String (roll.getLiveVoice().getVoiceMarkerPitch(), 2) << " a4_row "
                   << onWindow ({ area.getX(), rowY, area.getWidth(), std::max (1.0f, view.getRowHeight()) });
        }
    }

    if (window != nullptr)
        report << writeRackReportLines (editor, *window);

    // The MIDI generator while one is loaded: bypassed or not, the note-ons it has added and its name
    const auto& generator =
        const_cast<VelmoraAudioProcessorEditor&> (editor).getSide().getSoundSources().getMidiGenerator();

    if (generator.getName().isNotEmpty())
        report << "\nmidi_generator bypass=" << (generator.bypass.load() ? 1 : 0)
               << " notes=" << generator.getNotesMade() << " " << generator.getName();

    // The last voice take: its summary, its file and the main pattern's notes (pitch@start, at most 32)
    if (auto& voice = const_cast<VelmoraAudioProcessorEditor&> (editor).getVoice();
        voice.voicePanelState.latestTakeFile.isNotEmpty())
    {
        juce::StringArray placed;

        for (const auto& note :
             const_cast<VelmoraAudioProcessorEditor&> (editor).getSide().getDocument().getMainSequence().copyNotes())
            if (placed.size() < 32)
                placed.add (juce::String (note.pitch) + "@" + juce::String (note.start, 2));

        report << "\nvoice_take " << voice.getTakes().getLastSummary() << " | file "
               << voice.voicePanelState.latestTakeFile << " | notes " << placed.joinIntoString (",");
    }

    for (int slot = 0; slot < FxMixerPanel::numSlots; ++slot)
    {
        if (const auto* frame = mixer.getDockedFrame (slot); frame != nullptr && frame->isShowing())
        {
            const auto button = frame->getButtonBounds (FxMixerPanel::FxEditorFrame::floatButton).toNearestInt();
            report << "\nfx_frame " << slot << " "
                   << platform::formatRectangleText (window->getLocalArea (frame, frame->getLocalBounds()))
                   << "\nfx_frame_float " << slot << " "
                   << platform::formatRectangleText (window->getLocalArea (frame, button));
        }

        if (const auto* floating = mixer.getFloatWindow (slot))
            report << "\nfx_window " << slot << " pinned=" << (floating->isAlwaysOnTop() ? 1 : 0) << " "
                   << floating->getName();
    }

    return report;
}

//==============================================================================
juce::String wrapperNameForReport (juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_VST:
            return "VST";
        case juce::AudioProcessor::wrapperType_VST3:
            return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:
            return "AU";
        case juce::AudioProcessor::wrapperType_AudioUnitv3:
            return "AUv3";
        case juce::AudioProcessor::wrapperType_AAX:
            return "AAX";
        case juce::AudioProcessor::wrapperType_Standalone:
            return "Standalone";
        case juce::AudioProcessor::wrapperType_Unity:
            return "Unity";
        case juce::AudioProcessor::wrapperType_LV2:
            return "LV2";
        case juce::AudioProcessor::wrapperType_Undefined:
        default:
            return "Undefined";
    }
}

juce::String formatReportTime (juce::int64 millisecondsSinceEpoch)
{
    const juce::Time time (millisecondsSinceEpoch);
    const double seconds = time.getSeconds() + time.getMilliseconds() / 1000.0;
    auto text = juce::String::formatted ("%04d-%02d-%02dT%02d:%02d:%06.03f", time.getYear(), time.getMonth() + 1,
                                         time.getDayOfMonth(), time.getHours(), time.getMinutes(), seconds);
    const int offset = time.getUTCOffsetSeconds();

    if (offset == 0)
        return text + "Z";

    const int magnitude = std::abs (offset);
    return text
           + juce::String::formatted ("%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600, (magnitude % 3600) / 60);
}

juce::StringArray composeSupportReport (const SupportReportFacts& facts)
{
    juce::StringArray lines;
    lines.add ("app Velmora " + facts.version + " | exe " + formatReportTime (facts.moduleTimeMs) + " | os "
               + facts.osName);

    const bool standalone = facts.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    lines.add ("wrapper " + wrapperNameForReport (facts.wrapperType) + " | host "
               + (standalone ? juce::String ("Standalone") : facts.hostDescription));

    lines.add ("processor sample_rate " + juce::String (facts.sampleRate, 1) + " | block "
               + juce::String (facts.blockSize) + " | plugin_latency_samples " + juce::String (facts.latencySamples)
               + " (processing latency only)");

    if (standalone && facts.hasDevice)
        lines.add ("audio_device " + facts.deviceType + " / " + facts.deviceName + " | rate "
                   + juce::String (facts.deviceRate, 1) + " | buffer " + juce::String (facts.deviceBuffer)
                   + " | output_latency_samples " + juce::String (facts.deviceOutputLatency)
                   + " | input_latency_samples " + juce::String (facts.deviceInputLatency));
    else
        lines.add ("audio_device unknown (plugin: the host owns the device and its output latency)");

    if (facts.hasMainDisplay)
        lines.add ("primary_display scale " + juce::String (facts.displayScale, 2) + " | "
                   + juce::String (facts.displayWidth) + "x" + juce::String (facts.displayHeight)
                   + " logical | refresh unknown | ui_scale " + juce::String (facts.uiScalePercent / 100.0, 2));

    return lines;
}

juce::StringArray writeSupportReport (juce::Component::SafePointer<VelmoraAudioProcessorEditor> editor)
{
    if (editor == nullptr)
        return {};

    auto& processor = editor->getSide().getAudioProcessor();
    SupportReportFacts facts;
    facts.version = getBuildVersion();

    if (const auto module = findOwnModuleFile(); module.existsAsFile())
        facts.moduleTimeMs = module.getLastModificationTime().toMilliseconds();

    facts.osName = juce::SystemStats::getOperatingSystemName();
    facts.wrapperType = processor.wrapperType;
    facts.hostDescription = juce::PluginHostType().getHostDescription();
    facts.sampleRate = processor.getSampleRate();
    facts.blockSize = processor.getBlockSize();
    facts.latencySamples = processor.getLatencySamples();

    if (facts.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        if (auto* manager = processor::standaloneaudio::getDeviceManager())
            if (auto* device = manager->getCurrentAudioDevice())
            {
                facts.hasDevice = true;
                facts.deviceType = device->getTypeName();
                facts.deviceName = device->getName();
                facts.deviceRate = device->getCurrentSampleRate();
                facts.deviceBuffer = device->getCurrentBufferSizeSamples();
                facts.deviceOutputLatency = device->getOutputLatencyInSamples();
                facts.deviceInputLatency = device->getInputLatencyInSamples();
            }

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        if (display.isMain)
        {
            facts.hasMainDisplay = true;
            facts.displayScale = display.scale;
            facts.displayWidth = display.totalArea.getWidth();
            facts.displayHeight = display.totalArea.getHeight();
            break;
        }
    }

    facts.uiScalePercent = getAppSettings().scale().getUiScalePercent();
    return composeSupportReport (facts);
}

//==============================================================================
juce::File EditorWindowReport::getReportFile() { return getSettingsFolder().getChildFile ("window-report.txt"); }

juce::String EditorWindowReport::composeReportFileText (const juce::String& report, const juce::String& hostFitLog,
                                                        const juce::String& scaleCallLog)
{
    return report + "\nhost_fit " + (hostFitLog.isEmpty() ? juce::String ("none") : hostFitLog) + "\nhost_scale_calls "
           + (scaleCallLog.isEmpty() ? juce::String ("none") : scaleCallLog) + "\n";
}

bool EditorWindowReport::writeReportFile (const juce::File& file, const juce::String& text)
{
    // Eight-bit text without a byte-order mark; each LF becomes CR LF (a CR LF pair stays as it is). The framework
    // writes a temporary file beside the target and moves it over it, 5 tries 100 ms apart.
    if (! file.getParentDirectory().createDirectory())
        return false;

    return file.replaceWithText (text, false, false, "\r\n");
}

bool EditorWindowReport::shouldScheduleBitwigTip (juce::AudioProcessor::WrapperType type, bool bitwigHost,
                                                  bool tipShown, bool clapNoteExpressions) noexcept
{
    return type == juce::AudioProcessor::wrapperType_Undefined && bitwigHost && ! tipShown && ! clapNoteExpressions;
}

void EditorWindowReport::showBitwigTip (VelmoraAudioProcessorEditor& editor)
{
    auto& settings = getAppSettings();
    settings.setBool ("bitwigTipShown", true, false);
    settings.save();
    editor.getServices().showToast ("Driving Polymer or another Bitwig synth?",
                                    "Turn on Per-note bends in MIDI Settings > MIDI OUT so each note bends there.",
                                    0.0f);
}

bool EditorWindowReport::writeReportFileNow (VelmoraAudioProcessorEditor& editor, const juce::String& hostFitLog)
{
    const auto text =
        composeReportFileText (writeWindowReport (editor), hostFitLog, editor.getWindowFrame().getHostScaleLog());
    return writeReportFile (getReportFile(), text);
}

void EditorWindowReport::scheduleStartupJobs (VelmoraAudioProcessorEditor& editor,
                                              std::function<juce::String()> hostFitLog)
{
    // The jobs are the window's own: none runs once it is gone
    auto& jobs = editor.getStartupJobs();
    auto& side = editor.getSide();
    const auto& settings = getAppSettings();

    if (shouldScheduleBitwigTip (side.getAudioProcessor().wrapperType, side.isBitwigHost(),
                                 settings.getBool ("bitwigTipShown"), settings.getBool ("clapNoteExpressions")))
        jobs.runAfter (bitwigTipDelayMs, [&editor] { showBitwigTip (editor); });

    // The Standalone window's "Options" button covers the power dot: its device settings are the gear's "Audio
    // Settings..." and its state files the File menu's Scrivets, so it goes once the window has laid itself out
    if (editor.isStandaloneWrapper())
        jobs.runAfter (optionsButtonHideDelayMs, [&editor] { hideStandaloneOptionsButton (editor); });

    // Inside a host: how it placed and scaled the window, once things settled
    if (! editor.isStandaloneWrapper())
        jobs.runAfter (reportDelayMs, [&editor, hostFitLog = std::move (hostFitLog)]
                       { writeReportFileNow (editor, hostFitLog != nullptr ? hostFitLog() : juce::String()); });
}

} // namespace velmora::ui

#include "ui/editor/report/EditorDiagnostics.h"

#include "ui/editor/report/EditorDiagnosticsText.h"
#include "ui/editor/report/PaintFrameStats.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/paint/RollPaintPass.h"

#include "engine/notes/NoteEngine.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/BuildInfo.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/block/BlockStatistics.h"
#include "processor/plugin/block/ProcessorStageCosts.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/widgets/Fonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int perfTraceHistoryLimit = 900;

juce::String perfWrapperName (const juce::AudioProcessor& processor)
{
    return juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType);
}

int perfMainNoteCount (processor::EditorSide& side)
{
    const auto guard = NoteSequence::acquirePublishedNotes (side.getDocument().getMainSequence());
    return guard.get() != nullptr ? (int) guard->notes.size() : 0;
}
} // namespace

struct EditorDiagnostics::LiveReading
{
    perftext::LiveFigures figures;
};

//==============================================================================
EditorDiagnostics::EditorDiagnostics (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
    , clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
}

EditorDiagnostics::~EditorDiagnostics()
{
    // The trace lives with the window: the roll stops timing its paints, the processor's statistics go off
    if (perfOverlayOn)
    {
        traceScenario.end (editor.getPianoRoll());
        setStatisticsEnabled (false);
    }
}

void EditorDiagnostics::setClock (std::function<double()> newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : [] { return juce::Time::getMillisecondCounterHiRes(); };
}

bool EditorDiagnostics::isTraceKey (const juce::KeyPress& key) const noexcept
{
    if (key.getKeyCode() == juce::KeyPress::F10Key)
        return ! key.getModifiers().isAnyModifierKeyDown();

    // A plain "c": Ctrl+C and Alt+C stay the roll's and the rack's
    const auto mods = key.getModifiers();
    return perfOverlayOn && key.getTextCharacter() == 'c' && ! mods.isCommandDown() && ! mods.isCtrlDown()
           && ! mods.isAltDown();
}

juce::File EditorDiagnostics::perfTraceFile() { return getSettingsFolder().getChildFile ("perf-trace.txt"); }

void EditorDiagnostics::setStatisticsEnabled (bool on)
{
    auto& side = editor.getSide();
    side.getBlockStatistics().setEnabled (on);
    side.getStageCosts().enabled.store (on);
    editor.getPianoRoll().getPaintPass().getFrames().perf.recording = on;
}

void EditorDiagnostics::togglePerfTrace()
{
    perfOverlayOn = ! perfOverlayOn;

    if (perfOverlayOn)
    {
        auto& side = editor.getSide();
        side.getBlockStatistics().reset();
        auto& stages = side.getStageCosts();

        for (auto* peak :
             { &stages.instrumentPeakMs, &stages.effectsPeakMs, &stages.triggerCopyPeakMs, &stages.renderPeakMs })
            peak->store (0.0f);

        editor.getPianoRoll().getPaintPass().getFrames().perf.clear();
        frameCount = 0;
        frameWindowStartMs = 0.0;
        fps = 0.0;
        timerMaxMs = uiTickPeakMs = 0.0f;
        writePerfTraceHeader();
        setStatisticsEnabled (true);
        traceScenario.begin (EditorTraceScenario::scenarioFromEnvironment());
    }
    else
    {
        // The scripted run ends with the trace; the stale-paint check's log closes the file
        if (const auto stale = traceScenario.end (editor.getPianoRoll()); stale.isNotEmpty())
        {
            juce::FileOutputStream out (perfTraceFile(), 16384);

            if (out.openedOk())
                out.writeText (perftext::withCrLf (stale + "\n"), false, false, nullptr);
        }

        vblankAttachment.reset();
        setStatisticsEnabled (false);
        overlayBounds = {};
    }

    editor.repaint();
}

void EditorDiagnostics::copyPerfReport()
{
    juce::SystemClipboard::copyTextToClipboard (buildPerfReport());
    editor.getServices().showStatus ("Perf report copied to clipboard", 4000);
}

//==============================================================================
void EditorDiagnostics::writePerfTraceHeader()
{
    editor.getSide().getBlockStatistics().reset();
    lastTickMs = maxTickGapMs = secondStartMs = lastOverlayRepaintMs = 0.0;
    lastPublishCount = publishes = 0;
    vblankCount = 0;
    traceHistory.clear();

    auto& processor = editor.getSide().getAudioProcessor();
    const auto header = perftext::traceHeader (
        getBuildVersion(), perfWrapperName (processor), juce::PluginHostType().getHostDescription(),
        juce::SystemStats::getOperatingSystemName(), processor.getSampleRate(), processor.getBlockSize());

    // Beside the target, then moved over it (the move is tried 5 times, 100 ms apart); a header that cannot be
    // written leaves the trace running without its file
    const auto target = perfTraceFile();
    target.getParentDirectory().createDirectory();
    const juce::TemporaryFile temporary (target);

    if (temporary.getFile().replaceWithText (perftext::withCrLf (header), false, false, nullptr))
        temporary.overwriteTargetFileWithTemporary();
}

void EditorDiagnostics::writePerfTraceLine()
{
    if (vblankAttachment == nullptr)
        vblankAttachment = std::make_unique<juce::VBlankAttachment> (&editor, [this] { ++vblankCount; });

    const auto now = clock();

    // The overlay shows live figures: its box is painted anew ten times a second
    if (now - lastOverlayRepaintMs >= 100.0 || now < lastOverlayRepaintMs)
    {
        lastOverlayRepaintMs = now;
        editor.repaint (overlayBounds.isEmpty() ? editor.getLocalBounds() : overlayBounds.expanded (2));
    }

    if (lastTickMs > 0.0)
        maxTickGapMs = juce::jmax (maxTickGapMs, now - lastTickMs);

    lastTickMs = now;

    const auto count = editor.getSide().getDocument().getMainSequence().getVersion();

    if (lastPublishCount != 0 && lastPublishCount < count)
        publishes += count - lastPublishCount;

    lastPublishCount = count;

    if (secondStartMs <= 0.0)
    {
        secondStartMs = now;
        return;
    }

    if (now - secondStartMs < 1000.0)
        return;

    secondStartMs = now;
    writeEntry();
}

void EditorDiagnostics::writeEntry()
{
    auto& side = editor.getSide();
    auto& stats = side.getBlockStatistics();
    auto& perf = editor.getPianoRoll().getPaintPass().getFrames().perf;

    perftext::TraceSecond second;
    second.timeOfDay = juce::Time::getCurrentTime().formatted ("%H:%M:%S");
    second.playing =
        side.getTransport().getHostTransport().hostPlaying.load() || side.getTransport().isInternalClockRunning();
    second.sampleRate = side.getCurrentSampleRate();
    second.worstBlockMs = stats.maxBlockMs.exchange (0.0);
    second.blocks = stats.blocksTimed.exchange (0);
    second.minBlock = stats.minBlockSize.exchange (0);
    second.misses = stats.overruns.exchange (0);
    second.clicks = stats.clicks.exchange (0);
    second.peak = stats.peakMagnitude.exchange (0.0f);
    second.maxTickGapMs = maxTickGapMs;
    second.timerMaxMs = std::exchange (timerMaxMs, 0.0f);
    second.publishes = publishes;

    second.vblankCount = vblankCount;
    second.wheelPinchEvents = perf.wheelPinchEvents;
    second.frames = summarizeRollFrames (perf.paints);
    second.paintMaxMs = second.frames.slowestPaintMs;

    using Section = RollPaintSection;
    second.passes = { perf.getSection (Section::notes),   perf.getSection (Section::grid),
                      perf.getSection (Section::prep),    perf.getSection (Section::lfo),
                      perf.getSection (Section::control), perf.getSection (Section::headNav) };
    second.renderer = getRendererName();
    second.width = editor.getWidth();
    second.height = editor.getHeight();
    second.displayScale = getDisplayScale();
    second.steps = perf.steps;

    perf.paints.clear();
    perf.wheelPinchEvents = 0;
    perf.steps.clear();
    vblankCount = 0;

    // The click records are read once: those read are handed back to the audio thread, and while it has not taken
    // them back (no block ran since) they wait for the next second
    juce::String clickLines;

    if (! stats.isClickHandBackPending())
    {
        const auto records = juce::jmin (stats.getClickRecordCount(), processor::BlockStatistics::maxClickRecords);

        for (int i = 0; i < records; ++i)
            clickLines << perftext::clickLine (stats.getClickRecord (i));

        stats.clearClickRecords (records);
    }

    const auto entry = perftext::traceEntry (second);
    traceHistory.add (entry);

    if (traceHistory.size() > perfTraceHistoryLimit)
        traceHistory.removeRange (0, traceHistory.size() - perfTraceHistoryLimit);

    // Appended through a buffered stream; a file that cannot be opened gets nothing and the trace goes on
    juce::FileOutputStream out (perfTraceFile(), 16384);

    if (out.openedOk())
        out.writeText (perftext::withCrLf (entry + "\n" + clickLines), false, false, nullptr);

    maxTickGapMs = 0.0;
    publishes = 0;
}

//==============================================================================
EditorDiagnostics::TimerTick::TimerTick (EditorDiagnostics& owner) noexcept
    : diagnostics (owner)
    , startMs (owner.perfOverlayOn ? juce::Time::getMillisecondCounterHiRes() : 0.0)
{
}

EditorDiagnostics::TimerTick::~TimerTick()
{
    if (! diagnostics.perfOverlayOn)
        return;

    const auto ms = (float) (juce::Time::getMillisecondCounterHiRes() - startMs);
    diagnostics.timerMaxMs = juce::jmax (diagnostics.timerMaxMs, ms);
    diagnostics.uiTickPeakMs = juce::jmax (diagnostics.uiTickPeakMs * 0.995f, ms);
    diagnostics.writePerfTraceLine();
    diagnostics.traceScenario.tick (diagnostics.editor.getPianoRoll());
}

//==============================================================================
EditorDiagnostics::LiveReading EditorDiagnostics::readLiveFigures() const
{
    auto& side = editor.getSide();
    auto& stats = side.getBlockStatistics();
    auto& stages = side.getStageCosts();
    auto& processor = side.getAudioProcessor();
    const auto& perf = editor.getPianoRoll().getPaintPass().getFrames().perf;
    auto& synthHost = side.getSoundSources().getSynthHost();

    LiveReading reading;
    auto& f = reading.figures;
    f.blockMs = stats.smoothedPeakMs.load();
    f.synthMs = stages.instrumentPeakMs.load();
    f.fxMs = stages.effectsPeakMs.load();
    f.engineMs = stages.renderPeakMs.load();
    f.expandMs = stages.triggerCopyPeakMs.load();
    f.overruns = stats.overrunsSinceShown.load();
    f.overrunActive = stats.load.load() > 0.5f;
    f.paintTotalMs = perf.paintPeakMs;
    f.sectionMs = perf.sectionMs;
    f.uiTickMs = uiTickPeakMs;
    f.sampleRate = side.getCurrentSampleRate();
    f.blockSize = stats.lastBlockSize.load() > 0 ? stats.lastBlockSize.load() : processor.getBlockSize();
    f.fps = fps;
    f.voices = side.getNoteEngine().getActiveVoices();
    f.notes = perfMainNoteCount (side);
    f.latencySamples = processor.getLatencySamples();
    f.synthLatencySamples = synthHost.getPluginLatencySamples();
    f.tracedSeconds = traceHistory.size();
    f.newestTraceLine = traceHistory.isEmpty() ? juce::String() : traceHistory[traceHistory.size() - 1];
    f.version = getBuildVersion();
    f.wrapper = perfWrapperName (processor);
    f.synthName = synthHost.getPluginName();
    f.traceFilePath = perfTraceFile().getFullPathName();
    f.editorWidth = editor.getWidth();
    f.editorHeight = editor.getHeight();
    return reading;
}

juce::String EditorDiagnostics::buildPerfReport() const
{
    return perftext::perfReport (readLiveFigures().figures, traceHistory);
}

juce::String EditorDiagnostics::buildOverlayText() const { return perftext::overlayText (readLiveFigures().figures); }

double EditorDiagnostics::getAudioLoadPercent() const
{
    const auto f = readLiveFigures().figures;
    return perftext::audioLoadPercent (f.blockMs, f.blockSize, f.sampleRate);
}

void EditorDiagnostics::countFrame()
{
    const auto now = clock();
    ++frameCount;

    if (frameWindowStartMs <= 0.0)
    {
        frameWindowStartMs = now;
        return;
    }

    if (const auto elapsed = now - frameWindowStartMs; elapsed >= 500.0)
    {
        fps = frameCount * 1000.0 / elapsed;
        frameCount = 0;
        frameWindowStartMs = now;
    }
}

void EditorDiagnostics::paintPerfOverlay (juce::Graphics& g)
{
    if (! perfOverlayOn)
        return;

    // The editor draws in logical units (the UI scale is the editor's transform)
    constexpr float s = 1.0f;
    auto& roll = editor.getPianoRoll();
    const auto rollArea = roll.isShowing() ? editor.getLocalArea (&roll, roll.getLocalBounds()) : editor.getPageArea();

    const auto figures = readLiveFigures().figures;
    const auto text = perftext::overlayText (figures);
    const auto font = makeUiFont (11.0f);
    const auto w = 260.0f * s;
    const auto h = (float) juce::StringArray::fromLines (text).size() * font.getHeight() + 16.0f * s;
    const auto x = (float) rollArea.getRight() - 10.0f * s - w;
    const auto y = juce::jmax (44.0f * s, (float) rollArea.getBottom() - 52.0f * s - h);
    const juce::Rectangle<float> box (x, y, w, h);
    overlayBounds = box.getSmallestIntegerContainer();

    const auto load = perftext::audioLoadPercent (figures.blockMs, figures.blockSize, figures.sampleRate);
    g.setColour (juce::Colour (0xE8060A12));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (perftext::overlayOutlineArgb (load, figures.overrunActive)));
    g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);

    // One row a line: a line too long for the box (the newest trace entry) ends in an ellipsis, never wraps
    const auto lineHeight = font.getHeight();
    const auto textLines = juce::StringArray::fromLines (text);

    for (int i = 0; i < textLines.size(); ++i)
        g.drawText (
            textLines[i],
            juce::Rectangle<float> (x + 8.0f * s, y + 8.0f * s + (float) i * lineHeight, w - 16.0f * s, lineHeight),
            juce::Justification::centredLeft, true);
}

//==============================================================================
juce::String EditorDiagnostics::getRendererName() const
{
    if (auto* top = editor.getTopLevelComponent())
    {
        if (auto* peer = top->getPeer())
        {
            const auto engines = peer->getAvailableRenderingEngines();
            const auto index = peer->getCurrentRenderingEngine();

            if (juce::isPositiveAndBelow (index, engines.size()))
                return engines[index];
        }
    }

    return "?";
}

double EditorDiagnostics::getDisplayScale() const
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds()))
        return display->scale;

    return 1.0;
}

} // namespace velmora::ui

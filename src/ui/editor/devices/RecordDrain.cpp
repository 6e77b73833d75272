#include "ui/editor/devices/RecordDrain.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "model/notes/curves/PitchCurvePolish.h"
#include "model/notes/curves/PitchCurveSimplify.h"
#include "model/notes/curves/PitchLfoDetect.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/midi/ArmedLanes.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/midi/RecordedNotesTarget.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollRowSettings.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

#include "model/notes/curves/CurveEval.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
class PianoRollRecordLink final : public RecordDrain::Roll
{
public:
    explicit PianoRollRecordLink (PianoRollEditor& r)
        : roll (r)
    {
    }

    void showStatusMessage (const juce::String& text, int durationMs) override
    {
        roll.getServices().showStatusMessage (text, durationMs);
    }

    void styleRecordedNote (NoteSequence& store, int noteId, int pitch) override
    {
        // The design and the row colours are the roll's: they apply to notes of the store it shows.
        if (roll.getWorkingCopy().getStore() != &store)
            return;

        roll.getServices().applyActiveDesignToNote (noteId);
        applyRowColourToNote (roll.getPaintPass().getHeaderChrome().getRowSettings(), &store, noteId, pitch);
    }

    double getEdoStepSemitones() const override { return roll.getKeyScale().getEdoStepSemitones(); }
    double getEdoReferenceOffset (double pitch) const override
    {
        return roll.getKeyScale().getEdoReferenceOffset (pitch);
    }
    void repaintRoll() override { roll.repaint(); }
    std::map<int, bool>* getRecordArmLanes() override { return &roll.getPanels().getRecordArmPanel().recArmLanes; }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RecordDrain::Roll> RecordDrain::makeRollLink (PianoRollEditor& roll)
{
    return std::make_unique<PianoRollRecordLink> (roll);
}

RecordDrain::RecordDrain (EditorSide& editorSide, std::unique_ptr<Roll> rollToUse)
    : side (editorSide)
    , roll (std::move (rollToUse))
{
    side.getMidiCapture().getMidiRecorder().setEditorTakesNotes (true);
}

RecordDrain::~RecordDrain() { side.getMidiCapture().getMidiRecorder().setEditorTakesNotes (false); }

//==============================================================================
void RecordDrain::drainRecording()
{
    guardRunaway();
    reportHeldStart();
    traceCounters();
    drainNotes();
    const bool pointsArrived = drainControllers();
    followTakeEnd (pointsArrived);
}

void RecordDrain::guardRunaway()
{
    const double now = clock();
    const auto pushed = side.getMidiIo().getLiveRings().capturedNotes.load();

    if (! watch.runawayStarted)
    {
        watch.runawayStarted = true;
        watch.runawayStartMs = now;
        watch.runawayCount = pushed;
        return;
    }

    if (now - watch.runawayStartMs >= 1000.0)
    {
        if (const auto emitted = pushed - watch.runawayCount; emitted >= 61u)
            roll->showStatusMessage ("Recorder emitted " + juce::String ((juce::int64) emitted)
                                         + " notes/s - runaway capture, stop recording",
                                     6000);

        watch.runawayStartMs = now;
        watch.runawayCount = pushed;
    }
}

void RecordDrain::reportHeldStart()
{
    const auto& recorder = side.getMidiCapture().getMidiRecorder();
    const int starts = recorder.getHeldStartCount();

    if (watch.heldStartsSeen && starts == watch.lastHeldStarts)
        return;

    const bool first = ! watch.heldStartsSeen;
    watch.heldStartsSeen = true;
    watch.lastHeldStarts = starts;

    // The first look only takes the count: a start before this window opened is not news.
    if (first)
        return;

    if (const int packed = recorder.getHeldStartNote(); packed >= 0)
        roll->showStatusMessage ("Recording started with " + midiNoteName (packed & 0xff, true) + " held (ch "
                                     + juce::String ((packed >> 8) & 0xff) + ")",
                                 5000);
}

void RecordDrain::traceCounters()
{
    const auto& recorder = side.getMidiCapture().getMidiRecorder();
    const std::array<int, 4> now { recorder.getSeenNoteOns(), recorder.getSeenNoteOffs(), recorder.getCapturedNoteOns(),
                                   recorder.getCapturedNoteOffs() };

    if (now == watch.lastTrace)
        return;

    appendRecordDrainBreadcrumb ("trace: noteOn=" + juce::String (now[0]) + " noteOff=" + juce::String (now[1])
                                 + " opened=" + juce::String (now[2]) + " closed=" + juce::String (now[3])
                                 + " scanRan=" + juce::String (recorder.getCaptureScans()));
    watch.lastTrace = now;
}

void RecordDrain::drainNotes()
{
    auto& settings = getAppSettings();
    auto& store = recordedNotesTarget (side.getDocument());
    auto& mainStore = side.getDocument().getMainSequence();
    const bool debug = settings.getRecordDebug();
    const bool captureLfos = settings.getBool ("recordCaptureLFOs");
    const bool precise = settings.getBool ("mpeHighSampleRecording");
    const int mode = settings.getInt ("recordSimplifyMode");
    const double strength = settings.getFloat ("recordSimplifyStrength");
    const double exprStrength = settings.getFloat ("recordSimplifyStrengthExpr");
    const bool polishOn = mode == 0 && settings.getFloat ("recordSimplifyStrength") >= 0.999f;
    const bool fineTuning = settings.getBool ("preserveFineTuning");

    int drained = 0, lfoTotal = 0;
    NoteData note;
    // The tick's notes reach the store's readers in one publish
    const NoteSequence::ScopedBatch batch (store);

    while (drained < notesPerTick && side.getTriggers().pollAudioToUi (note))
    {
        // The notes of one tick are one undo step, on the store that receives them.
        if (drained == 0)
            store.pushUndoState();

        ++drained;
        // The recorder marks a note whose curves it wrote live.
        const bool captured = note.rawCapture;
        std::optional<NoteData> raw;

        if (debug && captured)
            raw = note;

        appendRecordDrainBreadcrumb ("drain: note pts=" + juce::String ((int) note.pitchPoints.size())
                                     + " pressure=" + juce::String ((int) note.pressurePoints.size())
                                     + " slide=" + juce::String ((int) note.slidePoints.size())
                                     + " len=" + juce::String (note.length, 2));
        int lfos = 0;

        if (captured && captureLfos)
        {
            appendRecordDrainBreadcrumb ("  -> LFODetect::run");
            lfos = detectPitchLfos (note, LfoDetectParams::gentle());
            appendRecordDrainBreadcrumb ("  <- LFODetect ok, captured=" + juce::String (lfos));
        }

        lfoTotal += lfos;
        appendRecordDrainBreadcrumb ("  -> RecordSimplify");
        note.simplifyPitchCurve (precise, mode, 0.25, strength, exprStrength, lfos > 0);
        appendRecordDrainBreadcrumb ("  <- RecordSimplify ok pts=" + juce::String ((int) note.pitchPoints.size()));

        if (captured && polishOn)
        {
            PolishSettings polish;
            polish.step = roll->getEdoStepSemitones();
            polish.offset = roll->getEdoReferenceOffset (note.pitch + note.micro);

            if (fineTuning)
                polish.snapTolerance = 0.02;

            appendRecordDrainBreadcrumb ("  -> TakePolish");
            polishPitchCurve (note, 0.25, polish);
            appendRecordDrainBreadcrumb ("  <- TakePolish ok");
        }

        appendRecordDrainBreadcrumb ("  -> addNoteWithData");
        const int id = store.addNote (note);
        appendRecordDrainBreadcrumb ("  <- note added id=" + juce::String (id));

        if (id > 0)
            roll->styleRecordedNote (store, id, note.pitch);

        if (raw.has_value())
        {
            // The raw take stays beside the result as a red ghost that plays nothing.
            raw->rawCapture = false;
            raw->lfos.clear();
            raw->ghosted = true;
            raw->customColours = true;
            raw->colourTop = 0xffef4444;
            raw->colourBottom = 0xffb91c1c;
            raw->pointColourOn = true;
            raw->pointColour = 0xffef4444;
            raw->lineWidth = 0.12f;
            mainStore.addNote (*raw);
        }
    }

    if (lfoTotal > 0)
        roll->showStatusMessage (juce::String (lfoTotal)
                                     + (lfoTotal == 1 ? " LFO captured from the take" : " LFOs captured from the take"),
                                 4000);

    if (drained > 0)
        roll->repaintRoll();
}

NoteSequence* RecordDrain::takeStore()
{
    auto& document = side.getDocument();

    if (take.patternId == 0)
        return &document.getMainSequence();

    auto* pattern = document.getArrangement().findPattern (take.patternId);
    return pattern != nullptr ? pattern->sequence : nullptr;
}

bool RecordDrain::drainControllers()
{
    auto& rings = side.getMidiIo().getLiveRings();
    ProcessorLiveRings::LanePoint point;

    if (! rings.popRecordedLanePoint (point))
        return false;

    auto& store = recordedNotesTarget (side.getDocument());
    auto& lanes = store.getCCLanes();

    // The lanes by the controller they record, rebuilt whenever the store publishes other lanes.
    if (lanes.getPublishedLanes() != ccLaneMapSource || lanes.getLaneVersion() != ccLaneMapVersion
        || ccLaneMapStore != &store)
    {
        ccLaneMapSource = lanes.getPublishedLanes();
        ccLaneMapVersion = lanes.getLaneVersion();
        ccLaneMapStore = &store;
        ccLaneByController.clear();

        for (const auto& lane : lanes.copyLanes())
            ccLaneByController[{ lane.cc, lane.channel }] = lane.id;
    }

    const double tempo = juce::jlimit (20.0, 400.0, side.getTransport().getVelmoraPlayHead().bpm.load());
    const double oneMs = tempo / 60.0 * 0.001;
    bool arrived = false;

    do
    {
        auto found = ccLaneByController.find ({ point.controller, point.channel });

        // A lane on "all channels" records the controller from any channel.
        if (found == ccLaneByController.end())
            found = ccLaneByController.find ({ point.controller, 0 });

        if (found == ccLaneByController.end())
            continue;

        // A take writes one store: once it runs, moves for another pattern's lanes wait for the next take.
        if (take.ccTakeActive && takeStore() != &store)
            continue;

        const int laneId = found->second;
        const double b = point.beat, v = point.value;

        if (const auto last = take.ccTakeLastPoint.find (laneId); last != take.ccTakeLastPoint.end())
        {
            const double dv = std::abs (v - last->second.second), db = b - last->second.first;

            if (dv < 0.000000001 || (db >= 0.0 && db < oneMs && dv < 1.0 / 254.0))
                continue;
        }

        if (! take.ccTakeActive)
        {
            store.pushUndoState();
            take.ccTakeActive = true;
            take.patternId =
                &store == &side.getDocument().getMainSequence() ? 0 : side.getDocument().getCurrentPatternId();
            roll->showStatusMessage ("[diag] CC take started", 4000);
            roll->repaintRoll();
        }

        take.ccTakeLastPoint[laneId] = { b, v };

        if (take.ccTakeBefore.count (laneId) == 0)
        {
            CCAutomationLane lane;
            take.ccTakeBefore[laneId] = lanes.getLane (laneId, lane) ? lane.points : CurvePointList {};
        }

        CurvePoint p;
        p.t = b;
        p.value = juce::jlimit (0.0, 1.0, v);
        take.ccTakeWritten[laneId].push_back (p);
        take.ccTakeLanes.insert (laneId);

        if (auto range = take.ccTakeRange.find (laneId); range == take.ccTakeRange.end())
            take.ccTakeRange[laneId] = { b, b };
        else
            range->second = { std::min (range->second.first, b), std::max (range->second.second, b) };

        ccTakePending[laneId].push_back (p);
        arrived = true;
    } while (rings.popRecordedLanePoint (point));

    // The lanes show the take as it is played; the reduction comes when it ends.
    for (auto& [laneId, points] : ccTakePending)
        if (! points.empty())
            lanes.appendLanePoints (laneId, points);

    ccTakePending.clear();
    return arrived;
}

void RecordDrain::followTakeEnd (bool pointsArrived)
{
    const bool recording = side.getMidiCapture().getMidiRecorder().isRecording();

    if (recording)
        take.ccTakeCoverEnd =
            std::max (take.ccTakeCoverEnd, side.getTransport().getVelmoraPlayHead().ppqPosition.load());

    if (take.ccTakeActive)
    {
        if (recording || pointsArrived)
        {
            take.ccTakeIdleTicks = 0;
        }
        else if (take.ccTakeWasRecording)
        {
            ccTake();
            take.ccTakeActive = false;
            take.ccTakeIdleTicks = 0;
        }
        else if (++take.ccTakeIdleTicks > idleTicksToEnd)
        {
            ccTake();
            take.ccTakeActive = false;
            take.ccTakeIdleTicks = 0;
        }
    }

    take.ccTakeWasRecording = recording;

    if (pointsArrived)
        roll->repaintRoll();
}

//==============================================================================
void RecordDrain::ccTake()
{
    const auto lanes = std::exchange (take.ccTakeLanes, {});
    const auto before = std::exchange (take.ccTakeBefore, {});
    const auto written = std::exchange (take.ccTakeWritten, {});
    const double coverEnd = std::exchange (take.ccTakeCoverEnd, -1.0);
    take.ccTakeRange.clear();
    take.ccTakeLastPoint.clear();
    auto* store = takeStore();
    take.patternId = 0;

    appendRecordDrainBreadcrumb ("ccTake: lanes=" + juce::String ((int) lanes.size()) + " written="
                                 + juce::String ((int) written.size()) + " coverEnd=" + juce::String (coverEnd, 3));

    if (lanes.empty())
    {
        appendRecordDrainBreadcrumb ("ccTake: ABORT no lanes");
        return;
    }

    auto& settings = getAppSettings();
    const int mode = settings.getInt ("recordSimplifyMode");

    if (mode == (int) CurveSimplifyMode::off)
    {
        appendRecordDrainBreadcrumb ("ccTake: ABORT mode=Raw");
        return;
    }

    const double strength = settings.getFloat ("recordSimplifyStrengthExpr");
    const double scale = 0.15 + 0.45 * juce::jlimit (0.0, 1.0, strength);
    int total = 0, kept = 0;
    juce::String reason;

    for (const int laneId : lanes)
    {
        CCAutomationLane lane;

        if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane))
            continue;

        const bool hasLfo = ! lane.regions.empty();
        const auto found = written.find (laneId);

        if (found == written.end() || found->second.size() < 2)
        {
            reason = "no written pts";
            appendRecordDrainBreadcrumb ("  skip: nothing written");
            continue;
        }

        auto points = found->second;
        sortByT (points);
        const double first = points.front().t;
        const double end = std::max (coverEnd, points.back().t);
        appendRecordDrainBreadcrumb ("ccTake: lane " + juce::String (laneId) + " written="
                                     + juce::String ((int) points.size()) + " cover " + juce::String (first, 3) + ".."
                                     + juce::String (end, 3) + " lfo=" + juce::String (hasLfo ? 1 : 0));

        // The last written value holds to the end of the recorded span.
        if (points.back().t + 0.000001 < end)
        {
            auto hold = points.back();
            hold.t = end;
            hold.clearHandles();
            points.push_back (hold);
        }

        const int count = (int) points.size();
        CurvePointList keptBefore, keptAfter;

        for (const auto& p : before.count (laneId) != 0 ? before.at (laneId) : CurvePointList {})
        {
            if (p.t < first - 0.000000001)
                keptBefore.push_back (p);
            else if (p.t > end + 0.000000001)
                keptAfter.push_back (p);
        }

        appendRecordDrainBreadcrumb ("  kept before=" + juce::String ((int) keptBefore.size())
                                     + " after=" + juce::String ((int) keptAfter.size()));

        simplifyLaneCurve (points, mode, strength, 0.0, 1.0, 0.25, hasLfo, false, scale, 0.75);

        if (points.size() < 2)
            points = found->second;

        if ((int) points.size() >= count)
        {
            reason = "reducer kept " + juce::String ((int) points.size()) + "/" + juce::String (count) + " tol "
                     + juce::String (scale, 2) + " str " + juce::String (strength, 2);
            appendRecordDrainBreadcrumb ("  reducer no-op: " + reason);
        }

        kept += (int) points.size();
        CurvePointList result;
        result.reserve (keptBefore.size() + points.size() + keptAfter.size());
        result.insert (result.end(), keptBefore.begin(), keptBefore.end());
        result.insert (result.end(), points.begin(), points.end());
        result.insert (result.end(), keptAfter.begin(), keptAfter.end());
        appendRecordDrainBreadcrumb ("  REDUCED " + juce::String (count) + " -> " + juce::String ((int) points.size())
                                     + " (tol " + juce::String (scale, 2) + ")");
        store->getCCLanes().replaceLanePoints (laneId, std::move (result));
        total += count;
    }

    if (total >= 1)
    {
        const auto percent = (int) std::round ((1.0 - (double) kept / (double) total) * 100.0);
        roll->showStatusMessage ("CC take reduced: " + juce::String (total) + " -> " + juce::String (kept)
                                     + " points (-" + juce::String (percent) + "%)",
                                 4000);
    }
    else
    {
        roll->showStatusMessage ("CC take: no reduction ("
                                     + (reason.isNotEmpty() ? reason : "lanes " + juce::String ((int) lanes.size()))
                                     + ")",
                                 4000);
    }

    roll->repaintRoll();
}

//==============================================================================
const std::vector<CCAutomationLane>& RecordDrain::copyLanesForMenu()
{
    recordedNotesTarget (side.getDocument()).getCCLanes().copyLanes (menuLanes);
    return menuLanes;
}

std::map<int, bool>& RecordDrain::armedLaneMap()
{
    auto* shared = roll != nullptr ? roll->getRecordArmLanes() : nullptr;
    return shared != nullptr ? *shared : recordLanes;
}

const std::map<int, bool>& RecordDrain::armedLaneMap() const
{
    auto* shared = roll != nullptr ? roll->getRecordArmLanes() : nullptr;
    return shared != nullptr ? *shared : recordLanes;
}

bool RecordDrain::isLaneRecorded (int laneId) const
{
    const auto& lanes = armedLaneMap();
    const auto found = lanes.find (laneId);
    return found != lanes.end() && found->second;
}

bool RecordDrain::toggleMenuLane (int index)
{
    if (index < 0 || index >= (int) menuLanes.size())
        return false;

    const auto& lane = menuLanes[(size_t) index];
    const bool on = ! isLaneRecorded (lane.id);
    armedLaneMap()[lane.id] = on;

    // A lane on all channels (0) records its controller from every channel.
    auto& armed = side.getMidiCapture().getMidiRecorder().getArmedLanes();

    for (int channel = lane.channel == 0 ? 1 : lane.channel; channel <= (lane.channel == 0 ? 16 : lane.channel);
         ++channel)
        armed.setLaneArmed ({ lane.cc, channel }, on);

    return true;
}

//==============================================================================
juce::File RecordDrain::getRecordDrainLogFile()
{
    return getAppDataFolder().getChildFile ("record_drain_breadcrumbs.log");
}

void RecordDrain::appendRecordDrainBreadcrumb (const juce::String& text)
{
    if (! getAppSettings().getRecordDebug())
        return;

    const auto file = getRecordDrainLogFile();
    file.getParentDirectory().createDirectory();

    // Failures to write the log change nothing else.
    if (file.existsAsFile() && file.getSize() > logRotateBytes)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            juce::TemporaryFile temp (file);

            if (temp.getFile().replaceWithText ("(rotated)\r\n", false, false, "\r\n")
                && temp.overwriteTargetFileWithTemporary())
                break;

            juce::Thread::sleep (100);
        }
    }

    const auto now = std::time (nullptr);
    char stamp[16] = {};
    std::strftime (stamp, sizeof (stamp), "%H:%M:%S ", std::localtime (&now));
    file.appendText (juce::String (stamp) + text + "\r\n", false, false, nullptr);
}

} // namespace velmora::ui

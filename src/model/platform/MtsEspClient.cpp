/*
 * Loads a tuning library at run time, looks up its C functions by name and turns its frequency
 * table into semitones. The constructor tries each candidate path until load() has the full set of
 * functions and has registered; from then on a non-null calls marks a usable library. The readers
 * go through hasMaster() or tuningTable() on each call and keep no copy of the table, so a change
 * in the master shows at the next read.
 */
#include "model/platform/MtsEspClient.h"
#include "model/platform/SafeText.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
namespace
{
constexpr int numNotes = 128;
constexpr int maxScaleNameBytes = 256;
constexpr char tableChannel = 0;

// The distance from A4 in semitones, less the distance the note has in 12-TET. 880 Hz on note 69
// gives 12, on note 81 it gives 0. A zero, negative or non-finite entry counts as not retuned.
double retuningOf (const double* table, int note)
{
    const double frequency = table[note];

    if (! std::isfinite (frequency) || frequency <= 0.0)
        return 0.0;

    // The logarithms apart: the ratio of a frequency near the smallest double to the note's is 0 in a double.
    return 12.0 * (std::log2 (frequency) - std::log2 (440.0)) - (note - 69);
}
} // namespace

// Pointers into the loaded library, valid only while it stays open.
struct MtsEspClient::Calls
{
    using Register = void (*)();
    using Deregister = void (*)();
    using HasMaster = bool (*)();
    using ScaleName = const char* (*) ();
    using TuningTable = const double* (*) ();
    using UseMultiChannel = bool (*) (char);
    using MultiChannelTable = const double* (*) (char);

    Register registerClient = nullptr;
    Deregister deregisterClient = nullptr;
    HasMaster hasMaster = nullptr;
    ScaleName scaleName = nullptr;
    TuningTable tuningTable = nullptr;
    UseMultiChannel useMultiChannel = nullptr;
    MultiChannelTable multiChannelTable = nullptr;

    bool complete() const noexcept
    {
        return registerClient != nullptr && deregisterClient != nullptr && hasMaster != nullptr && scaleName != nullptr
               && tuningTable != nullptr && useMultiChannel != nullptr && multiChannelTable != nullptr;
    }
};

MtsEspClient::MtsEspClient()
    : MtsEspClient (defaultLibraryPaths())
{
}

MtsEspClient::MtsEspClient (const juce::StringArray& libraryCandidates)
{
    for (const auto& path : libraryCandidates)
        if (load (path))
            break;
}

MtsEspClient::~MtsEspClient()
{
    // The order matters: deregisterClient is code inside the library, so it has to run, and the
    // pointers be dropped, before the library is closed.
    if (calls != nullptr)
        calls->deregisterClient();

    calls.reset();
    library.close();
}

juce::StringArray MtsEspClient::defaultLibraryPaths() { return { "/usr/local/lib/libMTS.so", "/usr/lib/libMTS.so" }; }

bool MtsEspClient::load (const juce::String& path)
{
    // A bare name would send the system's loader searching its own paths; only an existing file at
    // an absolute path is opened.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile() || ! library.open (path))
        return false;

    auto found = std::make_unique<Calls>();
    found->registerClient = reinterpret_cast<Calls::Register> (library.getFunction ("MTS_RegisterClient"));
    found->deregisterClient = reinterpret_cast<Calls::Deregister> (library.getFunction ("MTS_DeregisterClient"));
    found->hasMaster = reinterpret_cast<Calls::HasMaster> (library.getFunction ("MTS_HasMaster"));
    found->scaleName = reinterpret_cast<Calls::ScaleName> (library.getFunction ("MTS_GetScaleName"));
    found->tuningTable = reinterpret_cast<Calls::TuningTable> (library.getFunction ("MTS_GetTuningTable"));
    found->useMultiChannel =
        reinterpret_cast<Calls::UseMultiChannel> (library.getFunction ("MTS_UseMultiChannelTuning"));
    found->multiChannelTable =
        reinterpret_cast<Calls::MultiChannelTable> (library.getFunction ("MTS_GetMultiChannelTuningTable"));

    // One absent function rejects the library. It is closed before any registration, which leaves
    // the member free for the next candidate.
    if (! found->complete())
    {
        library.close();
        return false;
    }

    // Registration comes after the check, and calls is set only here, so the destructor
    // deregisters exactly when this line was reached.
    found->registerClient();
    calls = std::move (found);
    libraryPath = path;
    return true;
}

bool MtsEspClient::hasMaster() const { return calls != nullptr && calls->hasMaster(); }

juce::String MtsEspClient::getScaleName() const
{
    if (! hasMaster())
        return {};

    const char* name = calls->scaleName();

    if (name == nullptr)
        return {};

    // Counts up to the terminator but stops at 256 bytes, so a name without one cannot lead the
    // read on.
    int length = 0;

    while (length < maxScaleNameBytes && name[length] != 0)
        ++length;

    // Another process's bytes: well-formed UTF-8 or replaced, never read as text that is not.
    return stringFromUtf8Strictly (name, (size_t) length);
}

const double* MtsEspClient::tuningTable() const
{
    // Also covers the null calls, which the lines below dereference.
    if (! hasMaster())
        return nullptr;

    if (calls->useMultiChannel (tableChannel))
        return calls->multiChannelTable (tableChannel);

    return calls->tuningTable();
}

double MtsEspClient::getRetuningSemitones (int note) const
{
    // The range is checked before a table is asked for, so notes -1 and 128 give 0 without an
    // index outside the 128 entries.
    const auto* table = note >= 0 && note < numNotes ? tuningTable() : nullptr;
    return table != nullptr ? retuningOf (table, note) : 0.0;
}

std::vector<double> MtsEspClient::getPitches() const
{
    std::vector<double> pitches;
    const auto* table = tuningTable();

    if (table == nullptr)
        return pitches;

    pitches.reserve ((size_t) numNotes);

    for (int note = 0; note < numNotes; ++note)
        pitches.push_back (note + retuningOf (table, note));

    return pitches;
}

double MtsEspClient::getFingerprint() const
{
    const auto* table = tuningTable();

    if (table == nullptr)
        return 0.0;

    double sum = 0.0;

    // The weight and the growing factor make the position of a retuning count. One semitone on
    // note 0 alone ends as 1.000001 to the power 127, about 1.000127; on note 1 alone it ends near
    // 2.000252.
    for (int note = 0; note < numNotes; ++note)
        sum = (note + 1) * retuningOf (table, note) + sum * 1.000001;

    return sum;
}
} // namespace platform

} // namespace velmora::model

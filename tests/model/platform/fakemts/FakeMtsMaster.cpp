// A stand-in for an MTS-ESP master's shared library, for the client's tests: it answers the client's calls from a
// state that the tests set through the fakeMts functions.

#include <cmath>
#include <cstring>

namespace
{
bool masterRunning = false;
bool multiChannel = false;
int registeredClients = 0;
char scaleName[64] = {};
double offsetsCents[128] = {};
double table[128] = {};
double multiChannelTable[128] = {};

void fillTables()
{
    for (int note = 0; note < 128; ++note)
    {
        const double pitch = note + offsetsCents[note] / 100.0;
        table[note] = 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);
        multiChannelTable[note] = 440.0 * std::pow (2.0, (pitch + 1.0 - 69.0) / 12.0);
    }
}
} // namespace

extern "C"
{
    __attribute__ ((visibility ("default"))) void MTS_RegisterClient() { ++registeredClients; }
    __attribute__ ((visibility ("default"))) void MTS_DeregisterClient() { --registeredClients; }
    __attribute__ ((visibility ("default"))) bool MTS_HasMaster() { return masterRunning; }
    __attribute__ ((visibility ("default"))) const char* MTS_GetScaleName() { return scaleName; }

    __attribute__ ((visibility ("default"))) const double* MTS_GetTuningTable()
    {
        fillTables();
        return table;
    }

    __attribute__ ((visibility ("default"))) bool MTS_UseMultiChannelTuning (char) { return multiChannel; }

    __attribute__ ((visibility ("default"))) const double* MTS_GetMultiChannelTuningTable (char)
    {
        fillTables();
        return multiChannelTable;
    }

    // The tests' controls. The multi-channel table sounds every note one semitone above the single table.
    __attribute__ ((visibility ("default"))) void fakeMtsSetMaster (bool running, const char* name)
    {
        masterRunning = running;
        std::strncpy (scaleName, name, sizeof (scaleName) - 1);
    }

    __attribute__ ((visibility ("default"))) void fakeMtsSetOffsetCents (int note, double cents)
    {
        offsetsCents[note] = cents;
    }

    __attribute__ ((visibility ("default"))) void fakeMtsSetMultiChannel (bool on) { multiChannel = on; }
    __attribute__ ((visibility ("default"))) int fakeMtsRegisteredClients() { return registeredClients; }
}

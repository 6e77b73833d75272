// A stand-in for an MTS-ESP master's shared library, for the MTS-ESP client's fuzz target: the master's state (is a
// master running, does it use the multi-channel table, the two tables of 128 frequencies and the scale name's
// bytes, not necessarily terminated within the 256 the client reads) is filled from the fuzz input.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
bool masterRunning = false;
bool multiChannel = false;
char scaleName[320] = {};
double table[128] = {};
double multiChannelTable[128] = {};
} // namespace

extern "C"
{
    __attribute__ ((visibility ("default"))) void MTS_RegisterClient() {}
    __attribute__ ((visibility ("default"))) void MTS_DeregisterClient() {}
    __attribute__ ((visibility ("default"))) bool MTS_HasMaster() { return masterRunning; }
    __attribute__ ((visibility ("default"))) const char* MTS_GetScaleName() { return scaleName; }
    __attribute__ ((visibility ("default"))) const double* MTS_GetTuningTable() { return table; }
    __attribute__ ((visibility ("default"))) bool MTS_UseMultiChannelTuning (char) { return multiChannel; }
    __attribute__ ((visibility ("default"))) const double* MTS_GetMultiChannelTuningTable (char)
    {
        return multiChannelTable;
    }

    /** The first byte's bits: master running, multi-channel; then the tables' bytes, then the name's. */
    __attribute__ ((visibility ("default"))) void fuzzMtsSetMaster (const std::uint8_t* data, std::size_t size)
    {
        masterRunning = size > 0 && (data[0] & 1) != 0;
        multiChannel = size > 0 && (data[0] & 2) != 0;
        std::memset (table, 0, sizeof (table));
        std::memset (multiChannelTable, 0, sizeof (multiChannelTable));
        std::memset (scaleName, 0, sizeof (scaleName));

        std::size_t at = size > 0 ? 1 : 0;
        const auto take = [&] (void* into, std::size_t capacity)
        {
            const auto n = size - at < capacity ? size - at : capacity;
            std::memcpy (into, data + at, n);
            at += n;
        };

        take (table, sizeof (table));
        take (multiChannelTable, sizeof (multiChannelTable));
        take (scaleName, sizeof (scaleName) - 1);
    }
}

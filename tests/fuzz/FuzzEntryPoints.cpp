// The one fuzz program's entry: it runs the reader named by the name it was started as (<name>_fuzzer, a link to
// the program), whose own entry point its source defines under a name of its own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define VELMORA_FUZZ_ENTRY(name) extern "C" int velmora_fuzz_##name (const std::uint8_t* data, std::size_t size);
#include "FuzzEntries.inc"
#undef VELMORA_FUZZ_ENTRY

namespace
{
using EntryPoint = int (*) (const std::uint8_t*, std::size_t);

struct Target
{
    const char* name;
    EntryPoint entryPoint;
};

#define VELMORA_FUZZ_ENTRY(name) { #name, velmora_fuzz_##name },
constexpr Target targets[] = {
#include "FuzzEntries.inc"
};
#undef VELMORA_FUZZ_ENTRY

EntryPoint chosen = nullptr;

const char* fileNameOf (const char* path)
{
    const char* slash = std::strrchr (path, '/');
    return slash != nullptr ? slash + 1 : path;
}
} // namespace

// libFuzzer calls this once, before any input, with the program's own arguments.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    const char* name = *argc > 0 ? fileNameOf ((*argv)[0]) : "";

    for (const auto& target : targets)
        if (std::strcmp (name, target.name) == 0)
            chosen = target.entryPoint;

    if (chosen == nullptr)
    {
        std::fprintf (stderr, "%s is no fuzz target's name; start the program through one of these links:\n", name);

        for (const auto& target : targets)
            std::fprintf (stderr, "  %s\n", target.name);

        std::exit (2);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size) { return chosen (data, size); }

// Feeds arbitrary text to the equation language, on a thread with a small stack (256 KiB): whatever it is typed
// or pasted, the text compiles or fails with a message, and one evaluation of what compiles ends, never
// overflowing the stack.

#include "model/tools/equation/EquationEval.h"
#include "model/tools/equation/EquationStatements.h"

#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace velmora::model;

namespace
{
struct Job
{
    std::string text;
    double x = 0.0;
};

void* compileAndEvaluate (void* argument)
{
    const auto& job = *static_cast<const Job*> (argument);
    auto program = EquationGen::parseEquation (job.text);

    // A failure always carries its message and leaves no y; a success always has one
    if (program.error.empty() != (program.yRoot >= 0))
        std::abort();

    const double value = EquationGen::evaluateY (program, { job.x, 1.5, -2.0, 0.25, 3.0 });

    if (! program.isUsable() && ! std::isnan (value))
        std::abort();

    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The window's text is at most a little over the language's limit; the first byte picks the point
    if (size == 0 || size > 4200)
        return 0;

    Job job;
    job.x = ((double) data[0] - 128.0) / 8.0;
    job.text.assign (reinterpret_cast<const char*> (data + 1), size - 1);

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, 256 * 1024);
    pthread_t thread;

    if (pthread_create (&thread, &attributes, compileAndEvaluate, &job) != 0)
        std::abort();

    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);
    return 0;
}

// The deflate of a PNG's rows on arbitrary bytes, cut and fed as the input's first
// bytes say.

#include "fuzzapplication.h"
#include "fuzzchecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString problem = fuzzChecks::rowDeflateProblem(bytes);
    if (!problem.isEmpty())
        reportProblem(problem);
    return 0;
}

// The SVG drawing of layer records decoded from arbitrary bytes: well-formed XML made
// only of the generator's own elements and attributes, whatever the records hold.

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
    const QString problem = fuzzChecks::svgExportProblem(bytes);
    if (!problem.isEmpty())
        reportProblem(problem);
    return 0;
}

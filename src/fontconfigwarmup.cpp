#include "fontconfigwarmup.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <system_error>

namespace {

std::future<void> startReading()
{
    try {
        return std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: the toolkit reads the configuration itself, as it would.
        return {};
    }
}

} // namespace

void startReadingFontConfiguration()
{
    // The toolkit reads the same configuration on its first font; whichever of the two
    // comes second finds it read (the library sets it up once, whatever the thread).
    // The future waits for the thread when the program ends.
    static std::future<void> reading = startReading();
}

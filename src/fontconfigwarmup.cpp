#include "fontconfigwarmup.h"

#include <fontconfig/fontconfig.h>

#include <future>

void startReadingFontConfiguration()
{
    // The toolkit reads the same configuration on its first font; whichever of the two
    // comes second finds it read (the library sets it up once, whatever the thread).
    // The future waits for the thread when the program ends.
    static std::future<void> reading = std::async(std::launch::async, [] { FcInit(); });
}

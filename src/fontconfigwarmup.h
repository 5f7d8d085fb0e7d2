#ifndef FONTCONFIGWARMUP_H
#define FONTCONFIGWARMUP_H

// Reads the system's font configuration (its files and font caches) on a thread of
// its own, so that the window's first text finds it read. Needs no application
// object: begun before one, it is done while the application connects to the display.
void startReadingFontConfiguration();

#endif // FONTCONFIGWARMUP_H

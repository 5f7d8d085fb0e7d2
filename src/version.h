#ifndef VERSION_H
#define VERSION_H

// The running version: application version, window title, update comparison and
// the command's --version.
inline constexpr char applicationVersion[] = "2.2.0";

#endif // VERSION_H

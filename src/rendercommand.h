#ifndef RENDERCOMMAND_H
#define RENDERCOMMAND_H

#include <QColor>
#include <QString>
#include <QStringList>

// tollenbrix-render: one gauge file in, one export out, byte for byte what the
// window writes for the same file.
namespace renderCommand {

inline constexpr char name[] = "tollenbrix-render";

enum class Format { Png, Svg, Csv };

struct Request
{
    QString gaugePath;
    QString outputPath;  // "-" is standard output
    Format format = Format::Png;
    int size = 512;
    bool progress = false;  // percent done on standard error
    // What the PNG's pixels show where no layer draws.
    QColor background = Qt::transparent;
    // Writes no file: lists the labels that print over each other at size pixels.
    bool check = false;
};

// The process's exit status for each outcome.
enum Status {
    Written = 0,
    UsageError = 1,
    UnreadableGauge = 2,
    UnwritableOutput = 3,
    LabelsOverlap = 4,  // --check found labels that print over each other
};

enum class Parsed { Request, Help, Version, Error };

// Reads the command line (the program's name first). For Help and Version, message
// is the text to print; for Error, the one-line reason, to be followed by usage.
Parsed parse(const QStringList &arguments, Request *request, QString *message,
             QString *usage = nullptr);

// Reads the gauge and writes the export; on failure, error holds the one-line reason.
// With progress asked for, each whole percent reached is a line such as "40%" on
// standard error.
// A check writes nothing: report holds one line per overlapping pair of labels.
Status render(const Request &request, QString *error, QString *report = nullptr);

} // namespace renderCommand

#endif // RENDERCOMMAND_H

#ifndef TESTHELPERS_H
#define TESTHELPERS_H

#include "gaugedata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPainter>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

#include <sys/resource.h>

// Lets QCOMPARE show both records when they differ, including what the JSON
// form hides (alpha, invalid colours, every font property).
inline char *toString(const gaugeData &data)
{
    QByteArray text = QJsonDocument(data.toJson()).toJson(QJsonDocument::Compact);
    auto color = [&text](const char *label, const QColor &c) {
        text += ' ';
        text += label;
        text += '=';
        text += c.isValid() ? c.name(QColor::HexArgb).toLatin1() : QByteArray("invalid");
    };
    for (const QColor &c : data.divisionColor)
        color("division", c);
    for (const QColor &c : data.arcColor)
        color("arc", c);
    color("tick", data.tickColor);
    text += " font=" + data.tickFont.toString().toUtf8();
    return qstrdup(text.constData());
}

namespace testHelpers {

// The point at gauge radius r on gauge angle g (degrees, 0 at 12 o'clock, clockwise)
// in the 512-unit drawing space, scaled to an image of the given size.
inline QPointF gaugePoint(double g, double r, int size = 512)
{
    const double a = (90.0 - g) * 3.141592653589793 / 180.0;
    const double s = size / 512.0;
    return QPointF((256.0 + std::cos(a) * 250.0 * r) * s, (256.0 - std::sin(a) * 250.0 * r) * s);
}

// Strongest alpha in a small square around p: antialiasing spreads a hairline over
// neighbouring pixels, so probing one pixel alone would be fragile.
inline int alphaNear(const QImage &image, QPointF p, int radius = 1)
{
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
            if (image.rect().contains(q))
                best = std::max(best, qAlpha(image.pixel(q)));
        }
    return best;
}

// The colour of the most opaque pixel near p.
inline QColor colorNear(const QImage &image, QPointF p, int radius = 1)
{
    int best = -1;
    QColor found;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
            if (!image.rect().contains(q))
                continue;
            const QRgb px = image.pixel(q);
            if (qAlpha(px) > best) {
                best = qAlpha(px);
                found = QColor::fromRgba(px);
            }
        }
    return found;
}

inline QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The largest difference of any channel of any pixel between two images of one
// size, both read as ARGB32, and how many channel values differ at all; -1 when the
// sizes differ. A tight loop over scanlines, so that large images compare quickly in
// sanitizer builds too.
inline int largestChannelDifference(const QImage &first, const QImage &second,
                                    qint64 *differing = nullptr)
{
    if (first.size() != second.size())
        return -1;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y);
        const uchar *q = b.constScanLine(y);
        for (int i = 0, n = a.width() * 4; i < n; ++i) {
            const int difference = std::abs(int(p[i]) - int(q[i]));
            largest = std::max(largest, difference);
            count += difference != 0;
        }
    }
    if (differing)
        *differing = count;
    return largest;
}

// Owns the timers of the dialog drivers below, so that a test's cleanup can stop
// drivers left waiting by a failed test before they touch its dead locals.
inline QObject *modalDrivers()
{
    static QObject owner;
    return &owner;
}

inline void cancelModalDrivers()
{
    qDeleteAll(modalDrivers()->findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
}

// Fails the running test at once with what a dialog driver met, so that a dialog
// that cannot be answered shows up as a reason rather than as a deadline run out.
inline void failDriver(const QString &message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// A dialog as a failure message names it: its kind and title, and what it holds.
inline QString describeDialog(const QWidget *modal)
{
    if (!modal)
        return QStringLiteral("no dialog");
    QString text = QStringLiteral("%1 \"%2\"").arg(QLatin1String(modal->metaObject()->className()),
                                                 modal->windowTitle());
    if (auto *box = qobject_cast<const QMessageBox *>(modal))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    if (auto *dialog = qobject_cast<const QFileDialog *>(modal)) {
        const auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        text += QStringLiteral(" in %1 with the name box holding \"%2\"")
                    .arg(dialog->directory().absolutePath(), nameBox ? nameBox->text() : QString());
    }
    return text;
}

// Runs action on the next modal dialog that opens and that matches (any, when no
// filter is given), from inside its own event loop: call it before the code that
// opens the dialog. A dialog that does not match and is still open at the deadline
// fails the test and is rejected, so that a failing test can neither hang nor wait
// in silence.
inline void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000,
                        std::function<bool(QWidget *)> matches = {})
{
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer(modalDrivers());
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, action, before, deadline, matches] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before && (!matches || matches(modal))) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (modal && modal != before)
                failDriver(QStringLiteral("a dialog driver found only %1 open")
                               .arg(describeDialog(modal)));
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    timer->start(10);
}

// Chooses path in a file dialog so that accepting it takes exactly that file, and
// says so when the dialog would take another. selectFile() moves the dialog into
// the file's folder, but leaves the name box alone while that box has keyboard
// focus, and focus arrives whenever the platform activates the dialog; so the
// whole path is written into the box as well, which is what the dialog reads.
inline bool chooseFile(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path);
    auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!nameBox) {
        failDriver(QStringLiteral("%1 has no name box").arg(describeDialog(dialog)));
        return false;
    }
    nameBox->setText(path);
    const QString chosen = QFileInfo(dialog->selectedFiles().value(0)).absoluteFilePath();
    const QString wanted = QFileInfo(path).absoluteFilePath();
    if (chosen == wanted
        || (!dialog->defaultSuffix().isEmpty()
            && chosen == wanted + QLatin1Char('.') + dialog->defaultSuffix()))
        return true;
    failDriver(QStringLiteral("%1 would take \"%2\" instead of \"%3\"")
                   .arg(describeDialog(dialog), chosen, wanted));
    return false;
}

// Accepts a file dialog whose file has been chosen and checks that it closed:
// a dialog still open now neither took the file nor asked anything, so the test
// fails with what it held, and the dialog is rejected rather than left waiting.
// keptOpen tells that an answer of the test's own (No to replacing) kept it open.
inline void acceptFileDialog(QFileDialog *dialog, const std::function<bool()> &keptOpen = {})
{
    QPointer<QFileDialog> guard(dialog);
    static_cast<QDialog *>(dialog)->accept();
    if (!guard || !guard->isVisible())
        return;
    if (!keptOpen || !keptOpen())
        failDriver(QStringLiteral("%1 stayed open after it was accepted")
                       .arg(describeDialog(guard)));
    guard->reject();
}

// What a message box said, captured while it was open.
struct MessageSeen
{
    bool shown = false;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat textFormat = Qt::AutoText;
};

// Reads what an open message box shows.
inline MessageSeen readMessageBox(const QMessageBox *box)
{
    MessageSeen seen;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.informativeText = box->informativeText();
    seen.icon = box->icon();
    seen.textFormat = box->textFormat();
    for (QAbstractButton *button : box->buttons())
        seen.buttons << button->text();
    return seen;
}

// Records the next message box and clicks the button with the given text (an empty
// text presses Escape-equivalent: the box is rejected).
inline void answerNextMessageBox(MessageSeen *seen, const QString &buttonText = QString(),
                                 int timeoutMs = 10000)
{
    onNextModal([seen, buttonText](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        *seen = readMessageBox(box);
        for (QAbstractButton *button : box->buttons()) {
            if (!buttonText.isEmpty() && button->text() == buttonText) {
                button->click();
                return;
            }
        }
        box->reject();
    }, timeoutMs, [](QWidget *modal) {
        return qobject_cast<QMessageBox *>(modal)
            && !qobject_cast<QFileDialog *>(modal->parentWidget());
    });
}

// What a file dialog showed, captured while it was open.
struct FileDialogSeen
{
    bool shown = false;
    QString title;
    QStringList nameFilters;
    QString directory;
    QString defaultSuffix;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
};

// Answers the next file dialog with path (an empty path cancels it). A save dialog
// asks itself before replacing a file; replaceAnswer is clicked in that question.
inline void answerNextFileDialog(const QString &path, FileDialogSeen *seen = nullptr,
                                 const QString &replaceAnswer = QStringLiteral("&Yes"))
{
    onNextModal([path, seen, replaceAnswer](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (seen) {
            seen->shown = true;
            seen->title = dialog->windowTitle();
            seen->nameFilters = dialog->nameFilters();
            seen->directory = dialog->directory().absolutePath();
            seen->defaultSuffix = dialog->defaultSuffix();
            seen->acceptMode = dialog->acceptMode();
        }
        if (path.isEmpty() || !chooseFile(dialog, path)) {
            dialog->reject();
            return;
        }
        // The replace question is a message box on top of the dialog itself, open
        // while accept() runs; only that box is answered here, so later boxes stay
        // for the test to read.
        QTimer question;
        bool answered = false;
        QObject::connect(&question, &QTimer::timeout, [&question, dialog, replaceAnswer, &answered] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->parentWidget() != dialog)
                return;
            question.stop();
            answered = true;
            for (QAbstractButton *button : box->buttons())
                if (button->text() == replaceAnswer) {
                    button->click();
                    return;
                }
            failDriver(QStringLiteral("%1 has no button \"%2\"")
                           .arg(describeDialog(box), replaceAnswer));
            box->reject();
        });
        question.start(10);
        acceptFileDialog(dialog, [&answered] { return answered; });
    }, 10000, [](QWidget *modal) { return qobject_cast<QFileDialog *>(modal) != nullptr; });
}

// Sum of alpha (0 to 255 per pixel) over the part of area that lies in the image.
inline qint64 alphaSum(const QImage &image, const QRect &area)
{
    qint64 sum = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

// Sum of the per-pixel alpha differences of two images of the same size over area.
inline qint64 alphaDifference(const QImage &a, const QImage &b, const QRect &area)
{
    qint64 sum = 0;
    const QRect r = area & a.rect() & b.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
    return sum;
}

// Smallest rectangle holding every pixel of area whose alpha reaches minAlpha; null
// when there is none.
inline QRect inkBounds(const QImage &image, const QRect &area, int minAlpha = 1)
{
    QRect bounds;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(image.pixel(x, y)) >= minAlpha)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Coverage of the pixel column x from y0 to y1 in pixels: a horizontal line of
// width w gives about w, however antialiasing splits it between pixels.
inline double columnInk(const QImage &image, int x, int y0, int y1)
{
    return alphaSum(image, QRect(QPoint(x, y0), QPoint(x, y1))) / 255.0;
}

// One run of ink met when walking round a ring: where it starts and ends (gauge
// degrees, end >= start, the end may pass 360), its middle in [0, 360) and the
// colour of its most opaque pixel.
struct RingMark
{
    double from;
    double to;
    double angle;
    QColor color;
};

// Walks the ring at gauge radius r in steps of at most half a device pixel and
// returns the runs of ink (the strongest pixel around each step reaching minAlpha),
// in angle order. Gaps shorter than half a degree are bridged, since a thin
// antialiased line can leave a faint step between two strong ones. A fully inked
// ring is one mark from 0 to 360.
inline QList<RingMark> ringMarks(const QImage &image, double r, int size = 512,
                                 int minAlpha = 96)
{
    const double radius = std::abs(r) * 250.0 * size / 512.0;
    const int steps = std::max(3600, int(std::ceil(2.0 * 3.141592653589793 * radius / 0.5)));
    const double step = 360.0 / steps;
    const int bridge = int(0.5 / step);
    QList<QRgb> samples(steps);
    for (int i = 0; i < steps; ++i) {
        const QPointF p = gaugePoint(i * step, r, size);
        QRgb best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
                if (image.rect().contains(q) && qAlpha(image.pixel(q)) > qAlpha(best))
                    best = image.pixel(q);
            }
        samples[i] = best;
    }
    auto inked = [&](int i) { return qAlpha(samples[i % steps]) >= minAlpha; };

    int first = -1;
    for (int i = 0; i < steps && first < 0; ++i)
        if (!inked(i))
            first = i;
    if (first < 0) {
        QRgb best = 0;
        for (QRgb s : samples)
            if (qAlpha(s) > qAlpha(best))
                best = s;
        return {RingMark{0.0, 360.0, 0.0, QColor::fromRgba(best)}};
    }

    QList<RingMark> marks;
    int runStart = -1, runEnd = -1;
    QRgb best = 0;
    auto close = [&]() {
        RingMark m;
        m.from = std::fmod(runStart * step, 360.0);
        m.to = m.from + (runEnd - runStart) * step;
        m.angle = std::fmod((runStart + runEnd) * step / 2.0, 360.0);
        m.color = QColor::fromRgba(best);
        marks.append(m);
        runStart = -1;
        best = 0;
    };
    for (int i = first + 1; i <= first + steps; ++i) {
        if (inked(i)) {
            if (runStart < 0)
                runStart = i;
            runEnd = i;
            if (qAlpha(samples[i % steps]) > qAlpha(best))
                best = samples[i % steps];
        } else if (runStart >= 0 && i - runEnd > bridge) {
            close();
        }
    }
    if (runStart >= 0)
        close();
    std::sort(marks.begin(), marks.end(),
              [](const RingMark &a, const RingMark &b) { return a.angle < b.angle; });
    return marks;
}

// What a text input dialog asked, captured while it was open.
struct InputSeen
{
    bool shown = false;
    QString title;
    QString label;
    QString initialText;
};

// Types text into the next input dialog's line edit, as a user would, and accepts
// it, or rejects the dialog when accept is false.
inline void answerNextInputDialog(const QString &text, bool accept = true,
                                  InputSeen *seen = nullptr)
{
    onNextModal([text, accept, seen](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        if (!dialog) {
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject();
            return;
        }
        if (seen) {
            seen->shown = true;
            seen->title = dialog->windowTitle();
            seen->label = dialog->labelText();
            seen->initialText = dialog->textValue();
        }
        if (auto *edit = dialog->findChild<QLineEdit *>()) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        } else {
            dialog->setTextValue(text);
        }
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Chooses answer in the next colour dialog, or cancels it when answer is invalid.
inline void answerNextColorDialog(const QColor &answer)
{
    onNextModal([answer](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        if (!dialog) {
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject();
            return;
        }
        if (!answer.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(answer);
        dialog->accept();
    });
}

// Chooses answer in the next font dialog, or cancels it.
inline void answerNextFontDialog(const QFont &answer, bool accept = true)
{
    onNextModal([answer, accept](QWidget *modal) {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        if (!dialog) {
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject();
            return;
        }
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->setCurrentFont(answer);
        dialog->accept();
    });
}


// Gauge files made to cost what an attacker would have them cost, each within the
// largest file read. Made here rather than kept, since several fill that file.
struct HostileFile
{
    const char *name;
    QByteArray bytes;
    // How the reason for refusing the file starts; empty when it is read and drawn.
    QString refusal;
};

inline QByteArray hostileLayers(const QByteArray &layer, qint64 count)
{
    QByteArray file = "{\"layers\":[" + layer;
    file.reserve(qsizetype(layer.size() * count + 16));
    for (qint64 i = 1; i < count; ++i)
        file += ',' + layer;
    return file + "]}";
}

// As many layers as fit within the largest file.
inline qint64 layersFilling(const QByteArray &layer)
{
    return (gaugeFile::maxFileSize - 16) / (layer.size() + 1);
}

inline QList<HostileFile> hostileFiles()
{
    const QString tooCostly = QStringLiteral("the gauge is too costly to draw (drawing it at 4096 "
                                             "pixels would take about ");
    const QByteArray wideRound = R"({"gauge":{"roundedTickCaps":true},"divisions":[{"count":10000,"width":1000,"innerRadius":0,"outerRadius":16},{"count":100,"width":1000,"innerRadius":0,"outerRadius":16}]})";
    const QByteArray wideFlat = R"({"divisions":[{"count":10000,"width":1000,"innerRadius":0,"outerRadius":16},{"count":100,"width":1000,"innerRadius":0,"outerRadius":16}]})";
    const QByteArray thousandWide = R"({"gauge":{"roundedTickCaps":true},"divisions":[{"count":1000,"width":1000,"innerRadius":0,"outerRadius":16}]})";
    const QByteArray empty = "{}";
    const qint64 wideLayers = layersFilling(wideRound);
    const qint64 emptyLayers = layersFilling(empty);
    const QByteArray quotes(int(gaugeFile::maxFileSize) - 100, '\'');
    const QByteArray markup = R"json({"layers":[{"name":"=HYPERLINK(\"http://x.invalid\")","ticks":{"font":{"family":"X\" onmouseover=\"alert(document.domain)\" onclick=\"alert(1)"}}},{"name":"@SUM(A1)","ticks":{"font":{"family":"<&\u0001"}}}]})json";
    const QByteArray named = R"({"layers":[{"name":"Marked","divisions":[{"count":3}]}]})";
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return {
        {"wide round ticks", hostileLayers(wideRound, 1), tooCostly},
        {"wide flat ticks", hostileLayers(wideFlat, 1), tooCostly},
        {"a thousand wide round ticks", hostileLayers(thousandWide, 1), tooCostly},
        {"wide round ticks filling the file", hostileLayers(wideRound, wideLayers),
         QStringLiteral("The file holds %1 layers; a gauge may have at most 1000.").arg(wideLayers)},
        {"empty layers filling the file", hostileLayers(empty, emptyLayers),
         QStringLiteral("The file holds %1 layers; a gauge may have at most 1000.").arg(emptyLayers)},
        {"a name of 262144 characters",
         "{\"layers\":[{\"name\":\"" + QByteArray(262144, 'n') + "\"}]}",
         QStringLiteral("Layer 1 has a name of 262144 characters; a layer's name may have at "
                        "most 1000.")},
        {"a family of quotes filling the file",
         R"({"layers":[{"ticks":{"font":{"family":")" + quotes + R"("}}}]})", QString()},
        {"a byte-order mark", "\xef\xbb\xbf" + named, QString()},
        {"UTF-16", QByteArray(utf16.encode(QString::fromUtf8(named))), QString()},
        {"49 commas", QByteArray("word, ").repeated(49) + "end",
         QStringLiteral("It is not valid JSON, and does not look like a gauge file from an "
                        "earlier version either.")},
        {"markup in families and formulas in names", markup, QString()},
    };
}

#ifdef TOLLENBRIX_FUZZ_CORPUS
// Adds a row of bytes for every file of one fuzz target's seed corpus, so that the
// normal tests replay what the fuzzer starts from and everything it kept.
inline void addFuzzCorpusRows(const QString &target)
{
    const QDir corpus(QStringLiteral(TOLLENBRIX_FUZZ_CORPUS "/") + target);
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        QFile file(corpus.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::addRow("corpus %s", qPrintable(name)) << file.readAll();
    }
}
#endif

// The child of parent with the given type and object name. A missing one ends the
// run at once: every later step would only report the same absence.
template<typename T>
T *namedChild(const QObject *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        qFatal("no child %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// Rejects every modal dialog that opens while it lives and keeps their titles: for
// tests that expect no dialog at all, without leaving a driver behind for the next.
// With patience, a dialog is left alone until it has stayed open that long, so that
// the drivers a test set up for it get their turn first.
class ModalGuard
{
public:
    explicit ModalGuard(int patienceMs = 0)
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, patienceMs] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != watched) {
                watched = modal;
                openFor.restart();
            }
            if (!modal || openFor.elapsed() < patienceMs)
                return;
            seen << modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer.start(10);
    }
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;

    QStringList seen;

private:
    QTimer timer;
    QPointer<QWidget> watched;
    QElapsedTimer openFor;
};

// Lets the process write no more than a few bytes into any file, as a full disk
// would (as root no permission stops a write, but a file size limit does), with the
// kernel's signal for it turned into a plain short write. The limit is lifted when
// the guard goes.
class FileSizeLimit
{
public:
    FileSizeLimit() { getrlimit(RLIMIT_FSIZE, &saved); }
    explicit FileSizeLimit(rlim_t bytes) : FileSizeLimit() { impose(bytes); }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    void impose(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        if (!active)
            std::signal(SIGXFSZ, previousHandler);
    }
    void lift()
    {
        if (!active)
            return;
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        active = false;
    }
    bool isActive() const { return active; }

private:
    rlimit saved {};
    void (*previousHandler)(int) = SIG_DFL;
    bool active = false;
};

} // namespace testHelpers

#endif // TESTHELPERS_H

#include "programicon.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QResource>
#include <QWidget>

#include <cstdint>
#include <cstring>

#ifndef TOLLENBRIX_APP_ID
#define TOLLENBRIX_APP_ID "org.tollenbrix.Tollenbrix"
#endif

namespace {

constexpr int drawnSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// One drawn size as the build stored it beside its PNG: the width and the height, then
// the premultiplied pixels, which are what the PNG becomes in an icon. Null when the
// stored form does not fit the size.
QImage storedPixels(int size)
{
    const QResource resource(QStringLiteral(":/icon-pixels/tollenbrix-%1").arg(size));
    const QByteArray data = resource.uncompressedData();
    const qsizetype header = 2 * sizeof(std::int32_t);
    std::int32_t width = 0, height = 0;
    if (data.size() < header)
        return QImage();
    std::memcpy(&width, data.constData(), sizeof width);
    std::memcpy(&height, data.constData() + sizeof width, sizeof height);
    if (width != size || height != size || data.size() != header + qsizetype(size) * size * 4)
        return QImage();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.sizeInBytes() != qsizetype(size) * size * 4)
        return QImage();
    std::memcpy(image.bits(), data.constData() + header, image.sizeInBytes());
    return image;
}

// A window sends the display every size of its icon, each time it is made; none shows
// one this large, which would be most of what is sent (a mebibyte).
constexpr int largestSentSize = 256;

void addDrawnSize(QIcon &icon, int size)
{
    QImage pixels = storedPixels(size);
    if (pixels.isNull())
        icon.addFile(QStringLiteral(":/icons/tollenbrix-%1.png").arg(size), QSize(size, size));
    else
        icon.addPixmap(QPixmap::fromImage(std::move(pixels)));
}

// The drawn icon is made once for each application object, whose child it is: the
// application and the window both ask for it as the program starts. Its largest size
// is added once something asks for every size.
class DrawnIcon : public QObject
{
public:
    explicit DrawnIcon(QObject *application) : QObject(application)
    {
        for (int size : drawnSizes) {
            if (size <= largestSentSize)
                addDrawnSize(sentIcon, size);
        }
    }

    QIcon everySize()
    {
        if (allSizes.isNull()) {
            allSizes = sentIcon;
            for (int size : drawnSizes) {
                if (size > largestSentSize)
                    addDrawnSize(allSizes, size);
            }
        }
        return allSizes;
    }

    QIcon sentIcon;

private:
    QIcon allSizes;
};

QPointer<DrawnIcon> drawnIcon;

DrawnIcon &drawn()
{
    if (!drawnIcon)
        drawnIcon = new DrawnIcon(QCoreApplication::instance());
    return *drawnIcon;
}

QIcon compiledIn()
{
    return drawn().everySize();
}

} // namespace

QIcon programIcon()
{
    return QIcon::fromTheme(QStringLiteral(TOLLENBRIX_APP_ID), compiledIn());
}

QIcon drawnProgramIcon()
{
    return drawn().sentIcon;
}

void useThemeProgramIcon(QWidget *window)
{
    if (!QIcon::hasThemeIcon(QStringLiteral(TOLLENBRIX_APP_ID)))
        return;
    const QIcon themed = programIcon();
    window->setWindowIcon(themed);
    QGuiApplication::setWindowIcon(themed);
}

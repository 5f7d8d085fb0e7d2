#include "gaugedata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLatin1String>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <iterator>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool gaugeData::operator==(const gaugeData &o) const
{
    auto same = [](const auto &a, const auto &b) {
        return std::equal(std::begin(a), std::end(a), std::begin(b));
    };
    return startAngle == o.startAngle && angleLength == o.angleLength && bias == o.bias
        && midpointBias == o.midpointBias && roundedTickCaps == o.roundedTickCaps
        && same(divisionCount, o.divisionCount)
        && same(divisionInnerRadius, o.divisionInnerRadius)
        && same(divisionOuterRadius, o.divisionOuterRadius)
        && same(divisionWidth, o.divisionWidth) && same(divisionColor, o.divisionColor)
        && roundedArcCaps == o.roundedArcCaps && same(arcStartAngle, o.arcStartAngle)
        && same(arcAngleLength, o.arcAngleLength) && same(arcRadius, o.arcRadius)
        && same(arcWidth, o.arcWidth) && same(arcColor, o.arcColor)
        && tickEnabled == o.tickEnabled && tickStart == o.tickStart
        && tickIncrement == o.tickIncrement && tickDecimalPlaces == o.tickDecimalPlaces
        && tickRadius == o.tickRadius && tickRotate == o.tickRotate
        && tickSkipFirst == o.tickSkipFirst && tickReadable == o.tickReadable
        && tickFont == o.tickFont
        && tickColor == o.tickColor && scale == o.scale;
}

namespace {

// A member of the wrong JSON type counts as missing, so a hand-edited file
// never turns "5" into 5 or 1 into true.
double jsonDouble(const QJsonObject &object, const char *key, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

int jsonInt(const QJsonObject &object, const char *key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    // Every int is exact as a double, so checking the double first keeps the
    // conversion below defined for NaN, infinities and huge values.
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number)
        || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return fallback;
    return static_cast<int>(number);
}

bool jsonBool(const QJsonObject &object, const char *key, bool fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : fallback;
}

QColor jsonColor(const QJsonObject &object, const char *key, const QColor &fallback)
{
    const QColor color = QColor::fromString(object.value(QLatin1String(key)).toString());
    return color.isValid() ? color : fallback;
}

// The toolkit trims a family name, keeps its first comma-separated part and takes
// off one pair of quotes whenever it reads one, so a hand-edited name in quotes within
// quotes would change again on every save. Reading it until it settles makes a gauge
// read back exactly as it was saved. The settling is worked out on the name's ends
// alone, in one pass: building a font for every pair taken off copies the whole name
// each time, which a name of a million quotes turns into minutes.
QString settledFamily(const QString &family)
{
    const qsizetype comma = family.indexOf(QLatin1Char(','));
    const QStringView first = comma < 0 ? QStringView(family) : QStringView(family).left(comma);
    qsizetype begin = 0;
    qsizetype end = first.size();
    for (;;) {
        // A gauge file cannot hold a text that starts with a byte-order mark: the
        // toolkit drops it when it reads the string back. So it goes here, as the
        // next reading would take it.
        while (begin < end && (first.at(begin).isSpace() || first.at(begin) == QChar(0xFEFF)))
            ++begin;
        while (end > begin && first.at(end - 1).isSpace())
            --end;
        if (end == begin)
            break;
        const QChar opening = first.at(begin);
        if ((opening != QLatin1Char('"') && opening != QLatin1Char('\''))
            || first.at(end - 1) != opening)
            break;
        // A lone quote is both ends of itself and goes as a pair would.
        ++begin;
        end = std::max(begin, end - 1);
    }
    return first.mid(begin, end - begin).toString();
}

QFont settledFont(const QString &family, int pointSize)
{
    QString settled = settledFamily(family);
    QFont font(settled, pointSize);
    // The toolkit has the last word on what it keeps of a name.
    while (font.family() != settled) {
        settled = font.family();
        font = QFont(settled, pointSize);
    }
    return font;
}

// Text in UTF-16 or UTF-32 of either byte order, checked as it is decoded: a lone
// surrogate, a cut character or a code beyond Unicode makes it fail.
bool decodeWide(QByteArrayView bytes, int unitSize, bool bigEndian, QString *text)
{
    if (bytes.size() % unitSize != 0)
        return false;
    auto unit = [&](qsizetype i) {
        char32_t value = 0;
        for (int b = 0; b < unitSize; ++b) {
            const char32_t byte = uchar(bytes.at(i * unitSize + b));
            value |= byte << (8 * (bigEndian ? unitSize - 1 - b : b));
        }
        return value;
    };
    const qsizetype units = bytes.size() / unitSize;
    text->reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        char32_t code = unit(i);
        if (unitSize == 2 && QChar::isHighSurrogate(code)) {
            if (i + 1 >= units || !QChar::isLowSurrogate(unit(i + 1)))
                return false;
            code = QChar::surrogateToUcs4(char16_t(code), char16_t(unit(++i)));
        } else if (QChar::isSurrogate(code) || code > 0x10FFFF) {
            return false;
        }
        *text += QStringView(QChar::fromUcs4(code));
    }
    return true;
}

// A gauge file is UTF-8, but an editor may have saved it with a byte-order mark, or
// as UTF-16 or UTF-32. Those are decoded into UTF-8; text in them that does not
// decode is refused rather than read as something it is not.
bool asUtf8(const QByteArray &data, QByteArray *utf8, QString *error)
{
    if (data.startsWith("\xef\xbb\xbf")) {
        *utf8 = data.mid(3);
        return true;
    }
    int unitSize = 0;
    bool bigEndian = false;
    qsizetype skip = 0;
    // The marks of UTF-32 first: the little-endian one begins with UTF-16's.
    if (data.startsWith(QByteArrayView("\xff\xfe\0\0", 4))) {
        unitSize = 4;
        skip = 4;
    } else if (data.startsWith(QByteArrayView("\0\0\xfe\xff", 4))) {
        unitSize = 4;
        bigEndian = true;
        skip = 4;
    } else if (data.startsWith("\xff\xfe")) {
        unitSize = 2;
        skip = 2;
    } else if (data.startsWith("\xfe\xff")) {
        unitSize = 2;
        bigEndian = true;
        skip = 2;
    } else if (data.size() >= 2) {
        // Without a mark, the zero bytes of the first character tell the form: the
        // text of a gauge never holds a zero byte of its own.
        auto zero = [&data](qsizetype i) { return i < data.size() && data.at(i) == 0; };
        if (!zero(0) && zero(1) && zero(2) && zero(3)) {
            unitSize = 4;
        } else if (zero(0) && zero(1) && zero(2) && !zero(3) && data.size() >= 4) {
            unitSize = 4;
            bigEndian = true;
        } else if (!zero(0) && zero(1)) {
            unitSize = 2;
        } else if (zero(0) && !zero(1)) {
            unitSize = 2;
            bigEndian = true;
        }
    }
    if (unitSize == 0) {
        *utf8 = data;
        return true;
    }
    QString text;
    if (!decodeWide(QByteArrayView(data).sliced(skip), unitSize, bigEndian, &text)) {
        *error = QObject::tr("The file is %1 text that does not decode.")
                     .arg(unitSize == 2 ? QLatin1String("UTF-16") : QLatin1String("UTF-32"));
        return false;
    }
    *utf8 = text.toUtf8();
    return true;
}

// Whether any of the fixed parts of an older text line holds a value of the kind
// that line was written with: a number or a colour. A text of commas and words gives
// no setting of a layer at all, and is no gauge.
bool holdsAnyOlderSetting(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < parts.size() && i < 48; ++i) {
        bool isNumber = false;
        parts.at(i).toDouble(&isNumber);
        if (isNumber || QColor::fromString(parts.at(i)).isValid())
            return true;
    }
    return !parts.isEmpty() && QColor::fromString(parts.last()).isValid();
}

QJsonObject divisionToJson(int count, double innerRadius, double outerRadius, double width,
                           const QColor &color)
{
    return QJsonObject{
        {QLatin1String("count"), count},
        {QLatin1String("innerRadius"), innerRadius},
        {QLatin1String("outerRadius"), outerRadius},
        {QLatin1String("width"), width},
        {QLatin1String("color"), color.name(QColor::HexRgb)},
    };
}

QJsonObject arcToJson(double startAngle, double angleLength, double radius, double width,
                      const QColor &color)
{
    return QJsonObject{
        {QLatin1String("startAngle"), startAngle},
        {QLatin1String("angleLength"), angleLength},
        {QLatin1String("radius"), radius},
        {QLatin1String("width"), width},
        {QLatin1String("color"), color.name(QColor::HexRgb)},
    };
}

} // namespace

QJsonObject gaugeData::toJson() const
{
    const QJsonObject gauge{
        {QLatin1String("startAngle"), startAngle},
        {QLatin1String("angleLength"), angleLength},
        {QLatin1String("bias"), bias},
        {QLatin1String("midpointBias"), midpointBias},
        {QLatin1String("roundedTickCaps"), roundedTickCaps},
        {QLatin1String("roundedArcCaps"), roundedArcCaps},
    };

    QJsonArray divisions;
    for (int i = 0; i < 3; ++i)
        divisions.append(divisionToJson(divisionCount[i], divisionInnerRadius[i],
                                        divisionOuterRadius[i], divisionWidth[i],
                                        divisionColor[i]));

    QJsonArray arcs;
    for (int i = 0; i < 4; ++i)
        arcs.append(arcToJson(arcStartAngle[i], arcAngleLength[i], arcRadius[i], arcWidth[i],
                              arcColor[i]));

    // Family, size and two flags are all a label needs, and unlike the
    // toolkit's own font description they read the same on any version.
    const QJsonObject font{
        {QLatin1String("family"), tickFont.family()},
        {QLatin1String("pointSize"), tickFont.pointSize()},
        {QLatin1String("bold"), tickFont.weight() > QFont::Medium},
        {QLatin1String("italic"), tickFont.style() != QFont::StyleNormal},
    };

    QJsonObject ticks{
        {QLatin1String("enabled"), tickEnabled},
        {QLatin1String("start"), tickStart},
        {QLatin1String("increment"), tickIncrement},
        {QLatin1String("decimalPlaces"), tickDecimalPlaces},
        {QLatin1String("radius"), tickRadius},
        {QLatin1String("rotate"), tickRotate},
        {QLatin1String("skipFirst"), tickSkipFirst},
        {QLatin1String("font"), font},
        {QLatin1String("color"), tickColor.name(QColor::HexRgb)},
    };
    // Written only when on, so that every other layer is written as before.
    if (tickReadable)
        ticks.insert(QLatin1String("readable"), true);

    QJsonObject layer{
        {QLatin1String("gauge"), gauge},
        {QLatin1String("divisions"), divisions},
        {QLatin1String("arcs"), arcs},
        {QLatin1String("ticks"), ticks},
    };
    // Only a layer with a value scale has the key, so that every other layer is
    // written exactly as before scales existed.
    if (scale)
        layer.insert(QLatin1String("scale"), scale->toJson());
    return layer;
}

bool gaugeData::isDefault() const
{
    // Compared in the stored form, so a difference that a save would drop
    // (alpha, font details) does not count as an edit.
    return toJson() == gaugeData().toJson();
}

void gaugeData::fromJson(const QJsonObject &json)
{
    const QJsonObject gauge = json.value(QLatin1String("gauge")).toObject();
    startAngle = jsonDouble(gauge, "startAngle", startAngle);
    angleLength = jsonDouble(gauge, "angleLength", angleLength);
    bias = jsonDouble(gauge, "bias", bias);
    midpointBias = jsonBool(gauge, "midpointBias", midpointBias);
    roundedTickCaps = jsonBool(gauge, "roundedTickCaps", roundedTickCaps);
    roundedArcCaps = jsonBool(gauge, "roundedArcCaps", roundedArcCaps);

    const QJsonArray divisions = json.value(QLatin1String("divisions")).toArray();
    for (int i = 0; i < divisions.size() && i < 3; ++i) {
        const QJsonObject division = divisions.at(i).toObject();
        divisionCount[i] = jsonInt(division, "count", divisionCount[i]);
        divisionInnerRadius[i] = jsonDouble(division, "innerRadius", divisionInnerRadius[i]);
        divisionOuterRadius[i] = jsonDouble(division, "outerRadius", divisionOuterRadius[i]);
        divisionWidth[i] = jsonDouble(division, "width", divisionWidth[i]);
        divisionColor[i] = jsonColor(division, "color", divisionColor[i]);
    }

    const QJsonArray arcs = json.value(QLatin1String("arcs")).toArray();
    for (int i = 0; i < arcs.size() && i < 4; ++i) {
        const QJsonObject arc = arcs.at(i).toObject();
        arcStartAngle[i] = jsonDouble(arc, "startAngle", arcStartAngle[i]);
        arcAngleLength[i] = jsonDouble(arc, "angleLength", arcAngleLength[i]);
        arcRadius[i] = jsonDouble(arc, "radius", arcRadius[i]);
        arcWidth[i] = jsonDouble(arc, "width", arcWidth[i]);
        arcColor[i] = jsonColor(arc, "color", arcColor[i]);
    }

    const QJsonObject ticks = json.value(QLatin1String("ticks")).toObject();
    tickEnabled = jsonBool(ticks, "enabled", tickEnabled);
    tickStart = jsonDouble(ticks, "start", tickStart);
    tickIncrement = jsonDouble(ticks, "increment", tickIncrement);
    tickDecimalPlaces = jsonInt(ticks, "decimalPlaces", tickDecimalPlaces);
    tickRadius = jsonDouble(ticks, "radius", tickRadius);
    tickRotate = jsonBool(ticks, "rotate", tickRotate);
    tickSkipFirst = jsonBool(ticks, "skipFirst", tickSkipFirst);
    tickReadable = jsonBool(ticks, "readable", tickReadable);
    tickColor = jsonColor(ticks, "color", tickColor);

    // The font is rebuilt rather than patched, so nothing of the previous
    // font (a weight, an underline) leaks into the layer being read.
    const QJsonObject font = ticks.value(QLatin1String("font")).toObject();
    const int pointSize = jsonInt(font, "pointSize", tickFont.pointSize());
    const QJsonValue familyValue = font.value(QLatin1String("family"));
    const QString family = familyValue.isString() ? familyValue.toString() : tickFont.family();
    tickFont = settledFont(family, pointSize);
    tickFont.setWeight(jsonBool(font, "bold", false) ? QFont::Bold : QFont::Normal);
    tickFont.setStyle(jsonBool(font, "italic", false) ? QFont::StyleItalic : QFont::StyleNormal);

    // A scale that breaks a rule is never taken; gaugeFile::read refuses the whole file
    // for it.
    const QJsonValue scaleValue = json.value(QLatin1String("scale"));
    if (scaleValue.isUndefined() || scaleValue.isNull())
        scale.reset();
    else if (std::optional<valueScale> read = valueScale::fromJson(scaleValue))
        scale = read;
}

bool gaugeData::fromQString(QString text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const int count = parts.size();
    if (count < 50)
        return false;

    int position = 0;
    auto number = [&]() { return parts.at(position++).toDouble(); };
    auto integer = [&]() { return parts.at(position++).toInt(); };
    // Old files wrote 0 and 1; any other non-zero integer still means set.
    auto flag = [&]() { return parts.at(position++).toInt() != 0; };
    auto color = [&]() { return QColor::fromString(parts.at(position++)); };

    startAngle = number();
    angleLength = number();
    bias = number();
    midpointBias = flag();
    roundedTickCaps = flag();
    for (int &value : divisionCount)
        value = integer();
    for (double &value : divisionInnerRadius)
        value = number();
    for (double &value : divisionOuterRadius)
        value = number();
    for (double &value : divisionWidth)
        value = number();
    for (QColor &value : divisionColor)
        value = color();
    roundedArcCaps = flag();
    for (double &value : arcStartAngle)
        value = number();
    for (double &value : arcAngleLength)
        value = number();
    for (double &value : arcRadius)
        value = number();
    for (double &value : arcWidth)
        value = number();
    for (QColor &value : arcColor)
        value = color();
    tickEnabled = flag();
    tickStart = number();
    tickIncrement = number();
    tickDecimalPlaces = integer();
    tickRadius = number();
    // The old writer put these two the other way round from the record.
    tickSkipFirst = flag();
    tickRotate = flag();

    tickColor = QColor::fromString(parts.at(count - 1));

    // The font description has commas of its own, so it is whatever lies
    // between the fixed fields and the trailing colour.
    const QString description = parts.mid(48, count - 49).join(QLatin1Char(','));
    if (!tickFont.fromString(description))
        tickFont = QFont(parts.at(48), parts.at(49).toInt());
    return true;
}

QByteArray gaugeFile::write(const QList<gaugeLayer> &layers)
{
    QJsonArray array;
    for (const gaugeLayer &layer : layers) {
        QJsonObject object = layer.data.toJson();
        object.insert(QLatin1String("name"), layer.name);
        array.append(object);
    }
    const QJsonObject document{
        {QLatin1String("format"), QLatin1String("tollenbrix.gauge")},
        {QLatin1String("version"), 2},
        {QLatin1String("layers"), array},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

bool gaugeFile::read(const QByteArray &data, QList<gaugeLayer> *layers, QString *error)
{
    if (!layers)
        return false;
    layers->clear();

    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };

    QByteArray utf8;
    QString decodeError;
    if (!asUtf8(data, &utf8, &decodeError))
        return fail(decodeError);
    const QByteArray text = utf8.trimmed();
    if (text.isEmpty())
        return fail(QObject::tr("The file is empty."));

    if (text.startsWith('{')) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return fail(parseError.errorString());

        const QJsonArray array = document.object().value(QLatin1String("layers")).toArray();
        if (array.isEmpty())
            return fail(QObject::tr("The file contains no layers."));
        if (array.size() > maxLayers)
            return fail(QObject::tr("The file holds %1 layers; a gauge may have at most %2.")
                            .arg(array.size())
                            .arg(maxLayers));

        layers->reserve(array.size());
        for (const QJsonValue &element : array) {
            const QJsonObject object = element.toObject();
            gaugeLayer layer;
            layer.name = object.value(QLatin1String("name")).toString();
            if (layer.name.size() > maxNameLength) {
                const qsizetype number = layers->size() + 1;
                layers->clear();
                return fail(QObject::tr("Layer %1 has a name of %2 characters; a layer's name "
                                        "may have at most %3.")
                                .arg(number)
                                .arg(layer.name.size())
                                .arg(maxNameLength));
            }
            layer.data.fromJson(object);
            const QJsonValue scale = object.value(QLatin1String("scale"));
            QString problem;
            if (!scale.isUndefined() && !scale.isNull() && !valueScale::fromJson(scale, &problem)) {
                const qsizetype number = layers->size() + 1;
                layers->clear();
                return fail(QObject::tr("Layer %1 (\"%2\") has a value scale that cannot be drawn: %3.")
                                .arg(number)
                                .arg(layer.name.left(100), problem));
            }
            layers->append(layer);
        }
        return true;
    }

    gaugeLayer layer;
    const QString line = QString::fromUtf8(text);
    if (!holdsAnyOlderSetting(line) || !layer.data.fromQString(line))
        return fail(QObject::tr("It is not valid JSON, and does not look like a gauge file "
                                "from an earlier version either."));
    layers->append(layer);
    return true;
}

namespace {

// What a file that is no plain file is, for the reason a refusal gives.
QString kindOfFile(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QObject::tr("It is a named pipe, not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QObject::tr("It is a device, not a file.");
    if (S_ISSOCK(mode))
        return QObject::tr("It is a socket, not a file.");
    if (S_ISDIR(mode))
        return QObject::tr("It is a folder, not a file.");
    return QObject::tr("It is not a regular file.");
}

// Why a file could not be opened: what is there, when that is no file (a folder, a
// socket), else the system's own words.
QString whyNotOpened(const QString &path, const QString &systemReason)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return kindOfFile(status.st_mode);
    return systemReason;
}

// Opens a plain file for reading, and refuses anything else at once. It is opened
// without waiting, so that a named pipe cannot hold the open up, and what was opened
// is what is checked, so that nothing can be swapped in between.
bool openRegularFile(const QString &path, QFile *file, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = whyNotOpened(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = kindOfFile(status.st_mode);
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file->errorString();
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

gaugeFile::ReadStatus gaugeFile::readFile(const QString &path, QList<gaugeLayer> *layers,
                                          QString *error, Sources sources)
{
    QFile file(path);
    QString openError;
    const bool opened = sources == Sources::RegularFilesOnly
                            ? openRegularFile(path, &file, &openError)
                            : file.open(QIODevice::ReadOnly);
    if (!opened) {
        if (error)
            *error = sources == Sources::RegularFilesOnly ? openError
                                                          : whyNotOpened(path, file.errorString());
        return ReadStatus::CannotOpen;
    }
    // A device or a pipe tells no size, so up to one byte beyond the limit is read to
    // find out.
    const bool saysTooLarge = file.size() > maxFileSize;
    const QByteArray bytes = saysTooLarge ? QByteArray() : file.read(maxFileSize + 1);
    file.close();
    if (saysTooLarge || bytes.size() > maxFileSize) {
        if (layers)
            layers->clear();
        if (error)
            *error = QObject::tr("The file is larger than %1 MiB, the most a gauge file may hold.")
                         .arg(maxFileSize / (1024 * 1024));
        return ReadStatus::NotAGauge;
    }
    return read(bytes, layers, error) ? ReadStatus::Read : ReadStatus::NotAGauge;
}

#include "gaugefiledrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

GaugeFileDrop::GaugeFileDrop(QWidget *window)
    : QObject(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // A widget that takes drops itself is asked before the window.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (child->acceptDrops())
            child->installEventFilter(this);
}

QString GaugeFileDrop::gaugeFileIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    return path.endsWith(QLatin1String(".gauge"), Qt::CaseInsensitive) ? path : QString();
}

bool GaugeFileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = gaugeFileIn(drop->mimeData());
    // Taken as a copy only: a file manager deletes what a drop takes as moved.
    if (path.isEmpty() || !(drop->possibleActions() & Qt::CopyAction)) {
        // The window takes nothing else; a control with drops of its own decides.
        if (watched != parent())
            return false;
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop)
        QMetaObject::invokeMethod(this, [this, path] { emit dropped(path); }, Qt::QueuedConnection);
    return true;
}

// Starts the main window the way the program does and drives it from the command
// line, so that a test can run it as another user against an install:
//
//   presetdriver list          prints every entry of the presets list
//   presetdriver save NAME     saves the current layer as the preset NAME, typed
//                              into the save dialog without a folder, then lists
//   presetdriver folders       prints the start folders of the two save dialogs
//
// Each printed line is "entry: ", "dialog: ", "gauge: " or "preset: " and a value.
#include "testhelpers.h"
#include "window.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>

using namespace testHelpers;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void listPresets(const Window &window)
{
    const auto *presets = namedChild<QComboBox>(&window, QStringLiteral("presetComboBox"));
    for (int i = 0; i < presets->count(); ++i)
        out() << "entry: " << presets->itemText(i) << Qt::endl;
}

// The start folder of the dialog that the button opens; the dialog is cancelled.
QString dialogFolder(Window &window, const char *buttonName)
{
    FileDialogSeen seen;
    answerNextFileDialog(QString(), &seen);
    namedChild<QPushButton>(&window, QLatin1String(buttonName))->click();
    return seen.shown ? seen.directory : QString();
}

// Types a bare file name into the next file dialog, as a person does, so that the
// dialog's own folder decides where the file goes; returns that folder.
void typeNameIntoNextFileDialog(const QString &name, QString *folder)
{
    onNextModal([name, folder](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *nameBox = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!nameBox) {
            static_cast<QDialog *>(modal)->reject();
            return;
        }
        *folder = dialog->directory().absolutePath();
        nameBox->setText(name);
        static_cast<QDialog *>(dialog)->accept();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    const QStringList args = QApplication::arguments().mid(1);
    const QString command = args.value(0);

    Window window;
    window.show();
    if (command == QLatin1String("list")) {
        listPresets(window);
    } else if (command == QLatin1String("folders")) {
        out() << "gauge: " << dialogFolder(window, "saveButton") << Qt::endl;
        out() << "preset: " << dialogFolder(window, "SaveLayerButton") << Qt::endl;
    } else if (command == QLatin1String("save") && args.size() == 2) {
        namedChild<QDoubleSpinBox>(&window, QStringLiteral("gaugeStartAngleSpinBox"))->setValue(-90);
        QString folder;
        typeNameIntoNextFileDialog(args.at(1), &folder);
        namedChild<QPushButton>(&window, QStringLiteral("SaveLayerButton"))->click();
        if (folder.isEmpty())
            return 2;
        out() << "dialog: " << folder << Qt::endl;
        listPresets(window);
    } else {
        QTextStream(stderr) << "usage: presetdriver list | save NAME | folders" << Qt::endl;
        return 1;
    }
    return 0;
}

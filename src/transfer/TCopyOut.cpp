/*
 * Copy Records Out: writes the table's records to a new DBF file or to a comma-delimited text file
 * in UTF-8 or Windows-1252. Save As asks for a path, checks it, keeps it in the never-shown
 * FileName label and then copies at once through exportRecords on the table's engine, moving the
 * gauge with each progress report and consulting cancel_ through the export's cancelled hook. A
 * Running guard from RunningToolDialog holds the window in its running state for the copy,
 * covering the controls given to setRunningControls. Cancel closes the window when idle and asks
 * before stopping a copy. After any copy the window accepts itself, keeping the outcome in
 * result_.
 */
#include "transfer/TCopyOut.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/system/ProgramDir.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WhatsThis.h"
#include "transfer/core/SameFile.h"

namespace transfer {
namespace {

const QString kNone = QStringLiteral("(none)");

}  // namespace

TCopyOut::TCopyOut(platform::DataTable& table, QWidget* parent) : RunningToolDialog(parent), table_(table)
{
    setObjectName(QStringLiteral("CopyOut"));
    setWindowTitle(QStringLiteral("Copy Records Out"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    setFont(font);

    auto* options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("OptionPanel"));
    ToDBF = new QRadioButton(QStringLiteral("Copy to a &DBF file"), options);
    ToDBF->setObjectName(QStringLiteral("ToDBF"));
    ToDBF->setChecked(true);
    ToAscii = new QRadioButton(QStringLiteral("Copy to an &ASCII file (comma delimited)"), options);
    ToAscii->setObjectName(QStringLiteral("ToAscii"));
    Utf8Box = new QCheckBox(QStringLiteral("Write the text in &UTF-8 (else Windows-1252)"), options);
    Utf8Box->setObjectName(QStringLiteral("Utf8Box"));
    // The UTF-8 choice applies only to text output, so the box is enabled only after ASCII is
    // picked.
    Utf8Box->setEnabled(false);
    platform::setWhatsThisText(ToDBF, QStringLiteral("Copies the records into a new dBase file with the fields of "
                                                     "this address file, memos included"));
    platform::setWhatsThisText(ToAscii, QStringLiteral("Copies the records into a text file, one line per record "
                                                       "with twenty values in double quotes, for spreadsheets and "
                                                       "other programs"));
    platform::setWhatsThisText(Utf8Box, QStringLiteral("Tick this for programs that read UTF-8 text; leave it for "
                                                       "older programs that read Windows text"));
    auto* optionRows = new QVBoxLayout(options);
    optionRows->addWidget(ToDBF);
    optionRows->addWidget(ToAscii);
    optionRows->addWidget(Utf8Box);

    ProgressPanel = new QWidget(this);
    ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    Gauge1 = new QProgressBar(ProgressPanel);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    WhatAmIDoing = new QLabel(ProgressPanel);
    WhatAmIDoing->setObjectName(QStringLiteral("WhatAmIDoing"));
    WhatAmIDoing->setTextFormat(Qt::PlainText);
    auto* progressRows = new QVBoxLayout(ProgressPanel);
    progressRows->addWidget(WhatAmIDoing);
    progressRows->addWidget(Gauge1);
    // FileName is never shown; it carries the chosen path from SaveAsButtonClick to DoTheCopyMan
    // and holds "(none)" while no target is set.
    FileName = new QLabel(kNone, this);
    FileName->setObjectName(QStringLiteral("FileName"));
    FileName->hide();

    SaveAsButton = platform::makeButton(this, "SaveAsButton", QStringLiteral("Save As"),
                                   QStringLiteral("Click here to name the new file and copy the records into it"),
                                   true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to close this window; while copying, to stop the copy"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on copying records out"));
    MouseHelpButton = platform::makeMouseHelpButton(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(ProgressPanel);
    layout->addLayout(platform::makeButtonRow({SaveAsButton, Cancelbutton, Helpbutton}, MouseHelpButton));
    setRunningControls(SaveAsButton, {options, Helpbutton, MouseHelpButton}, {ProgressPanel});

    // Switching format forgets any earlier target.
    connect(ToDBF, &QRadioButton::clicked, this, [this] {
        setTarget(QString());
        Utf8Box->setEnabled(false);
    });
    connect(ToAscii, &QRadioButton::clicked, this, [this] {
        setTarget(QString());
        Utf8Box->setEnabled(true);
    });
    connect(SaveAsButton, &QPushButton::clicked, this, [this] { platform::runShowingError([this] { SaveAsButtonClick(); }); });
    // Cancel goes through the overridden reject, so during a copy it asks instead of closing.
    connect(Cancelbutton, &QPushButton::clicked, this, &TCopyOut::reject);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(1047); });
    platform::finishToolDialog(this);
}

void TCopyOut::setTarget(const QString& path)
{
    FileName->setText(path.isEmpty() ? kNone : path);
}

void TCopyOut::reject()
{
    if (!running()) {
        RunningToolDialog::reject();
        return;
    }
    // Once a stop is requested further presses do nothing, and answering No lets the copy go on;
    // the flag takes effect only when the export consults its cancelled hook.
    if (!cancel_.isCancelled() && platform::AskYesNoDefaultNo(QStringLiteral("Cancel copy?"), QStringLiteral("Cancel")))
        cancel_.cancel();
}

void TCopyOut::SaveAsButtonClick()
{
    // Guards against a second copy starting while one runs.
    if (running())
        return;
    const bool dbf = ToDBF->isChecked();
    const QString extension = dbf ? QStringLiteral("DBF") : QStringLiteral("TXT");
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    // The first Save As opens in the program folder; later ones open in the folder last chosen,
    // even when that choice was then refused.
    if (folder_.isEmpty())
        folder_ = platform::ProgramDir();
    request.directory = folder_;
    request.fileName = QStringLiteral("*.") + extension;
    request.filter = dbf ? QStringLiteral("DBF files|*.DBF") : QStringLiteral("Text files|*.TXT");
    request.defaultExtension = extension;
    const std::optional<QString> chosen = platform::UserInterface::current().getSaveFileName(request);
    if (!chosen) {
        setTarget(QString());
        return;
    }
    const QString path = *chosen;
    folder_ = QFileInfo(path).absolutePath();
    // DBF output must end in .DBF in any letter case; text output takes any name.
    if (dbf && QFileInfo(path).suffix().toUpper() != QLatin1String("DBF")) {
        platform::ShowInformation(QStringLiteral("Must have a .DBF extension"));
        setTarget(QString());
        return;
    }
    // Refuses the table's own file and its companion files, compared against the table's path.
    if (isAddressFileOrCompanion(path, table_.path())) {
        platform::ShowInformation(QStringLiteral("Cannot copy a file to itself!"));
        setTarget(QString());
        return;
    }
    // Overwriting an existing file needs a Yes; the question defaults to No.
    if (QFileInfo::exists(path)
        && !platform::AskYesNoDefaultNo(path + QStringLiteral(" already exists.\r\nDo you want to overwrite it?"),
                                        QStringLiteral("Warning!"))) {
        setTarget(QString());
        return;
    }
    setTarget(path);
    DoTheCopyMan();
}

void TCopyOut::DoTheCopyMan()
{
    // The path is read back from the label that SaveAsButtonClick has just set.
    const QString path = FileName->text();
    // Text output is written in UTF-8 only when the box is ticked, otherwise as Windows-1252.
    const ExportFormat format = ToDBF->isChecked() ? ExportFormat::Dbf
                                : Utf8Box->isChecked() ? ExportFormat::TextUtf8
                                                       : ExportFormat::Text;
    {
        // The block ends the Running guard before the message and accept; cancel_ is reset inside
        // it so a stop requested earlier cannot end this copy.
        Running runningState(*this);
        cancel_.reset();
        WhatAmIDoing->setText(QStringLiteral("Copying to ") + path);
        Gauge1->setValue(0);
        platform::processPendingEvents();
        ExportHooks hooks;
        hooks.progress = [this](int percent) { Gauge1->setValue(percent); };
        // The export asks this hook whether to stop, and the answer comes from cancel_ through
        // keepResponsive.
        hooks.cancelled = [this] { return cancel_.keepResponsive(); };
        result_ = exportRecords(*table_.engine(), path, format, hooks);
    }
    // Only a Failed end is reported; any other end closes the window without a message.
    if (result_.end == ExportEnd::Failed)
        platform::ShowInformation(QStringLiteral("There was an error copying\r\n\r\n") + result_.failure);
    accept();
}

}  // namespace transfer

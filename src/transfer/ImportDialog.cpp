/*
 * Imports records from a feed made by makeFeed into a destination table, inside a running-tool
 * dialog. The constructor creates and connects the controls, wrapping the Select, Match and Import
 * clicks in runShowingError so that a throw ends in the error box. The caller may add its own rows
 * to extraRows_ and must then call finishDialog, which lays everything out and registers the
 * controls for the running state. ImportButtonClick runs runImport with hooks that drive the
 * status label and gauge and switch into the index rebuild. Afterwards it resyncs the table and
 * accepts. Cancel stops an import in progress, is ignored while indexes rebuild, and otherwise
 * closes the dialog.
 */
#include "transfer/ImportDialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "platform/db/DataTable.h"
#include "platform/db/DisabledControls.h"
#include "platform/help/Help.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"
#include "transfer/core/Matching.h"

namespace transfer {

ImportDialog::ImportDialog(platform::DataTable& destination, const Captions& captions, QWidget* parent)
    : RunningToolDialog(parent), destination_(destination), captions_(captions)
{
    FileNameLabel = new QLabel(captions.fileNameLabel, this);
    FileNameLabel->setObjectName(QLatin1String(captions.fileNameLabelName));
    QFont bold = FileNameLabel->font();
    bold.setBold(true);
    FileNameLabel->setFont(bold);
    // Reads "(none)" until setFileName gets a path; setFileName also puts it back for an empty
    // path.
    FileName = new QLabel(QStringLiteral("(none)"), this);
    FileName->setObjectName(QLatin1String(captions.fileNameName));
    // Plain text, so a path's characters show as they are and none is read as markup.
    FileName->setTextFormat(Qt::PlainText);
    FileName->setMinimumWidth(440);
    FileName->setWordWrap(true);
    platform::setWhatsThisText(FileName, QStringLiteral("The file the records are imported from"));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setTextFormat(Qt::PlainText);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);

    SelectButton = platform::makeButton(this, "SelectButton", captions.selectButton,
                                   QStringLiteral("Click here to choose the file to import from"), true);
    // MatchButton is made only when the captions ask for a match step; each later use checks it
    // for null.
    if (captions.matchStep) {
        MatchButton = platform::makeButton(this, "MatchButton", QStringLiteral("Match Fields"),
                                      QStringLiteral("Click here to choose which address field each field of the "
                                                     "file fills"));
        MatchButton->setEnabled(false);
    }
    ImportButton = platform::makeButton(this, "ImportButton", QStringLiteral("Import"),
                                   QStringLiteral("Click here to add the records of the file to the address file"));
    ImportButton->setEnabled(false);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to close this window; while importing, to stop the "
                                                  "import (the records imported so far stay)"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on this window"));
    MouseHelpButton = platform::makeMouseHelpButton(this);

    // Created without a parent; the caller fills it before finishDialog adds it to the main
    // layout, which then owns it.
    extraRows_ = new QVBoxLayout;
    connect(SelectButton, &QPushButton::clicked, this, [this] { platform::runShowingError([this] { SelectButtonClick(); }); });
    if (MatchButton)
        connect(MatchButton, &QPushButton::clicked, this, [this] { platform::runShowingError([this] { MatchButtonClick(); }); });
    connect(ImportButton, &QPushButton::clicked, this, [this] { platform::runShowingError([this] { ImportButtonClick(); }); });
    connect(Cancelbutton, &QPushButton::clicked, this, &ImportDialog::reject);
    // The help context is captured by value, so the lambda does not read captions_ when clicked.
    connect(Helpbutton, &QPushButton::clicked, this, [context = captions.helpContext] { platform::ShowHelpTopic(context); });
}

void ImportDialog::finishDialog()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FileNameLabel);
    layout->addWidget(FileName);
    layout->addLayout(extraRows_);
    layout->addWidget(StatusLabel);
    layout->addWidget(Gauge1);
    // Cancelbutton is left out of this list, as it is the control that stops a running import
    // through reject.
    std::vector<QWidget*> idle{SelectButton, ImportButton, Helpbutton, MouseHelpButton};
    if (MatchButton) {
        layout->addLayout(platform::makeButtonRow({SelectButton, MatchButton, ImportButton, Cancelbutton, Helpbutton},
                                             MouseHelpButton));
        idle.push_back(MatchButton);
    } else {
        layout->addLayout(platform::makeButtonRow({SelectButton, ImportButton, Cancelbutton, Helpbutton}, MouseHelpButton));
    }
    setRunningControls(ImportButton, idle, {Gauge1});
    platform::finishToolDialog(this);
}

void ImportDialog::setFileName(const QString& path)
{
    FileName->setText(path.isEmpty() ? QStringLiteral("(none)") : path);
}

void ImportDialog::reject()
{
    // While indexes rebuild, Cancel, Esc and the close button are all ignored.
    if (rebuilding_)
        return;
    // During the import, closing only requests cancellation, which runImport sees through
    // hooks.cancelled.
    if (importing_) {
        cancel_.cancel();
        return;
    }
    RunningToolDialog::reject();
}

void ImportDialog::setRunning(bool running)
{
    RunningToolDialog::setRunning(running);
    // The gauge is reset both on entering and on leaving the running state.
    Gauge1->setValue(0);
}

void ImportDialog::ImportButtonClick()
{
    // A second click during an import, or a table without an engine, is ignored.
    if (importing_ || !destination_.engine())
        return;
    std::unique_ptr<RecordFeed> feed = makeFeed();
    if (!feed)
        return;
    // Cancellation is reset before the import starts, so a cancel left over from an earlier run
    // does not stop this one.
    cancel_.reset();
    importing_ = true;
    {
        // Running and DisabledControls are scoped to this block, so the running state ends and the
        // table's controls return before the tag notes are shown and the dialog accepts.
        Running runningState(*this);
        platform::DisabledControls held(destination_);
        ImportHooks hooks;
        hooks.fieldLabels = fieldLabels(destination_);
        // Any stage other than Importing is taken as the start of the index rebuild. importing_
        // drops and rebuilding_ rises, so reject ignores Cancel from then on, and the Cancel
        // button is hidden.
        hooks.stage = [this](ImportStage stage) {
            if (stage == ImportStage::Importing) {
                StatusLabel->setText(QStringLiteral("Importing records"));
                // processPendingEvents lets the label repaint before the long step goes on.
                platform::processPendingEvents();
                return;
            }
            importing_ = false;
            StatusLabel->setText(QStringLiteral("Rebuilding Indexes "));
            Cancelbutton->hide();
            rebuilding_ = true;
            Gauge1->setValue(0);
            platform::processPendingEvents();
        };
        hooks.progress = [this](int percent) { Gauge1->setValue(percent); };
        hooks.cancelled = [this] { return cancel_.keepResponsive(); };
        // The closing message is shown from this hook while the import is still inside runImport.
        hooks.imported = [this](const ImportResult& result) { showImported(result); };
        hooks.rebuildProgress = [this](int percent) {
            Gauge1->setValue(percent);
            platform::processPendingEvents();
        };
        // result_ is a member, so it outlives the block for the tag notes below.
        result_ = runImport(*destination_.engine(), *feed, hooks);
        rebuilding_ = false;
        importing_ = false;
        Gauge1->setValue(0);
        // The table is resynced afterwards; any failure there is discarded, so the dialog still
        // closes.
        Cancelbutton->show();
        (void)platform::failureOf([this] { destination_.resync(); });
    }
    // Tag notes are shown only when the tags were not built.
    if (!result_.tagsBuilt)
        platform::ShowInformation(tagNotes(result_));
    // Reached after runImport returns with any end, including cancelled or failed; if runImport
    // throws, runShowingError catches the throw before this line.
    accept();
}

void ImportDialog::showImported(const ImportResult& result)
{
    StatusLabel->clear();
    platform::ShowInformation(closingMessage(result));
}

QString ImportDialog::closingMessage(const ImportResult& result) const
{
    const QString count = QString::number(result.imported);
    QString text;
    switch (result.end) {
    case ImportEnd::Complete:
        text = QStringLiteral("Import complete. Imported ") + count + QStringLiteral(" records.");
        break;
    case ImportEnd::Cancelled:
        text = QStringLiteral("Import cancelled after importing ") + count + QStringLiteral(" records.");
        break;
    case ImportEnd::ReadError:
    case ImportEnd::WriteError:
        // The Dbf wording puts the failure between the heading and the count. The other wording
        // names the source first and the failure last. Example: ReadError after 12 records with
        // readSource "text file" gives "Unknown error reading text file after importing 12
        // records.", a blank line, then the failure.
        if (captions_.wording == Wording::Dbf) {
            text = QStringLiteral("Unknown error while importing.\r\n\r\n") + result.failure
                   + QStringLiteral("\r\n\r\nImport stopped after importing ") + count + QStringLiteral(" records.");
        } else {
            text = (result.end == ImportEnd::ReadError
                        ? QStringLiteral("Unknown error reading ") + captions_.readSource
                        : QStringLiteral("Unknown error writing to data file"))
                   + QStringLiteral(" after importing ") + count + QStringLiteral(" records.\r\n\r\n") + result.failure;
        }
        break;
    }
    // Import notes are appended for every end; the text is empty only for an end outside the four
    // cases.
    return text + importNotes(result);
}

}  // namespace transfer

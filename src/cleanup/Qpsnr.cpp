/*
 * Runs the Search and Replace window: it collects a ReplaceRequest from its controls, asks for
 * confirmation, and runs replaceValues on the engine table beneath the book's data table. The
 * field box shows the kSearchFields captions, while FieldNames holds their field names at the same
 * indexes; TargetFieldClick and DoitClick both look them up by the box's current index. During a
 * run a Running object is held, the value panel is swapped for the progress panel, and a RunPacer
 * shares cancel_ with the Cancel button. Afterwards the counts of replaced and skipped records are
 * reported.
 */
#include "cleanup/Qpsnr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "cleanup/CleanupParts.h"
#include "cleanup/SearchReplace.h"
#include "data/AddressBook.h"
#include "platform/db/Cp1252.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace cleanup {

namespace {

// The help topic HelpButtonClick opens.
constexpr int kHelpContext = 1003;

QLineEdit* makeValueEdit(QWidget* parent, const char* name, const QString& help)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    platform::setWhatsThisText(edit, help);
    platform::enterMovesFocus(edit);
    return edit;
}

// A group box holding its radio buttons one above the other; each group
// chooses one of its own.
QGroupBox* makeChoice(QWidget* parent)
{
    auto* group = new QGroupBox(parent);
    // The layout installs itself on the group, which is where addChoice finds it through
    // group->layout().
    new QVBoxLayout(group);
    return group;
}

QRadioButton* addChoice(QGroupBox* group, const char* name, const QString& caption, const QString& help)
{
    QRadioButton* button = makeRadio(group, name, caption, help);
    group->layout()->addWidget(button);
    return button;
}

// The words telling what a run did not do, after "Replaced n records".
QString leftUnchanged(int records, const QString& why)
{
    // For example, leftUnchanged(2, why) gives a line break, then "2 records were not changed: "
    // followed by why.
    return QStringLiteral("\r\n") + QString::number(records) + QStringLiteral(" records were not changed: ") + why;
}

}  // namespace

TSearchAndReplace::TSearchAndReplace(data::AddressBook& book, QWidget* parent) : RunningToolDialog(parent), book_(book)
{
    createControls();
    layOutControls();
    connectControls();
    setMinimumSize(480, 353);
    platform::finishToolDialog(this);
}

void TSearchAndReplace::createControls()
{
    setObjectName(QStringLiteral("SearchAndReplace"));
    setWindowTitle(QStringLiteral("Search and Replace"));
    ValuePanel = createValuePanel();
    ProgressPanel = createProgressPanel();
    Doit = platform::makeButton(this, "Doit", QStringLiteral("Replace "),
                           QStringLiteral("Click here to replace the values now"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to close without replacing, or to stop a replacement"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on searching and replacing"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

QWidget* TSearchAndReplace::createValuePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ValuePanel"));

    TargetField = new QComboBox(panel);
    TargetField->setObjectName(QStringLiteral("TargetField"));
    // FieldNames is filled in step with the box, so an index into one is the same entry in the
    // other.
    for (const SearchField& field : kSearchFields) {
        TargetField->addItem(QLatin1String(field.shown));
        FieldNames << QLatin1String(field.field);
    }
    platform::setWhatsThisText(TargetField, QStringLiteral("The field to search and change"));

    QGroupBox* findChoice = makeChoice(panel);
    FindExact = addChoice(findChoice, "FindExact", QStringLiteral("Is exactly equal to  (leave empty for blank)"),
                          QStringLiteral("Finds the fields that start with the value, or the empty fields when "
                                         "the value is left empty"));
    FindPartial = addChoice(findChoice, "FindPartial", QStringLiteral("Contains"),
                            QStringLiteral("Finds the fields that contain the value anywhere"));
    // The defaults are exact match, case sensitive, whole-field replacement and all records.
    FindExact->setChecked(true);
    FindValue = makeValueEdit(panel, "FindValue", QStringLiteral("The value to find; leave it empty to find empty fields"));
    CaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), panel);
    CaseSensitive->setObjectName(QStringLiteral("CaseSensitive"));
    CaseSensitive->setChecked(true);
    platform::setWhatsThisText(CaseSensitive, QStringLiteral("When checked, capitals and small letters differ"));

    QGroupBox* actionChoice = makeChoice(panel);
    ReplaceWhole = addChoice(actionChoice, "ReplaceWhole", QStringLiteral("Replace the whole field with"),
                             QStringLiteral("The whole field gets the new value"));
    ReplacePartial = addChoice(actionChoice, "ReplacePartial", QStringLiteral("Replace only the matching text with"),
                               QStringLiteral("Only the text found is replaced by the new value, wherever it occurs"));
    ReplaceWhole->setChecked(true);
    ReplaceValue = makeValueEdit(panel, "ReplaceValue", QStringLiteral("The new value; leave it empty to delete"));

    QGroupBox* recordsChoice = makeChoice(panel);
    ReplaceAll = addChoice(recordsChoice, "ReplaceAll", QStringLiteral("All Records"),
                           QStringLiteral("Searches every record of the file, whatever the filter"));
    ReplaceFilter = addChoice(recordsChoice, "ReplaceFilter", QStringLiteral("Records matching current Filter"),
                              QStringLiteral("Searches only the records that match the current filter"));
    ReplaceAll->setChecked(true);
    // Filtered records can be chosen only while a filter is set; DoitClick checks the filter again
    // when it builds the request.
    ReplaceFilter->setEnabled(!book_.FilterExpression().isEmpty());

    auto* layout = new QFormLayout(panel);
    // No margins, so the form lines up with the dialog's own layout around it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("Search for field:"), TargetField);
    layout->addRow(QStringLiteral("Where the field value:"), findChoice);
    auto* find = new QHBoxLayout;
    find->addWidget(FindValue, 1);
    find->addWidget(CaseSensitive);
    layout->addRow(QStringLiteral("Value:"), find);
    layout->addRow(QStringLiteral("And do this action:"), actionChoice);
    layout->addRow(QStringLiteral("Value:"), ReplaceValue);
    layout->addRow(QStringLiteral("Using:"), recordsChoice);
    return panel;
}

QWidget* TSearchAndReplace::createProgressPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ProgressPanel"));
    Gauge1 = makeGauge(panel);
    platform::setWhatsThisText(Gauge1, QStringLiteral("Shows how far the replacement has come"));
    WhatAmIDoing = makeLabel(panel, "WhatAmIDoing", QString());
    auto* layout = new QVBoxLayout(panel);
    layout->addStretch();
    layout->addWidget(WhatAmIDoing);
    layout->addWidget(Gauge1);
    layout->addStretch();
    // Hidden until ReplaceNow swaps it in for the value panel.
    panel->hide();
    return panel;
}

void TSearchAndReplace::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ValuePanel, 1);
    layout->addWidget(ProgressPanel, 1);
    layout->addLayout(platform::makeButtonRow({Doit, Cancelbutton, Helpbutton}, MouseHelpButton));
}

void TSearchAndReplace::connectControls()
{
    setRunningControls(Doit, {Helpbutton, MouseHelpButton}, {});
    // Each change of field sets the value boxes' length limits anew.
    connect(TargetField, &QComboBox::currentIndexChanged, this, &TSearchAndReplace::TargetFieldClick);
    onClick(Doit, this, &TSearchAndReplace::DoitClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TSearchAndReplace::CancelButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TSearchAndReplace::HelpButtonClick);
    // Called once here so the limits hold for the field shown first, before any change.
    TargetFieldClick();
}

void TSearchAndReplace::TargetFieldClick()
{
    // Both values are as wide as the field at most; longer texts are cut.
    const platform::DataField* field =
        book_.TableQPW().findField(FieldNames.value(TargetField->currentIndex()));
    // When no field is found, as when the index is out of FieldNames' range and QStringList::value
    // gives an empty name, 32767 is used, which is QLineEdit's own default limit.
    const int width = field ? field->size() : 32767;
    FindValue->setMaxLength(width);
    ReplaceValue->setMaxLength(width);
}

void TSearchAndReplace::DoitClick()
{
    // A click during a run is ignored.
    if (running())
        return;
    // The texts are read once so that the question and the request describe the same values.
    const QString findValue = FindValue->text();
    const QString replaceValue = ReplaceValue->text();
    ReplaceRequest request;
    // The engine field name, not the caption; the captions appear only in the question.
    request.field = FieldNames.value(TargetField->currentIndex()).toStdString();
    // Both values go to the engine as Cp1252 bytes; the second argument names each one for
    // Cp1252::encode.
    request.findValue = platform::Cp1252::encode(findValue, QStringLiteral("the value to find"));
    request.replaceValue = platform::Cp1252::encode(replaceValue, QStringLiteral("the new value"));
    request.contains = FindPartial->isChecked();
    request.caseSensitive = CaseSensitive->isChecked();
    request.replaceWhole = ReplaceWhole->isChecked();
    // The question is built from the caption and the typed texts, not from the encoded bytes.
    const QString question = replaceQuestion(TargetField->currentText(), findValue, request.contains,
                                             request.caseSensitive, request.replaceWhole, replaceValue);
    if (!platform::AskYesNo(question, QStringLiteral("Replace")))
        return;
    // The filter is passed only when filtered records were chosen and a filter is still set;
    // otherwise request.filter keeps its default and every record is searched.
    const QString filter = book_.FilterExpression();
    if (ReplaceFilter->isChecked() && !filter.isEmpty())
        request.filter = platform::Cp1252::encode(filter, QStringLiteral("the filter"));
    // "Replacement done" follows only a run that neither failed nor was cancelled; the window
    // closes as accepted either way, after ReplaceNow's own report.
    if (ReplaceNow(request))
        platform::ShowInformation(QStringLiteral("Replacement done"));
    accept();
}

bool TSearchAndReplace::ReplaceNow(const ReplaceRequest& request)
{
    // Declared outside the block so the report after it can use the result once the Running object
    // is gone.
    ReplaceResult result;
    {
        Running runningState(*this);
        ValuePanel->hide();
        ProgressPanel->show();
        WhatAmIDoing->setText(QStringLiteral("Replacing Records "));
        Gauge1->setValue(0);
        platform::DataTable& table = book_.TableQPW();
        RunPacer pacer(cancel_, Gauge1, {});
        // std::ref passes this pacer itself, so the cancel flag and gauge it holds are the ones
        // the replacing reports to.
        result = replaceValues(*table.engine(), request, std::ref(pacer));
        // Kept also after a cancel or a failure.
        replaced_ = result.count;
        // The replacing worked on the engine table directly; resync brings the data table up to
        // date.
        table.resync();
    }
    QString message = QStringLiteral("Replaced ") + QString::number(result.count) + QStringLiteral(" records");
    // For example, 5 replaced and 2 too long gives "Replaced 5 records", a line break, then "2
    // records were not changed: the new text would not fit the field".
    if (result.tooLong > 0)
        message += leftUnchanged(result.tooLong, QStringLiteral("the new text would not fit the field"));
    // Records skipped because the found text occurs in them more than kMaxReplacements times get a
    // line of their own.
    if (result.tooMany > 0)
        message += leftUnchanged(result.tooMany, QStringLiteral("the text to find occurs more than ") +
                                                     QString::number(kMaxReplacements) + QStringLiteral(" times"));
    if (result.failure)
        message += QStringLiteral("\r\n\r\nThe replacement stopped before the end of the file:\r\n") + *result.failure;
    platform::ShowInformation(message);
    // True only for a run that reached the end: no failure and no cancel.
    return !result.failure && !result.cancelled;
}

void TSearchAndReplace::CancelButtonClick()
{
    if (!running()) {
        RunningToolDialog::reject();
        return;
    }
    // Once the flag is set, further clicks ask nothing again.
    if (!cancel_.isCancelled() && askInformationYesNo(kCancelOperationText))
        cancel_.cancel();
}

// Escape and closing the window come here, so a running replacement is asked to stop rather than
// the window closing under it.
void TSearchAndReplace::reject()
{
    CancelButtonClick();
}

void TSearchAndReplace::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace cleanup

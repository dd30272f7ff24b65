/*
 * The "Convert Case" window. The user picks which records (the current one, all, or the filter's),
 * which conversion, and which fields; after a Yes, convertCase runs on the engine table behind the
 * book's data-aware table, with a RunPacer feeding the gauge and reading cancel_. While it runs,
 * Running keeps the window busy and Cancel only asks to stop. Afterwards the display is resynced,
 * the former record sought again, and any failure reported before the window closes with accept.
 */
#include "cleanup/qpcvtupp.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "cleanup/CleanupParts.h"
#include "data/AddressBook.h"
#include "data/FilterQuery.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace cleanup {

namespace {

// Topic the Help button opens.
constexpr int kHelpContext = 1045;

}  // namespace

TConvertToUpper::TConvertToUpper(data::AddressBook& book, QWidget* parent) : RunningToolDialog(parent), book_(book)
{
    // Order matters: layOutControls places the widgets createControls made, and connectControls
    // needs them all to exist.
    createControls();
    layOutControls();
    connectControls();
    setMinimumSize(469, 292);
    platform::finishToolDialog(this);
}

void TConvertToUpper::createControls()
{
    setObjectName(QStringLiteral("ConvertToUpper"));
    setWindowTitle(QStringLiteral("Convert Case"));
    OptionsPanel = createOptionsPanel();
    Gauge1 = makeGauge(this);
    platform::setWhatsThisText(Gauge1, QStringLiteral("Shows how far the conversion has come"));
    ConvertButton = platform::makeButton(this, "ConvertButton", QStringLiteral("Convert"),
                                    QStringLiteral("Click here to convert the checked fields now"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to close without converting, or to stop a conversion"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on converting case"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

QWidget* TConvertToUpper::createOptionsPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("OptionsPanel"));

    auto* records = new QGroupBox(panel);
    rCurrentRecord = makeRadio(records, "rCurrentRecord", QStringLiteral("Current Record Only"),
                               QStringLiteral("Converts the record shown in the main window"));
    rAllRecords = makeRadio(records, "rAllRecords", QStringLiteral("All Records"),
                            QStringLiteral("Converts every record of the file, whatever the filter"));
    rFilterRecords = makeRadio(records, "rFilterRecords", QStringLiteral("All Records Matching Filter"),
                               QStringLiteral("Converts the records that match the current filter"));
    // Current record is the default scope, and upper case the default conversion.
    rCurrentRecord->setChecked(true);
    // With no filter expression the filter option cannot be chosen.
    rFilterRecords->setEnabled(!book_.FilterExpression().isEmpty());
    auto* recordsLayout = new QVBoxLayout(records);
    for (QWidget* button : std::initializer_list<QWidget*>{rCurrentRecord, rAllRecords, rFilterRecords})
        recordsLayout->addWidget(button);

    Panel2 = new QGroupBox(panel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    ToUpperCase = makeRadio(Panel2, "ToUpperCase", QStringLiteral("Uppercase"),
                            QStringLiteral("Every letter becomes a capital: JOHN O'NEIL"));
    ToProperCase = makeRadio(Panel2, "ToProperCase", QStringLiteral("First letter capitalized"),
                             QStringLiteral("Each word starts with a capital, the rest is small: John O'neil"));
    ToLowerCase = makeRadio(Panel2, "ToLowerCase", QStringLiteral("Lowercase"),
                            QStringLiteral("Every letter becomes small: john o'neil"));
    ToUpperCase->setChecked(true);
    auto* conversionLayout = new QVBoxLayout(Panel2);
    for (QWidget* button : std::initializer_list<QWidget*>{ToUpperCase, ToProperCase, ToLowerCase})
        conversionLayout->addWidget(button);

    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Label2 = makeLabel(panel, "Label2", QStringLiteral("Which fields should be converted ?"));
    cAll = new QCheckBox(QStringLiteral("All"), panel);
    cAll->setObjectName(QStringLiteral("cAll"));
    cAll->setChecked(true);
    platform::setWhatsThisText(cAll, QStringLiteral("Checks or clears every field below"));

    auto* fields = new QGridLayout;
    // Boxes fill the grid three to a row; index 4, for example, lands at row 1, column 1.
    // fieldBoxes_[i] belongs to kConvertibleFields[i], and ConvertButtonClick relies on that
    // pairing.
    for (size_t i = 0; i < kConvertibleFields.size(); ++i) {
        const ConvertibleField& field = kConvertibleFields[i];
        auto* box = new QCheckBox(QLatin1String(field.caption), panel);
        box->setObjectName(QLatin1String(field.box));
        box->setChecked(true);
        platform::setWhatsThisText(box, QStringLiteral("Check this box to convert the field ") +
                                            QLatin1String(field.caption));
        fieldBoxes_[i] = box;
        fields->addWidget(box, static_cast<int>(i) / 3, static_cast<int>(i) % 3);
    }

    auto* choices = new QHBoxLayout;
    choices->addWidget(records);
    choices->addWidget(Panel2);
    auto* which = new QHBoxLayout;
    which->addWidget(Label2);
    which->addWidget(cAll);
    which->addStretch();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(choices);
    layout->addWidget(line);
    layout->addLayout(which);
    layout->addLayout(fields);
    layout->addStretch();
    return panel;
}

void TConvertToUpper::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OptionsPanel, 1);
    layout->addWidget(Gauge1);
    layout->addLayout(platform::makeButtonRow({ConvertButton, Cancelbutton, Helpbutton}, MouseHelpButton));
}

void TConvertToUpper::connectControls()
{
    setRunningControls(ConvertButton, {Helpbutton, MouseHelpButton}, {Gauge1});
    for (QRadioButton* button : {ToUpperCase, ToProperCase, ToLowerCase})
        connect(button, &QRadioButton::toggled, this, &TConvertToUpper::ChangeConversionType);
    connect(cAll, &QCheckBox::clicked, this, &TConvertToUpper::cAllClick);
    onClick(ConvertButton, this, &TConvertToUpper::ConvertButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TConvertToUpper::CancelButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TConvertToUpper::HelpButtonClick);
}

void TConvertToUpper::ChangeConversionType()
{
    // Recomputed on every toggle of any of the three buttons; when neither proper nor lower case
    // is checked, the conversion is upper case.
    conversion_ = ToProperCase->isChecked() ? CaseConversion::Proper
                  : ToLowerCase->isChecked() ? CaseConversion::Lower
                                             : CaseConversion::Upper;
}

void TConvertToUpper::cAllClick()
{
    // Connected to clicked, which setChecked does not emit, so this does not loop. Checking or
    // clearing a single box leaves cAll as it is.
    for (QCheckBox* box : fieldBoxes_)
        box->setChecked(cAll->isChecked());
}

void TConvertToUpper::ConvertButtonClick()
{
    // Ignores a second press while a conversion is running.
    if (running())
        return;
    std::vector<std::string> fields;
    for (size_t i = 0; i < kConvertibleFields.size(); ++i)
        if (fieldBoxes_[i]->isChecked())
            fields.emplace_back(kConvertibleFields[i].field);
    // Nothing is asked or changed when no field is checked.
    if (fields.empty()) {
        platform::ShowInformation(QStringLiteral("No fields checked for conversion"));
        return;
    }
    if (!platform::AskYesNoDefaultNo(QStringLiteral("Convert now? This process cannot be undone.."),
                                     QStringLiteral("Convert")))
        return;
    // accept follows even when the run failed or was cancelled, so the window closes after any
    // message.
    convert(fields);
    accept();
}

void TConvertToUpper::convert(const std::vector<std::string>& fields)
{
    // running() stays true until this scope ends, so Cancel asks instead of closing.
    Running runningState(*this);
    platform::DataTable& table = book_.TableQPW();
    xbase::Table& engine = *table.engine();
    // 0 stands for no record when the table is empty, and only a real record number is sought
    // again after the resync.
    const uint32_t record = table.isEmpty() ? 0 : table.recNo();
    // The records: the current one, every one not deleted, or the filter's
    // (the query the main window set).
    std::optional<std::string> query;
    // No query means the current record only. kNoFilterQuery means every record. Otherwise the
    // engine's current query, which holds the main window's filter. The gauge shows only for the
    // multi-record scopes.
    if (rAllRecords->isChecked())
        query = data::kNoFilterQuery;
    else if (rFilterRecords->isChecked())
        query = engine.query();
    OptionsPanel->hide();
    Gauge1->setVisible(query.has_value());

    RunPacer pacer(cancel_, Gauge1, {});
    // std::ref passes the pacer into the progress function by reference rather than by copy, so it
    // reads this dialog's cancel_ and drives Gauge1.
    const RunResult result = convertCase(engine, query, fields, conversion_, std::ref(pacer));
    converted_ = result.count;
    // The engine table changed under the data-aware table, so the display is resynced before the
    // old record is sought again.
    table.resync();
    if (record > 0)
        table.goTo(record);
    // Reports how many records were converted before the failure, followed by the failure text.
    if (result.failure)
        platform::ShowInformation(QStringLiteral("Case conversion stopped after ") + QString::number(result.count) +
                                  QStringLiteral(" converted records.\r\n\r\n") + *result.failure);
}

void TConvertToUpper::CancelButtonClick()
{
    // When idle, Cancel closes the window. While running, it asks once and sets the flag; once the
    // flag is set, further presses do nothing.
    if (!running()) {
        RunningToolDialog::reject();
        return;
    }
    if (!cancel_.isCancelled() && askInformationYesNo(QStringLiteral("Cancel case conversion?")))
        cancel_.cancel();
}

void TConvertToUpper::reject()
{
    // Escape and the close box go through reject, so they follow the same path as Cancel and
    // cannot close the window mid-run.
    CancelButtonClick();
}

void TConvertToUpper::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace cleanup

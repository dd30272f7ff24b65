#pragma once
// TLabelSetupScreen: the label window ("Print Labels"). Its list side shows
// the label definitions of LABEL.DBF in description order with the sheet of
// the current one (its numbers and a small drawing), and makes, changes,
// clones and deletes definitions. A definition row and its layout file
// (BINnnnnn.L in the sysdata folder) are made, changed and deleted
// together: the layout file is written whole (a temporary file renamed into
// place) before the row is posted, and when anything fails the row is
// cancelled, the file put back as it was, and the user told.
//
// New and Modify hand the label to the label designer, installed with
// setLabelDesigner(). Without one, New asks for the sheet layout (catalogue
// or typed) and a description and stores the label with an empty layout,
// and Modify changes the sheet layout and the description of a label,
// keeping its layout as it is.
//
// Print and Preview print the current definition's layout for the chosen
// records (all, the filter's, the current one, or from the current one on),
// presorted for bulk mail on request, through the position dialog
// (TSelectSpecificLabels) and the status window (TLabelPrinter); a preview
// then opens in the preview window. The address table's query, order and
// record are put back after every run.
//
// Use: construct, OpenLabelTable() (false: the user was told, do not show
// the window), exec().
// Requires: a QApplication exists; the address book outlives the window.
#include "labels/LabelSetup.h"

#include "labels/core/LabelPrinter.h"

#include <QByteArray>
#include <QDialog>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace data {
class AddressBook;
}
namespace layout {
class LayoutSurface;
}
namespace platform {
class DataSource;
class DataTable;
class DbGrid;
}

namespace labels {

class SheetPicture;

// What the label designer is given and gives back.
struct LabelDesignRequest {
    QWidget* parent = nullptr;
    // The address table (and its data source) the design surface shows and
    // the record navigator moves; LABEL.DBF, the definitions' table.
    data::AddressBook* book = nullptr;
    platform::DataTable* labelTable = nullptr;
    bool isNew = false;
    // "<New Label>" for a new label; on Ok the description typed.
    QString description;
    // The definition; on Ok with the sheet layout the user chose.
    LabelSetup setup;
    // The layout stream the label starts with (an empty object list for a
    // new label); on Ok the layout designed.
    QByteArray layout;
};
// True when the designer ended with Save: the label is to be stored.
using LabelDesigner = std::function<bool(LabelDesignRequest& request)>;

// The presort list label printing walks: PRESORT.PSL in the program's folder.
QString presortListPath();
// The layout file a BINARY value names in the sysdata folder; nothing when
// the value is not a layout file name.
std::optional<QString> labelLayoutPath(const QString& binary);

class TLabelSetupScreen : public QDialog {
    Q_OBJECT
public:
    TLabelSetupScreen(data::AddressBook& book, QWidget* parent = nullptr);
    ~TLabelSetupScreen() override;

    // Installed by the designer's unit; an empty function removes it.
    static void setLabelDesigner(LabelDesigner designer);
    static bool hasLabelDesigner();

    // Opens LABEL.DBF (creating it when missing) under "not DELETED()" in
    // description order on its first row; false after telling the user.
    bool OpenLabelTable();
    platform::DataTable& labelTable() { return *labels_; }

    // The working copy: the current definition, or the defaults when there
    // is no current row; during New the values New set stay.
    void ReadLabelSetup();
    // The working copy into the current row (being edited or appended).
    void WriteLabelSetup();
    const LabelSetup& workingCopy() const { return setup_; }

    void SetLabelButtons();
    void NewButtonClick();
    void ModifyButtonClick();
    void DeleteButtonClick();
    void CloneButtonClick();

    // ---- Printing ----
    void PrintNowClick();
    void PreviewButtonClick();
    // The position dialog; true when it ended with Ok.
    bool DoPageSetup();
    void DoPrint();
    const std::vector<bool>& SelectedPositions() const { return selectedPositions_; }
    int CopiesPerRecord() const { return copiesPerRecord_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    QWidget* createPrintControls();
    void connectControls();
    void setHelpTexts();
    bool hasCurrentRow() const;
    void showSetup();
    void setShown(QWidget* control, bool shown);
    // A free layout file name, or empty after telling the user none is left.
    QString newLayoutName() const;
    // The layout bytes of the file, checked; nothing after telling the user
    // why they cannot be used.
    std::optional<QByteArray> readLayout(const QString& path) const;
    bool runDesigner(LabelDesignRequest& request);
    // The definition step while no designer is installed.
    bool editWithoutDesigner(LabelDesignRequest& request);
    // Stores the definition and its layout together; false (the user told,
    // nothing changed) on any failure.
    bool storeLabel(const LabelSetup& setup, const QByteArray& layout, bool isNew);
    // Whether another row that is not deleted names this layout file.
    bool layoutSharedWithOtherRow(const QString& binary) const;
    void connectPrintControls();
    void recordChoiceClicked();
    void fillPrinterCombo();
    // The sheet as printing reads it: the current row's lengths as doubles.
    LabelSheet currentSheet() const;
    RecordChoice recordChoice() const;
    // Presorts the chosen records (TSortBulkMail); false when it did not end
    // with a list.
    bool DoPresort();
    void runLabelJob(const LabelSheet& sheet, std::optional<std::vector<bulkmail::PresortGroup>> presort);

    data::AddressBook& book_;
    platform::DataTable* labels_ = nullptr;
    platform::DataSource* labelsSource_ = nullptr;
    LabelSetup setup_;
    bool newLabel_ = false;
    bool firstActivation_ = true;
    QSet<QWidget*> hiddenUntilBuilt_;
    // Printing: the invisible surface the layout is loaded onto, and the
    // choices kept across runs.
    std::unique_ptr<layout::LayoutSurface> LabelPanel;
    std::vector<bool> selectedPositions_ = std::vector<bool>(kSheetPositions, true);
    int copiesPerRecord_ = 1;
    bool print_ = true;
    bool presortDone_ = false;

    platform::DbGrid* LabelSetupGrid = nullptr;
    QLabel* fsheetname = nullptr;
    QLabel* flabelheight = nullptr;
    QLabel* flabelwidth = nullptr;
    QLabel* fnumberacross = nullptr;
    QLabel* fnumberdown = nullptr;
    QLabel* fpapersize = nullptr;
    QLabel* fpaperwidth = nullptr;
    QLabel* fpaperheight = nullptr;
    SheetPicture* sheetPicture_ = nullptr;
    QPushButton* ModifyButton = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CloneButton = nullptr;
    QGroupBox* DBWhatToPrintPanel = nullptr;
    QRadioButton* rbQAll = nullptr;
    QRadioButton* rbQFilter = nullptr;
    QRadioButton* rbOnlyThis = nullptr;
    QCheckBox* StartCurrentCheck = nullptr;
    QCheckBox* PresortCheck = nullptr;
    QGroupBox* PrinterSelectionPanel = nullptr;
    QComboBox* PrinterCombo = nullptr;
    QPushButton* PrintNow = nullptr;
    QPushButton* Previewbutton = nullptr;
    QPushButton* ReturnButton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
};

}  // namespace labels

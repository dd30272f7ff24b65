#pragma once
// TSelectLabel ("Select Label Template"): the catalogue of label sheets
// (LBLTPL.DBF) filtered by maker, product type, European paper and the words
// typed in the search box; the current row of the grid is the template
// chosen. The caller opens the catalogue table, gives it here with the
// label's template description, printer, maker and product type, and on Ok
// takes the current row (takeTemplate, LabelSetup.h).
#include "labels/LabelQuery.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DataSource;
class DataTable;
class DbGrid;
}

namespace labels {

struct LabelSetup;

class TSelectLabel : public QDialog {
    Q_OBJECT
public:
    TSelectLabel(platform::DataTable& templates, const LabelSetup& current, QWidget* parent = nullptr);
    ~TSelectLabel() override;

    // Chooses the list entries for the label given and finds its template
    // (done when the dialog is first shown).
    void PositionLabelCombos();
    // Sets the catalogue's query from the lists, the check box and the
    // search text; Ok and the grid are enabled when it leaves a template.
    void BuildLabelQuery();
    const std::vector<MakerEntry>& makers() const { return makers_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void showTemplate();
    void OKButtonClick();

    platform::DataTable& templates_;
    platform::DataSource* source_ = nullptr;
    std::vector<MakerEntry> makers_;
    QString templateDescription_;
    QString printer_;
    QString maker_;
    QString productType_;
    bool firstActivation_ = true;

    QComboBox* eManuFac = nullptr;
    QComboBox* eProdType = nullptr;
    QCheckBox* EuropeanPaper = nullptr;
    QLineEdit* eSearch = nullptr;
    platform::DbGrid* LabelGrid = nullptr;
    QLabel* flabelheight = nullptr;
    QLabel* flabelwidth = nullptr;
    QLabel* fnumberacross = nullptr;
    QLabel* fnumberdown = nullptr;
    QLabel* fpaperwidth = nullptr;
    QLabel* fpaperheight = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
};

}  // namespace labels

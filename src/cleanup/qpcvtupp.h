#pragma once
// TConvertToUpper: the window "Convert Case". It rewrites the letter case of
// the chosen text fields — all upper case, all lower case, or the first
// letter of each word capitalised — in the current record, in every record,
// or in the records of the current filter, at once and for good, and then
// closes itself. While it converts, only Cancel answers ("Cancel case
// conversion?"); the records converted before a Cancel keep their new case.
//
// The window works on the address table of `book`; it puts back the table's
// query and goes back to the record that was current.
// Requires: a QApplication exists; the book's table open, in browse state.
#include <array>

#include "app/RunningToolDialog.h"
#include "cleanup/CaseConversion.h"
#include "platform/ui/CancelFlag.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace data {
class AddressBook;
}

namespace cleanup {

class TConvertToUpper : public app::RunningToolDialog {
    Q_OBJECT

public:
    explicit TConvertToUpper(data::AddressBook& book, QWidget* parent = nullptr);

    bool busy() const { return running(); }
    // Records written by the conversion.
    int convertedCount() const { return converted_; }

public slots:
    void reject() override;

private:
    // The constructor's steps, in order.
    void createControls();
    QWidget* createOptionsPanel();
    void layOutControls();
    void connectControls();

    void ChangeConversionType();
    void cAllClick();
    void ConvertButtonClick();
    void convert(const std::vector<std::string>& fields);
    void CancelButtonClick();
    void HelpButtonClick();

    data::AddressBook& book_;
    CaseConversion conversion_ = CaseConversion::Upper;
    platform::CancelFlag cancel_;
    int converted_ = 0;

    QWidget* OptionsPanel;
    QRadioButton* rCurrentRecord;
    QRadioButton* rAllRecords;
    QRadioButton* rFilterRecords;
    QWidget* Panel2;
    QRadioButton* ToUpperCase;
    QRadioButton* ToProperCase;
    QRadioButton* ToLowerCase;
    QLabel* Label2;
    QCheckBox* cAll;
    std::array<QCheckBox*, kConvertibleFields.size()> fieldBoxes_{};
    QProgressBar* Gauge1;
    QPushButton* ConvertButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
};

}  // namespace cleanup

#pragma once
// TLetterPrint: the print status window of form letters ("Print Status
// Screen"). The letters window loads the letter into Template, sets the
// copies and the only-current-record choice and shows it modally; on its
// first activation it runs the whole print run (LetterPrintRun) on the
// printer the printing platform has selected, on the address table as the
// letters window positioned it, showing "Printing page " and the pages
// printed after each record. Cancel asks "Cancel print job?" once the
// current record's letter, with all its copies, has been sent; Yes discards
// what was not printed. At the end the button turns into OK and the label
// tells how the run ended: "Letter Print Completed!", "Letter Print
// Canceled!" or "Letter Print Failed!" with the reason.
// Requires: a QApplication exists; the address book outlives the window.
#include "letters/LetterPrintRun.h"
#include "platform/richtext/RichTextDocument.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace data {
class AddressBook;
}

namespace letters {

class TLetterPrint : public QDialog {
    Q_OBJECT
public:
    TLetterPrint(data::AddressBook& book, QWidget* parent = nullptr);

    platform::RichTextDocument& Template() { return Template_; }
    void setCopies(int copies) { copies_ = copies; }
    void setOnlyCurrentRecord(bool only) { onlyCurrent_ = only; }
    // Sees every page as it is recorded (tests).
    void setPageObserver(std::function<void(const platform::PageStream&)> observer) { observer_ = std::move(observer); }

    RunOutcome outcome() const { return outcome_; }
    int pagesPrinted() const { return pagesPrinted_; }
    bool running() const { return running_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void CancelButtonClick();
    bool afterRecord(int pagesPrinted);

    data::AddressBook& book_;
    platform::RichTextDocument Template_;
    int copies_ = 1;
    bool onlyCurrent_ = false;
    bool stopRequested_ = false;
    bool cancelled_ = false;
    bool activated_ = false;
    bool running_ = false;
    int pagesPrinted_ = 0;
    RunOutcome outcome_ = RunOutcome::Completed;
    std::function<void(const platform::PageStream&)> observer_;

    QLabel* StatusLabel = nullptr;
    QPushButton* CancelButton = nullptr;
};

}  // namespace letters

#pragma once
// TCountZipCodes: the window "Count Zip Codes". On opening it counts the
// records of the address table's view by ZIP code (ZipCount.h), showing how
// far it has read; Cancel asks "Cancel Count?" and Yes stops the count at
// once and closes the window. Once counted, Print and Preview run the "Zip
// Code Count Report" through TZipReport (a preview then opens in the
// preview window, "Preview Zipcode Count" at 100 %); printing again reuses
// the counts. The table's order and record are put back after the count.
// Requires: a QApplication exists; the book's table open, in browse state.
#include "platform/ui/CancelFlag.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace data {
class AddressBook;
}

namespace bulkmail {

class TCountZipCodes : public QDialog {
    Q_OBJECT
public:
    explicit TCountZipCodes(data::AddressBook& book, QWidget* parent = nullptr);

    // The report lines of the finished count (empty before).
    const QStringList& reportLines() const { return lines_; }
    bool counted() const { return done_; }
    bool busy() const { return busy_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void DoTheSort();
    void DoThePrintJob();
    void SetStatusLabel(const QString& text);
    void CancelButtonClick();
    void PrintButtonClick();
    void PreviewbuttonClick();
    void PrinterSetupClick();
    void closeLater();

    data::AddressBook& book_;
    QStringList lines_;
    platform::CancelFlag cancel_;
    bool busy_ = false;
    bool done_ = false;
    bool preview_ = false;
    bool activated_ = false;

    QLabel* WhatDoing;
    QLabel* StatusLabel;
    QPushButton* CancelButton;
    QWidget* LivePanel;
    QPushButton* Returnbutton;
    QPushButton* PrintButton;
    QPushButton* Previewbutton;
    QPushButton* PrinterSetup;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
};

}  // namespace bulkmail

#pragma once
// TSortBulkMail: the window "Bulk Mail Presorting" that label printing shows
// before a presorted run. On its first activation it presorts the records
// of the table's view (Presort.h), showing how far it has read, writes the
// presort list and closes itself. DoneCheck, hidden, tells the caller the
// outcome: checked when the list was written; unchecked when the user
// cancelled or the list could not be made (the user has then been told why)
// — the print run must not go on.
//
// Cancel asks "Cancel PRESORT?"; Yes stops the presort at once and no list
// is written. The table is left in record order; the caller sets the order
// it needs (the ZIP tag).
// Requires: a QApplication exists; the table outlives the window.
#include "bulkmail/core/Presort.h"
#include "platform/ui/CancelFlag.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace bulkmail {

class TSortBulkMail : public QDialog {
    Q_OBJECT
public:
    // `listPath`: where the presort list goes; empty for PRESORT.PSL in the
    // program's folder.
    TSortBulkMail(xbase::Table& table, const QString& listPath = {}, QWidget* parent = nullptr);

    bool listWritten() const;
    // The groups written (label printing walks them with the list file).
    const std::vector<PresortGroup>& groups() const { return groups_; }
    bool running() const { return running_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void DoTheSort();
    void SetLabel1(const QString& text);
    void CancelButtonClick();
    void finish(bool written);

    xbase::Table& table_;
    QString listPath_;
    std::vector<PresortGroup> groups_;
    platform::CancelFlag cancel_;
    bool activated_ = false;
    bool running_ = false;

    QLabel* Label1;
    QPushButton* CancelButton;
    QCheckBox* DoneCheck;
};

}  // namespace bulkmail

#pragma once
// TTagAllRecords: the dialog "Tagging" of "Tag All Filter Matches". When it
// is first shown it walks the table's view from the first record to the end
// and writes the tag identifier into each record's TAG field, showing the
// running count ("n tagged"). Cancel asks "Cancel Tagging?" and stops at the
// next record on Yes. At the end it goes to the first record, says
// "Complete" or "Cancelled before completion", and its Ok button closes it.
//
// A failure of the table (a record that cannot be written) stops the walk
// like a cancel, and the user is told why; an edit the failure left open is
// cancelled. The table's display is held during the walk and given back
// however it ends.
//
// The table is not owned and must stay open, in browse state, while the
// dialog lives. The caller switches off its own reactions to the table's
// events around the dialog: there is one post per record.
// Requires: a QApplication exists.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <optional>

#include "platform/ui/CancelFlag.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QShowEvent;

namespace platform {
class DataTable;
}

namespace app {

class TTagAllRecords : public QDialog {
    Q_OBJECT

public:
    TTagAllRecords(platform::DataTable& table, const QString& tagId, QWidget* parent = nullptr);

    bool running() const { return running_; }
    // After the walk: whether it ended before the end of the view.
    bool stoppedEarly() const { return stoppedEarly_; }
    // Records tagged so far.
    int taggedCount() const { return tagged_; }

public slots:
    // While tagging: the Cancel question. Afterwards: closes.
    void reject() override;

signals:
    // The walk has ended (Ok is shown).
    void taggingFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's steps, in order.
    void createControls();
    void layOutControls();
    void connectControls();

    void FormActivate();
    // The walk; returns the text of the failure that stopped it, if any.
    std::optional<QString> tagRecords();
    // Shows the count and lets pending events through when it is time to;
    // true when the user has cancelled.
    bool keepResponsive();
    void showCount();
    void CancelButtonClick();

    platform::DataTable& table_;
    const QString tagId_;
    platform::CancelFlag cancel_;
    QElapsedTimer sinceCount_;
    bool activated_ = false;
    bool running_ = false;
    bool stoppedEarly_ = false;
    int tagged_ = 0;

    QLabel* StatusLabel;
    QLabel* CounterLabel;
    QPushButton* CancelButton;
    QPushButton* OkButton;
};

// Runs TTagAllRecords modally over parent, tagging every record of the
// table's view with tagId. Nothing is thrown.
void ShowTagAll(QWidget* parent, platform::DataTable& table, const QString& tagId);

}  // namespace app

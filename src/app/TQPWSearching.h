#pragma once
// TQPWSearching: the small window "Searching" that runs a memo search
// (data::findTextInMemo) once it is shown: "Searching for: " + the text and
// a "Cancel" button. The table's display is held while it runs; pending
// events are let through every few milliseconds, so the window repaints and
// Cancel (or Esc, or closing the window) stops the search at the next
// record. When the search ends the window closes itself, through a queued
// call, so that it never closes from inside its own event handling.
// Requires: a QApplication exists; the table outlives the window and is in
// Browse state.
#include <QDialog>
#include <QElapsedTimer>

#include <optional>

#include "data/MemoSearch.h"
#include "platform/ui/CancelFlag.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QShowEvent;

namespace platform {
class DataTable;
}

namespace app {

class TQPWSearching : public QDialog {
    Q_OBJECT

public:
    // Events are let through at most this often during the search.
    static constexpr int kResponsiveMilliseconds = 20;

    TQPWSearching(platform::DataTable& table, const QString& text, bool fromStart, QWidget* parent = nullptr);

    bool searching() const { return searching_; }
    data::MemoSearchResult searchResult() const { return result_; }
    // The words of a read failure that ended the search, if one did.
    const std::optional<QString>& failure() const { return failure_; }

public slots:
    // Esc: stops a running search; the window then closes itself.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runSearch();
    bool cancelRequested();
    void CancelButtonClick();

    platform::DataTable& table_;
    QString text_;
    bool fromStart_;
    bool started_ = false;
    bool searching_ = false;
    platform::CancelFlag cancel_;
    data::MemoSearchResult result_ = data::MemoSearchResult::NotFound;
    std::optional<QString> failure_;

    QLabel* SearchingLabel;
    QPushButton* CancelButton;
};

// FindTextInMemo: searches the memos for text with the searching window
// over parent, from the first record or from the one after the current
// record. True when a memo holds it (that record is then current; the
// caller's MemoMatchFound). Otherwise the record stays as it was and the
// program beeps; a read failure is also shown.
bool FindTextInMemo(platform::DataTable& table, const QString& text, bool fromStart, QWidget* parent = nullptr);

}  // namespace app

#pragma once
// ImportDialog: what the import windows share — the file line ("(none)",
// later the chosen path), the stage line, the gauge, the bottom row (Select,
// Match when the import has a matching step, Import, Cancel, Help, the
// mouse-help button) and the run: the append loop of transfer::runImport
// with its progress and Cancel, the closing message, the tag rebuild with
// Cancel hidden, and the window closing itself.
//
// While the records are appended Cancel (or Esc) stops the import at the
// next record, keeping what was imported; while the tags are rebuilt it is
// hidden and ignored; the window cannot be closed meanwhile.
//
// The destination is the open address table the caller gives (its engine
// is used directly); it is not owned and must stay open while the window
// lives. Afterwards its controls are told the rows changed.
// Requires: a QApplication exists.
#include <QString>

#include <memory>

#include "app/RunningToolDialog.h"
#include "platform/ui/CancelFlag.h"
#include "transfer/core/ImportRun.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace platform {
class DataTable;
}

namespace transfer {

class ImportDialog : public app::RunningToolDialog {
    Q_OBJECT

public:
    // How the closing message reads (the DBF imports name a failure in
    // other words than the text imports).
    enum class Wording { Text, Dbf };

    bool importing() const { return importing_; }
    bool rebuilding() const { return rebuilding_; }
    // After an import: how it ended.
    const ImportResult& importResult() const { return result_; }

public slots:
    void reject() override;

protected:
    struct Captions {
        const char* fileNameLabelName;  // objectName of the bold label above the path
        QString fileNameLabel;
        const char* fileNameName;       // objectName of the path
        QString selectButton;
        bool matchStep = false;
        int helpContext = 0;
        Wording wording = Wording::Text;
        QString readSource;             // "ASCII file": "Unknown error reading <this> after ..."
    };
    ImportDialog(platform::DataTable& destination, const Captions& captions, QWidget* parent);

    // Builds the controls; subclasses add their own rows to `extraRows()`
    // before finishing with finishDialog().
    QVBoxLayout* extraRows() const { return extraRows_; }
    void finishDialog();

    // The subclass's steps.
    virtual void SelectButtonClick() = 0;
    virtual void MatchButtonClick() {}
    // The feed of the chosen source, opened; nothing (after telling the
    // user) when it cannot be read.
    virtual std::unique_ptr<RecordFeed> makeFeed() = 0;

    void ImportButtonClick();
    void setFileName(const QString& path);  // empty: "(none)"
    platform::DataTable& destination() { return destination_; }

    QLabel* FileNameLabel;
    QLabel* FileName;
    QLabel* StatusLabel;
    QProgressBar* Gauge1;
    QPushButton* SelectButton;
    QPushButton* MatchButton = nullptr;
    QPushButton* ImportButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;

private:
    void setRunning(bool running) override;
    void showImported(const ImportResult& result);
    QString closingMessage(const ImportResult& result) const;

    platform::DataTable& destination_;
    Captions captions_;
    QVBoxLayout* extraRows_;
    platform::CancelFlag cancel_;
    bool importing_ = false;
    bool rebuilding_ = false;
    ImportResult result_;
};

}  // namespace transfer

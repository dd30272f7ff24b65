#pragma once
// TCopyOut: "Copy Records Out" — copies the records the address table
// presents (all, or those of the filter, in the current order) into a new
// DBF file with the address file's structure, or into comma-separated text
// (Windows-1252, or UTF-8 when asked). "Save As" chooses the target (a DBF
// must end in .DBF; the address file and its companions are refused under
// any name; an existing file is replaced only after a Yes), copies it with
// progress and Cancel, and closes the window, whatever the copy's end.
//
// The table is not owned; its cursor is moved (the caller puts its record
// back).
// Requires: a QApplication exists.
#include "app/RunningToolDialog.h"
#include "platform/ui/CancelFlag.h"
#include "transfer/core/ExportRun.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace platform {
class DataTable;
}

namespace transfer {

class TCopyOut : public app::RunningToolDialog {
    Q_OBJECT

public:
    explicit TCopyOut(platform::DataTable& table, QWidget* parent = nullptr);

    bool busy() const { return running(); }
    const ExportResult& copyResult() const { return result_; }

    QRadioButton* ToDBF;
    QRadioButton* ToAscii;
    QCheckBox* Utf8Box;
    QWidget* ProgressPanel;
    QProgressBar* Gauge1;
    QLabel* WhatAmIDoing;
    QLabel* FileName;
    QPushButton* SaveAsButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;

public slots:
    void reject() override;

private:
    void SaveAsButtonClick();
    void DoTheCopyMan();
    void setTarget(const QString& path);  // empty: "(none)"

    platform::DataTable& table_;
    platform::CancelFlag cancel_;
    QString folder_;
    ExportResult result_;
};

}  // namespace transfer

#pragma once
// TAddressBrowseForm: the window "Address Browse" — the open address file
// as a read-only grid over the main window's data source, one row per
// record of the current order and filter, one column per visible field in
// the table's field-list order. Dragging a column moves the field in the
// table's field list (DbGrid); the main window keeps that order in
// FIELDS.LST (browseAddresses below). Buttons move to the first, previous,
// next and last record (beeping at the ends); "&Tag" and a double click on
// a row run the main window's ToggleTag on the current record. Resizable
// and maximisable; its placement is restored when first shown and saved
// when it closes.
// Requires: a QApplication exists; the data source and its table outlive
// the window.
#include <QDialog>

#include <functional>

class QPushButton;
class QShowEvent;
class QToolButton;

namespace platform {
class DataSource;
class DataTable;
class DbGrid;
}  // namespace platform

namespace app {

class TAddressBrowseForm : public QDialog {
    Q_OBJECT

public:
    TAddressBrowseForm(platform::DataSource* source, std::function<void()> toggleTag, QWidget* parent = nullptr);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The constructor's steps, in order.
    void createControls();
    void layOutControls();
    void connectControls();

    platform::DataTable* table() const;
    void navigate(bool (platform::DataTable::*step)(), bool beepAtEnd);

    void TagButtonClick();
    void HelpButtonClick();

    platform::DataSource* source_;
    std::function<void()> toggleTag_;
    bool placed_ = false;

    platform::DbGrid* BrowseGrid;
    QPushButton* RecordFirst;
    QPushButton* RecordPrev;
    QPushButton* RecordNext;
    QPushButton* RecordLast;
    QPushButton* TagButton;
    QPushButton* OkButton;
    QPushButton* HelpButton;
    QToolButton* MouseHelpButton;
};

// BrowseButtonClick's work: reads FIELDS.LST into the table's field order;
// beeps and stops while a record is being edited; otherwise shows the
// browse window over parent and, once it is closed, writes the field order
// back to FIELDS.LST (telling the user when that fails).
void browseAddresses(platform::DataSource& source, const std::function<void()>& toggleTag, QWidget* parent = nullptr);

}  // namespace app

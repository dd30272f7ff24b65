#pragma once
// FoundRecordsGrid: the grid of the address records a check has found, with
// what the check windows do to them — edit them in place (EditingGrid), tag
// one, tag them all, delete one. It shows the address table through the main
// window's data source, in the table's order (the found-records index) and
// under its query.
//
// A double click on the column "Tagged" toggles the record's tag; Ctrl+Del
// deletes the record as the Delete button of a window does: after the
// question "Delete this record?", with both of the program's deletion marks
// (ISDEL and the engine's mark), never one alone.
// Requires: a QApplication exists; the book's table stays open.
#include <memory>

#include "cleanup/EditingGrid.h"

class QKeyEvent;

namespace data {
class AddressBook;
}

namespace cleanup {

class DisplayResumed;
class FoundRecordsIndex;

class FoundRecordsGrid : public EditingGrid {
    Q_OBJECT
public:
    FoundRecordsGrid(data::AddressBook& book, QWidget* parent = nullptr);
    ~FoundRecordsGrid() override;

    // Shows the records of a found-records index: makes it the table's
    // order, binds the grid to the book's data source, gives the table's
    // display back for as long as the grid shows it (the caller holds it),
    // and goes to the first record.
    void showFound(int ordinal);
    // Lets go of the table: the grid is unbound and the display held again
    // as deeply as before (also when the grid goes); then the found-records
    // index, if there is one, is closed and its file deleted — an edit left
    // open is dropped first — and the table takes its record again.
    // Nothing is thrown.
    void release(std::unique_ptr<FoundRecordsIndex>& found);
    // Toggles the current record's tag (GlobalTagId); beeps with no record.
    void toggleTag();
    // Asks `question` (title "TAG ALL"); on Yes tags every record of the
    // table's view, posting a pending edit first.
    void tagAll(const QString& question);
    // Asks "Delete this record?" about the current record; on Yes deletes
    // that record, whatever events came meanwhile.
    void deleteCurrent();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void doubleClickedCell(const QModelIndex& index);

    data::AddressBook& book_;
    std::unique_ptr<DisplayResumed> display_;
};

}  // namespace cleanup

#pragma once
// TSearchBox: the dialog "Search" — a sort order to search in ("Search
// &Order", the fourteen orders of the Sort menu) and the beginning of the
// key to find ("Search for"). The edit's label names the order: "Search " +
// order name + " starting with...", and the edit takes the focus whenever
// an order is picked. The dialog itself searches nothing: the main window
// switches to the picked order and seeks the text (data::searchStartingWith).
// Requires: a QApplication exists.
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace platform {
class DataTable;
}

namespace app {

class TSearchBox : public QDialog {
    Q_OBJECT

public:
    // Preselects the order of that name (the one with the menu's check
    // mark); the first when it names none.
    explicit TSearchBox(const QString& currentOrderName, QWidget* parent = nullptr);

    // The picked order's name ("Last Name", ...) and the text typed.
    QString orderName() const;
    QString searchText() const;

private:
    // The constructor's steps, in order.
    void createControls();
    void layOutControls();
    void connectControls();

    void SearchOrderChange();
    void HelpButtonClick();

    QLabel* SearchOrderLabel;
    QComboBox* SearchOrder;
    QLabel* SearchForLabel;
    QLineEdit* SearchFor;
    QPushButton* OkButton;
    QPushButton* HelpButton;
    QPushButton* CancelButton;
    QToolButton* MouseHelpButton;
};

// SearchButtonClick's work: shows the box over parent; on Ok with a text,
// calls setOrderTo with the picked order's name (the main window's
// SetOrderTo: menu check mark, status line, the table's order), then seeks
// the text. True when a record was found (it is then current); otherwise
// the record stays as it was.
bool searchWithBox(platform::DataTable& table, const QString& currentOrderName,
                   const std::function<void(const QString&)>& setOrderTo, QWidget* parent = nullptr);

}  // namespace app

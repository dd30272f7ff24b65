#pragma once
// MatchDialog: the match windows of the ASCII and DBF imports — "Field
// Match" with the grid (MatchGrid) and its buttons above, a view of the
// source's records below, Ok, Cancel and Help. The caller fills the grid,
// shows the window and on Ok reads the grid back.
// Requires: a QApplication exists.
#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace transfer {

class MatchGrid;

class MatchDialog : public QDialog {
    Q_OBJECT

public:
    MatchGrid* ImportGrid = nullptr;

protected:
    struct Captions {
        QString caption;
        const char* selectButtonName;
        QString lowerLabel;
        int helpContext = 0;
        bool mouseHelp = false;
    };
    // `lower` (owned from now on) shows the source's records.
    MatchDialog(MatchGrid* grid, QWidget* lower, const Captions& captions, QWidget* parent);

    QLabel* DBFFieldsGridLabel;
    QPushButton* SelectFieldbutton;
    QPushButton* ClearCurrentButton;
    QPushButton* ClearAllButton;
    QLabel* Label4;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton = nullptr;
};

}  // namespace transfer

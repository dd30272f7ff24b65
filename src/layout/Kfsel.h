#pragma once
// TFieldSelectionBox ("Select Field"): one of the fields of the address
// table, by its display name.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace layout {

class TFieldSelectionBox : public QDialog {
    Q_OBJECT

public:
    TFieldSelectionBox(const QStringList& labels, int preselected, QWidget* parent = nullptr);
    // The entry chosen, -1 when none.
    int chosen() const;

    QListWidget* ListOfFields = nullptr;

private:
    QPushButton* ok_ = nullptr;
};

}  // namespace layout

#pragma once
// TAddressQueryForm: the "Address Filter" form. It mirrors the address card:
// each query box sits where the card shows the same field (its left, width
// and top taken from the card at run time), so a user types a filter into
// the card's own shape. "Test" applies the filter to the open table at once
// and shows how many records match; "Ok" keeps it (when something matches);
// "Cancel" leaves it to the caller to put the previous filter back.
// Requires: a QApplication exists; the main window is laid out.
#include <QDialog>

#include <array>

#include "data/FilterQuery.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class TAddressMain;

class TAddressQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddressQueryForm(TAddressMain& main, QWidget* parent = nullptr);

    QLineEdit* queryBox(data::QueryField field) const { return boxes_.at(field); }
    QLabel* qMatchCount() const { return qMatchCount_; }

    // "Test": copies the boxes into the main window's filter, applies it and
    // shows the count; returns the number of matches.
    int qSetFilterButtonClick();
    void qClearButtonClick();
    void OKButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createBoxes();
    void createTagBoxes();
    int createBottomPart(int top);
    void loadState();
    void readBoxes(data::FilterState& state) const;
    // The expression the boxes make, whether or not it matches anything.
    QString typedFilter() const;

    TAddressMain& main_;
    std::array<QLineEdit*, data::kQueryValueCount> boxes_{};
    QLabel* qDateNote_ = nullptr;
    QCheckBox* qTagged_ = nullptr;
    QCheckBox* qReverse_ = nullptr;
    QLabel* qMatchCount_ = nullptr;
};

}  // namespace app

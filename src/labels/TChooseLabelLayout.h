#pragma once
// TChooseLabelLayout ("Label Layout"): asks whether a label's sheet layout
// is taken from the catalogue of templates or typed by hand.
#include <QDialog>

class QRadioButton;
class QPushButton;

namespace labels {

class TChooseLabelLayout : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Template, Manual };

    explicit TChooseLabelLayout(QWidget* parent = nullptr);
    // After Ok: which way the user chose.
    Choice choice() const;

private:
    QRadioButton* SelectFromTemplate = nullptr;
    QRadioButton* EnterLayoutManually = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
};

}  // namespace labels

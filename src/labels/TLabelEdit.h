#pragma once
// TLabelEdit: the sheet layout of a label typed by hand — label size,
// pitches, counts, margins, paper and shape — in inches or millimetres.
//
// Each length edit keeps its value whole and only shows it rounded (three
// decimals in inches, whole millimetres), so switching units back and forth
// changes nothing; typing replaces the value. Ok takes the values (rounded
// to 0.001 inch) and checks them in a fixed order, telling the first fault
// and keeping the dialog open; the dialog closes only with values that can
// be stored and printed.
#include "labels/LabelSetup.h"

#include <QDialog>
#include <QLineEdit>

#include <optional>

class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace labels {

// A length edit: the value in the unit shown, kept whole. Enter moves on
// to the next field.
class LengthEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LengthEdit(QWidget* parent = nullptr);
    double value() const { return value_; }
    void setValue(double value);
    // Decimals shown: 3 for inches, 0 for millimetres.
    void setDecimals(int decimals);

private:
    void showValue();
    double value_ = 0;
    int decimals_ = 3;
};

class TLabelEdit : public QDialog {
    Q_OBJECT
public:
    // Shows the geometry of `setup` in inches.
    explicit TLabelEdit(const LabelSetup& setup, QWidget* parent = nullptr);

    // After Ok: `setup` given with the twelve values typed (lengths, counts,
    // paper size, shape). The caller marks it user defined.
    const LabelSetup& result() const { return setup_; }

    // The values as Ok takes them, and the first fault in them.
    LabelSetup valuesTaken() const;
    static std::optional<QString> validate(const LabelSetup& values);

    void OKButtonClick();

private:
    void createControls();
    void setMillimetres(bool millimetres);
    void paperSizeChosen(int index);
    void raisePitch(LengthEdit* size, LengthEdit* pitch);
    double inches(const LengthEdit* edit) const;

    LabelSetup setup_;
    bool millimetres_ = false;

    QRadioButton* Inchesbutton = nullptr;
    QRadioButton* MMButton = nullptr;
    LengthEdit* elblwidth = nullptr;
    LengthEdit* elblHeight = nullptr;
    LengthEdit* eHorizPitch = nullptr;
    LengthEdit* eVertPitch = nullptr;
    QSpinBox* enbracross = nullptr;
    QSpinBox* enbrdown = nullptr;
    LengthEdit* eleftmarg = nullptr;
    LengthEdit* etopmarg = nullptr;
    QComboBox* epapersize = nullptr;
    LengthEdit* esheetwidth = nullptr;
    LengthEdit* esheetdepth = nullptr;
    QComboBox* eLabelShape = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
};

}  // namespace labels

#pragma once
// TGetLabelText ("Text"): the one-line text of a text object.
#include <QDialog>

class QLineEdit;

namespace layout {

class TGetLabelText : public QDialog {
    Q_OBJECT

public:
    explicit TGetLabelText(const QString& text, QWidget* parent = nullptr);
    QString text() const;

    QLineEdit* LabelText = nullptr;
};

}  // namespace layout

/*
 * Declares the Counter dialog, which takes CounterSettings in and gives them back through
 * settings(), read from its public controls.
 */
#pragma once
// TGetCounter ("Counter"): the settings of a counter object.
#include "layout/ObjectDialogs.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace layout {

class TGetCounter : public QDialog {
    Q_OBJECT

public:
    explicit TGetCounter(const CounterSettings& settings, QWidget* parent = nullptr);
    CounterSettings settings() const;

    QSpinBox* StartingNumber = nullptr;
    QSpinBox* RepeatFor = nullptr;
    QLineEdit* TextBefore = nullptr;
    QLineEdit* TextAfter = nullptr;
    QSpinBox* LeadingZeros = nullptr;
};

}  // namespace layout

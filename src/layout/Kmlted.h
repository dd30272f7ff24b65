#pragma once
// TMultiLineTextEditor ("Multi-line Text Editor"): the lines of a multi-line
// text object, in its font. Typing and pasting stop at 254 characters (a
// line break counts two, as stored); a longer text given to the editor is
// kept whole and can still be shortened.
#include "layout/LayoutTypes.h"

#include <QDialog>

class QPlainTextEdit;

namespace layout {

class TMultiLineTextEditor : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 254;

    TMultiLineTextEditor(const QStringList& lines, const LayoutFont& font, QWidget* parent = nullptr);
    QStringList lines() const;
    // The length as stored: each line break is CR LF.
    static int storedLength(const QString& text);

    QPlainTextEdit* Memo = nullptr;

private:
    void refuseTooLong();

    QString accepted_;
    bool restoring_ = false;
};

}  // namespace layout

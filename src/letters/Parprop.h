#pragma once
// TParagraphPropDlg ("Paragraph Properties"): the indents, the spacing
// and the line height of the paragraphs at a cursor. Indents are shown in
// inches or centimetres with two decimals, spacing and line height in whole
// points; the dialog keeps every value in twips.
//
// The first-line indent is shown where the first line starts, measured
// like the left indent from the margin: "Same as Left Indent" means the
// first line starts with the others, "Indented by" lets it start elsewhere
// (further in, or out for a hanging indent). The document holds it relative
// to the left indent, as RTF does.
//
// A line height of 0 is single spacing; any other is "at least" that much.
// A paragraph's own line spacing (a multiple, or exactly) is kept unless
// the line height shown is changed.
//
// OK applies the values to every paragraph of the cursor's selection; an
// edit whose text is not a number is reported and nothing is applied.
// Requires: the cursor's document outlives the dialog.
#include <QDialog>
#include <QTextCursor>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace letters {

class TParagraphPropDlg : public QDialog {
    Q_OBJECT
public:
    // The six values in twips. `first` is absolute (from the margin).
    struct Values {
        int first = 0;
        int left = 0;
        int right = 0;
        int before = 0;
        int after = 0;
        int lineHeight = 0;
        friend bool operator==(const Values&, const Values&) = default;
    };

    TParagraphPropDlg(const QTextCursor& cursor, QWidget* parent = nullptr);

    // The values of the paragraph at a cursor.
    static Values valuesAt(const QTextCursor& cursor);
    // What the edits hold now (the last valid number of each).
    const Values& values() const { return values_; }

    // The text an edit shows for a value in twips.
    static QString indentText(int twips, bool centimetres);
    static QString pointsText(int twips);

    void accept() override;

private:
    enum Edit { kFirst, kLeft, kRight, kBefore, kLineHeight, kAfter, kEditCount };

    void createControls();
    void fill();
    void setHints();
    bool centimetres() const;
    int& valueOf(Edit edit);
    // Reads the edit's text into its value; the reason when it is no number.
    std::optional<QString> read(Edit edit);
    void leftIndentEdited();
    void firstIndentModeChanged();
    void apply();

    QTextCursor cursor_;
    Values values_;
    Values shown_;
    std::array<QLineEdit*, kEditCount> edits_{};
    QLineEdit* FirstIndent = nullptr;
    QLineEdit* LeftIndent = nullptr;
    QLineEdit* RightIndent = nullptr;
    QLineEdit* SpaceBeforePts = nullptr;
    QLineEdit* LineHeightPts = nullptr;
    QLineEdit* SpaceAfterPts = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* FirstIndentCombo = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
};

}  // namespace letters

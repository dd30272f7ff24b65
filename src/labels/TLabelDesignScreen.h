#pragma once
// TLabelDesignScreen ("Label Design Screen"): where one label is laid out at
// its real size. The design surface has the label's size and shape; the tool
// bar holds the drawing tools (one at a time; after each object made the
// pointer comes back), the grid, snap, art and field-name switches and the
// zoom (50 % to 150 % in steps of 10). The top bar shows the template, the
// description, the default font of new text (kept in the settings file) and
// the pointer's position in inches; the bottom bar steps through the address
// records (so that the layout is seen with real data, counters stepping as
// they do in printing), changes the sheet layout, and saves or cancels.
//
// The window writes no files: on Save the label window stores the
// definition and the layout it hands back (see LabelDesignRequest).
//
// Use: runLabelDesigner(request), or construct, exec(), and on Accepted
// takeResult(request).
// Requires: a QApplication exists; the request's book and tables outlive
// the window.
#include "labels/LabelSetup.h"

#include <QDialog>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace layout {
class SurfaceDialogs;
class TKGraphicControl;
class TKLabelPanel;
}

namespace labels {

struct LabelDesignRequest;
class LabelDesignPanel;

// The settings section of the default font.
inline constexpr char kLabelSettingsSection[] = "Label";

class TLabelDesignScreen : public QDialog {
    Q_OBJECT

public:
    // Loads the request's layout onto the surface; throws StreamError when
    // it is damaged.
    explicit TLabelDesignScreen(const LabelDesignRequest& request);
    ~TLabelDesignScreen() override;

    // The description, the definition and the layout as designed.
    void takeResult(LabelDesignRequest& request);

    layout::TKLabelPanel& panel();
    const LabelSetup& setup() const { return setup_; }

    void SetLabelSizeFromInches(const QString& shape, float width, float height);
    void ChangeLayoutButtonClick();
    void ZoomSpinnerUpClick();
    void ZoomSpinnerDownClick();
    // The record navigator's buttons.
    enum class NavigatorButton { First, Prior, Next, Last };
    void dbNavigatorClick(NavigatorButton button);
    void DefaultFontbuttonClick();
    void SaveButtonClick();

    QLabel* TemplateType = nullptr;
    QLabel* LabelSetupDescriptionLabel = nullptr;
    QLineEdit* LabelSetupDescription = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LayoutDescription = nullptr;
    QPushButton* DefaultFontbutton = nullptr;
    QLabel* CoordinateLeft = nullptr;
    QLabel* CoordinateTop = nullptr;
    QToolButton* Pointerbutton = nullptr;
    QToolButton* DrawPostNetBarCodeButton = nullptr;
    QToolButton* DrawIMbBarCodeButton = nullptr;
    QToolButton* ShowGrid = nullptr;
    QToolButton* SnapToGrid = nullptr;
    QToolButton* ShowArt = nullptr;
    QToolButton* ShowFieldNamesButton = nullptr;
    QLabel* ZoomCaption = nullptr;
    QToolButton* ZoomUp = nullptr;
    QToolButton* ZoomDown = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
    QPushButton* ChangeLayoutButton = nullptr;
    QToolButton* RecordFirst = nullptr;
    QToolButton* RecordPrev = nullptr;
    QToolButton* RecordNext = nullptr;
    QToolButton* RecordLast = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void createControls();
    QWidget* createTopBar();
    QWidget* createToolBar();
    QWidget* createBottomBar();
    void FormActivate();
    void LoadPref();
    void SavePref();
    void SetDefaultFontCaption();
    void SetArtButton();
    void DoDrawArt();
    void SetsaveButtonVisible();
    void showLayoutLine();
    void chooseTool(QAbstractButton* button);
    void zoomTo(int percent);
    void showPosition(QPoint pointer);
    bool formKeyDown(QKeyEvent* event);
    void removeFirstPostNetBarCode();

    LabelSetup setup_;
    QString description_;
    bool newLabel_ = false;
    bool suspended_ = true;
    bool activated_ = false;
    bool forwardingKey_ = false;
    QString lastShapeCode_;
    QSize labelSize_;  // at 100 %; invalid until the label is sized
    int zoomPercent_ = 100;
    std::unique_ptr<layout::SurfaceDialogs> dialogs_;
    LabelDesignPanel* LabelPanel = nullptr;
    QButtonGroup* tools_ = nullptr;
};

// Opens the designer over the request's parent; true when the user saved
// (the request then holds what to store). A layout that cannot be shown is
// told and gives false.
bool runLabelDesigner(LabelDesignRequest& request);

}  // namespace labels

#pragma once
// TRTFPreviewForm: the letter preview ("Preview Letters"). It shows the
// letter merged with the main window's current record, one page at a time at
// a zoom in percent, on a white page inside a grey scroll box; the page's
// text is drawn by the same page recorder that prints it, in the page's
// text area. The record buttons move the main window's current record
// (through a hidden navigator on its data source) and merge again; the main
// window stays on the record reached.
//
// Zoom: page width at opening (from the window's design size) and on
// sbZoomPageWidth, the whole page on sbZoomPage, x 1.25 below 150 % and
// x 0.75 above 50 % (the fraction dropped) on the zoom buttons and the left
// and right mouse buttons. Pages: next while the page drawn says one
// follows, back through a stack of the pages shown before.
// Requires: a QApplication exists; the address book outlives the window.
#include "platform/richtext/RichTextDocument.h"

#include <QDialog>
#include <QList>

class QFrame;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace data {
class AddressBook;
}
namespace platform {
class DbNavigator;
}

namespace letters {

class PreviewPaintBox;

class TRTFPreviewForm : public QDialog {
    Q_OBJECT
public:
    // The screen's pixels per inch of the preview: the program's one layout
    // resolution (Qt scales it for dense screens).
    static constexpr int kScreenPpi = 96;
    // The window's client size as designed; the opening zoom fits its width.
    static constexpr int kDesignWidth = 608;
    static constexpr int kDesignHeight = 424;

    // `letterTemplate` is copied (through RTF) into RTFTemplate.
    TRTFPreviewForm(data::AddressBook& book, const platform::RichTextDocument& letterTemplate, QWidget* parent = nullptr);
    ~TRTFPreviewForm() override;

    // State the tests read.
    int zoom() const { return zoom_; }
    int pageStart() const { return pageStart_; }
    int nextPageStart() const { return nextPageStart_; }
    int pageNumber() const { return pageNumber_; }
    const QList<int>& pageStack() const { return pageStack_; }
    bool ready() const { return ready_; }
    const platform::RichTextDocument& RTFFinal() const { return RTFFinal_; }
    QWidget* drawingArea() const;
    QWidget* panel() const { return Panel; }

    void SBZoomInClick();
    void SBZoomOutClick();
    void SBZoomPageWidthClick();
    void SBZoomPageClick();
    void SBNextPageClick();
    void SBPrevPageClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PreviewPaintBox;
    void createControls();
    void FormCreate();
    void FormActivate();
    void ZoomChanged();
    void PaintBox1Paint(QPainter& painter);
    void NavigatorClick();
    void remerge();
    void redraw();
    void setPageCaption();
    bool FormKeyDown(int key);
    void setZoom(double zoom);

    data::AddressBook& book_;
    platform::RichTextDocument RTFTemplate_;
    platform::RichTextDocument RTFFinal_;
    int zoom_ = 100;
    int pageStart_ = 0;
    int nextPageStart_ = 0;
    int pageNumber_ = 1;
    QList<int> pageStack_;
    bool ready_ = false;
    bool activated_ = false;
    bool closed_ = false;
    bool drawErrorShown_ = false;

    QScrollArea* ScrollBox = nullptr;
    QWidget* Panel = nullptr;
    PreviewPaintBox* PaintBox1 = nullptr;
    QFrame* BottomBar = nullptr;
    QPushButton* ReturnButton = nullptr;
    QToolButton* sbZoomIn = nullptr;
    QToolButton* sbZoomOut = nullptr;
    QToolButton* sbZoomPageWidth = nullptr;
    QToolButton* sbZoomPage = nullptr;
    QToolButton* sbPrevPage = nullptr;
    QToolButton* sbNextPage = nullptr;
    QToolButton* bFirst = nullptr;
    QToolButton* bPrev = nullptr;
    QToolButton* bNext = nullptr;
    QToolButton* bLast = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
    platform::DbNavigator* Navigator = nullptr;
};

}  // namespace letters

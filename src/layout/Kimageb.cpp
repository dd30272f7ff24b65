/*
 * Implements the picture file browser: a drive list, a folder list, a list of .bmp and .wmf files,
 * a preview panel and the Stretch and AutoSize boxes. Choosing a drive or activating a folder
 * calls setFolder, which refills both lists and clears the chosen file and the preview. Selecting
 * a file loads it into the preview and records its full path only when loading succeeds. choice()
 * returns that path with the two boxes, so an empty path means no file was loaded. ImagePreview
 * shows the boxes' effect on screen and touches no layout object.
 */
#include "layout/Kimageb.h"

#include "layout/DialogParts.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace layout {

// The preview: the picture stretched over the control, or at its own size
// from the top-left corner; with AutoSize the control takes the picture's
// size, without it the panel's less 10 pixels each way.
class ImagePreview : public QWidget {
public:
    explicit ImagePreview(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Image")); }

    const platform::Picture& picture() const { return picture_; }
    // Setters that change the size rule call fit(); setStretch only repaints, because stretching
    // never moves or resizes the control.
    void setPicture(const platform::Picture& picture)
    {
        picture_ = picture;
        fit();
    }
    void setStretch(bool on)
    {
        stretch_ = on;
        update();
    }
    void setAutoSize(bool on)
    {
        autoSize_ = on;
        fit();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull())
            return;
        QPainter painter(this);
        // Stretched, the picture fills the whole control; otherwise it is drawn at its own size
        // from the origin, and any part beyond a smaller control is clipped by the widget.
        const QRectF box = stretch_ ? QRectF(rect()) : QRectF(QPointF(0, 0), QSizeF(picture_.size()));
        picture_.draw(painter, box);
    }

private:
    void fit()
    {
        // fit() sizes against the parent, so the preview must be created inside the panel. With
        // the fixed 200×180 panel and AutoSize off, the preview becomes 190×170 at (5, 5);
        // std::max keeps the size from going negative for a panel under 10 pixels.
        const QSize panel = parentWidget()->size();
        if (autoSize_ && !picture_.isNull())
            setGeometry(5, 5, picture_.size().width(), picture_.size().height());
        else
            setGeometry(5, 5, std::max(0, panel.width() - 10), std::max(0, panel.height() - 10));
        update();
    }

    platform::Picture picture_;
    bool stretch_ = true;
    bool autoSize_ = false;
};

// The controls must exist before setFolder, which fills DirectoryList and FileList and clears the
// preview. An empty path starts in the process's current directory, otherwise in the folder of the
// given file, though that file is not selected. The preview's flags are set last, after the panel
// has its fixed size.
TKImageBrowser::TKImageBrowser(const ImageChoice& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImageBrowser"));
    setWindowTitle(QStringLiteral("Load Image File (BMP/WMF)"));
    createControls(current);
    connectControls();
    finishObjectDialog(this, 534, 286);
    const QFileInfo file(current.path);
    setFolder(current.path.isEmpty() ? QDir::currentPath() : file.absolutePath());
    Image->setStretch(current.stretch);
    Image->setAutoSize(current.autoSize);
}

void TKImageBrowser::createControls(const ImageChoice& current)
{
    DriveList = new QComboBox(this);
    DriveList->setObjectName(QStringLiteral("DriveList"));
    // Every drive root is listed, then the home folder; choosing any entry goes through setFolder.
    for (const QFileInfo& drive : QDir::drives())
        DriveList->addItem(drive.absolutePath());
    DriveList->addItem(QDir::homePath());
    platform::setWhatsThisText(DriveList, QStringLiteral("Choose where to look for the picture"));
    DirectoryList = new QListWidget(this);
    DirectoryList->setObjectName(QStringLiteral("DirectoryList"));
    platform::setWhatsThisText(DirectoryList, QStringLiteral("Double-click a folder to open it"));
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    platform::setWhatsThisText(FileList, QStringLiteral("Choose the picture file"));
    ImagePanel = new QFrame(this);
    ImagePanel->setObjectName(QStringLiteral("ImagePanel"));
    ImagePanel->setFrameShape(QFrame::Panel);
    ImagePanel->setFrameShadow(QFrame::Sunken);
    ImagePanel->setFixedSize(200, 180);
    Image = new ImagePreview(ImagePanel);
    auto* options = new QGroupBox(QStringLiteral(" Options "), this);
    CBStretch = new QCheckBox(QStringLiteral("Stretch"), options);
    CBStretch->setObjectName(QStringLiteral("CBStretch"));
    CBStretch->setToolTip(QStringLiteral("Stretch image to max display size"));
    CBStretch->setChecked(current.stretch);
    CBAutoSize = new QCheckBox(QStringLiteral("AutoSize"), options);
    CBAutoSize->setObjectName(QStringLiteral("CBAutoSize"));
    CBAutoSize->setToolTip(QStringLiteral("AutoSize TImage"));
    CBAutoSize->setChecked(current.autoSize);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(CBStretch);
    optionsLayout->addWidget(CBAutoSize);

    auto* folders = new QVBoxLayout;
    folders->addWidget(DriveList);
    folders->addWidget(DirectoryList, 1);
    auto* preview = new QVBoxLayout;
    preview->addWidget(ImagePanel);
    preview->addWidget(options);
    auto* columns = new QHBoxLayout;
    columns->addWidget(FileList, 1);
    columns->addLayout(folders, 1);
    columns->addLayout(preview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    addDialogButtons(this, layout, 40003);
}

void TKImageBrowser::connectControls()
{
    connect(DriveList, &QComboBox::activated, this, [this] { setFolder(DriveList->currentText()); });
    connect(DirectoryList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Folder names, including "..", are resolved against folder_, which setFolder keeps
        // canonical.
        setFolder(QDir(folder_).absoluteFilePath(item->text()));
    });
    // Each change of the current file loads its preview; an empty name leaves nothing chosen.
    connect(FileList, &QListWidget::currentTextChanged, this, &TKImageBrowser::previewFile);
    // Double-clicking a file accepts the dialog; choice() then returns whatever previewFile
    // recorded for that file.
    connect(FileList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(CBStretch, &QCheckBox::clicked, this, &TKImageBrowser::stretchClick);
    connect(CBAutoSize, &QCheckBox::clicked, this, &TKImageBrowser::autoSizeClick);
}

void TKImageBrowser::setFolder(const QString& folder)
{
    const QDir dir(folder);
    // A folder that does not exist is ignored, and the lists and the choice stay as they were.
    if (!dir.exists())
        return;
    // The canonical path resolves ".." and links, so folder_ stays an absolute path without dot
    // entries.
    folder_ = dir.canonicalPath();
    DirectoryList->clear();
    // ".." is offered everywhere except at a root.
    if (!dir.isRoot())
        DirectoryList->addItem(QStringLiteral(".."));
    DirectoryList->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    FileList->clear();
    // Name filters match without regard to case: BMP and bmp alike.
    FileList->addItems(dir.entryList({QStringLiteral("*.bmp"), QStringLiteral("*.wmf")}, QDir::Files,
                                     QDir::Name | QDir::IgnoreCase));
    // A new folder drops any earlier choice, so choice() has an empty path until a file there
    // loads.
    chosenFile_.clear();
    Image->setPicture({});
}

void TKImageBrowser::previewFile(const QString& fileName)
{
    // The choice and the preview are cleared first, so a failed load leaves no path from the
    // previous file.
    chosenFile_.clear();
    Image->setPicture({});
    if (fileName.isEmpty())
        return;
    const QString path = QDir(folder_).absoluteFilePath(fileName);
    try {
        Image->setPicture(platform::Picture::fromFile(path));
        // The path is recorded only after the picture has loaded into the preview.
        chosenFile_ = path;
    } catch (const std::exception&) {
        platform::showError(QStringLiteral("Error loading file!"));
    }
}

const platform::Picture& TKImageBrowser::previewPicture() const
{
    return Image->picture();
}

QSize TKImageBrowser::previewSize() const
{
    return Image->size();
}

// Checking Stretch unchecks AutoSize in both the box and the preview; unchecking it leaves
// AutoSize as it is.
void TKImageBrowser::stretchClick()
{
    Image->setStretch(CBStretch->isChecked());
    if (CBStretch->isChecked()) {
        CBAutoSize->setChecked(false);
        Image->setAutoSize(false);
    }
}

// Checking AutoSize unchecks Stretch in both the box and the preview; unchecking it leaves Stretch
// as it is.
void TKImageBrowser::autoSizeClick()
{
    Image->setAutoSize(CBAutoSize->isChecked());
    if (CBAutoSize->isChecked()) {
        CBStretch->setChecked(false);
        Image->setStretch(false);
    }
}

ImageChoice TKImageBrowser::choice() const
{
    return ImageChoice{chosenFile_, CBStretch->isChecked(), CBAutoSize->isChecked()};
}

}  // namespace layout

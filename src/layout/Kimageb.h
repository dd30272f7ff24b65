#pragma once
// TKImageBrowser ("Load Image File (BMP/WMF)"): a picture file chosen from
// the folders, with a preview, and the Stretch and AutoSize choices of the
// picture object (each unchecks the other).
#include "layout/ObjectDialogs.h"
#include "platform/picture/Picture.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;

namespace layout {

class ImagePreview;

class TKImageBrowser : public QDialog {
    Q_OBJECT

public:
    explicit TKImageBrowser(const ImageChoice& current, QWidget* parent = nullptr);
    // The file chosen (empty when none) and the two boxes.
    ImageChoice choice() const;
    QString folder() const { return folder_; }
    void setFolder(const QString& folder);
    // Shows the file of the list in the preview; a file that cannot be read
    // shows "Error loading file!" and an empty preview.
    void previewFile(const QString& fileName);
    const platform::Picture& previewPicture() const;
    QSize previewSize() const;

    QComboBox* DriveList = nullptr;
    QListWidget* DirectoryList = nullptr;
    QListWidget* FileList = nullptr;
    QFrame* ImagePanel = nullptr;
    QCheckBox* CBStretch = nullptr;
    QCheckBox* CBAutoSize = nullptr;

private:
    void createControls(const ImageChoice& current);
    void connectControls();
    void stretchClick();
    void autoSizeClick();

    ImagePreview* Image = nullptr;
    QString folder_;
    QString chosenFile_;
};

}  // namespace layout

#pragma once
// LayoutEditWindow: a small window around the design surface for editing a
// label or envelope layout file by hand: the drawing tools, the grid, snap,
// outline and record-value switches, the zoom, undo and redo, and Save.
// The label and envelope designers are built the same way around the same
// surface.
#include <QMainWindow>

#include <memory>

class QActionGroup;
class QComboBox;

namespace platform {
class DataTable;
}

namespace layout {

class SurfaceDialogs;
class TKLabelPanel;

class LayoutEditWindow : public QMainWindow {
    Q_OBJECT

public:
    // Loads `path` (a missing file starts an empty layout); the records of
    // `table`, when given, show in the data objects. Throws when the file
    // cannot be read or is damaged.
    LayoutEditWindow(const QString& path, platform::DataTable* table, QWidget* parent = nullptr);
    ~LayoutEditWindow() override;

    TKLabelPanel& panel() { return *panel_; }
    bool isModified() const { return modified_; }
    // Writes the layout back; false (and told) when it cannot be written.
    bool save();
    // Chooses a drawing tool by its caption ("Pointer", "Text", ...).
    void chooseTool(const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTools();
    void buildMenus();
    void setModified(bool modified);

    QString path_;
    std::unique_ptr<SurfaceDialogs> dialogs_;
    TKLabelPanel* panel_ = nullptr;
    QActionGroup* tools_ = nullptr;
    QComboBox* zoom_ = nullptr;
    bool modified_ = false;
};

}  // namespace layout

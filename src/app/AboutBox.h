#pragma once
// AboutBox: the box "About Quillpost" of the Help menu's "&About...": the
// program's name and icon, the build it is (word size and system, as this
// copy was compiled), its version line and an OK button.
// Requires: a QApplication exists.
#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

private:
    // The constructor's steps, in order.
    void createControls();
    void layOutControls();

    QLabel* IconLabel;
    QLabel* ProductLabel;
    QLabel* PlatformLabel;
    QLabel* VersionLabel;
    QPushButton* OKButton;
};

// "64-bit version for Linux": the word size and the system this copy was
// built for.
QString aboutPlatformLine();
// "Version 2.2m".
QString aboutVersionLine();

// Shows the about box modally over parent.
void showAboutBox(QWidget* parent);

}  // namespace app

#pragma once
// TQPDialer: the window "Dial Phone Number". The caller puts a number into
// it (the card's PHONE or PHONE2); the user adds a prefix (an outside-line
// digit), picks the modem's port — COM 1 to COM 4, or another serial device
// the system reports, kept by its path — the method (tone, pulse, or the
// desktop's telephone application) and the modem initialization string,
// and presses Dial. The choices are loaded from the settings file when the
// window is first shown and saved at every Dial (DialerSettings.h).
//
// Dial hands prefix + number (no separator) to TDialer, or to the
// telephone application. The window stays open; Cancel closes it. While a
// dial runs — it waits on the modem, serving events — Dial and Cancel are
// disabled, Help and "What's this?" are hidden, and the window cannot be
// closed.
// Requires: a QApplication exists.
#include <QDialog>

class QButtonGroup;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QToolButton;

namespace dialer {

struct DialerChoices;

class TQPDialer : public QDialog {
    Q_OBJECT

public:
    explicit TQPDialer(QWidget* parent = nullptr);

    // The number to dial, filled by the caller.
    void setNumber(const QString& number);
    // Fills the window from the settings file (done when first shown).
    void LoadPreferences();
    // Writes the window's choices; false when the settings file could not be written.
    bool SavePreferences();

    bool isDialing() const { return dialing_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's steps (FormCreate), in order.
    void createControls();
    void createPortGroup();
    void createMethodGroup();
    void layOutControls();
    void connectControls();

    void FormActivate();
    void DialButtonClick();
    void HelpbuttonClick();
    void setDialing(bool dialing);
    void updateMethodControls();
    DialerChoices choices() const;
    // Offers `path` in the device list (once) and returns its index.
    int offerDevice(const QString& path);

    bool firstActivation_ = true;
    bool dialing_ = false;

    QLabel* PrefixLabel;
    QLineEdit* prefix;
    QLabel* NumberLabel;
    QLineEdit* Number;
    QGroupBox* Port;
    QButtonGroup* portButtons_;
    QRadioButton* PortOther;
    QComboBox* PortDevice;
    QGroupBox* ToneOrPulse;
    QButtonGroup* methodButtons_;
    QLabel* SetupLabel;
    QLineEdit* SetupString;
    QPushButton* Dialbutton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
};

}  // namespace dialer

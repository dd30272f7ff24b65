#pragma once
// OvertypeFilter: typing overwrites in the address card, as on a typewriter
// form. Installed on line edits and plain-text edits, it selects the
// character at the caret before a typed character arrives, so the character
// replaces it. The Insert key toggles between overtype (the start) and
// insert for every control it watches.
//
// Only keys that type text do this — no Ctrl, Alt or Meta chord — and never
// across a line break or past the end of the text, so that typing at the end
// of a memo line never joins two lines and a cut or paste never takes a
// character the user did not select.
#include <QObject>

namespace app {

class OvertypeFilter : public QObject {
    Q_OBJECT
public:
    explicit OvertypeFilter(QObject* parent = nullptr);

    void watch(QObject* control);
    bool insertMode() const { return insertMode_; }
    void setInsertMode(bool on) { insertMode_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insertMode_ = false;
};

}  // namespace app

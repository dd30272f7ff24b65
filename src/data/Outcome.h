#pragma once
// Outcome: what a routine of the data layer hands back to the window that
// called it: whether it succeeded and, when it failed, the words the user is
// to be told (empty when the caller tells the failure in words of its own).
// The data layer shows nothing itself: it links no widgets. Windows tell the
// user with app::tellOutcome.
#include <QString>

#include <utility>

namespace data {

class Outcome {
public:
    static Outcome success() { return Outcome(true, QString()); }
    static Outcome failure(QString text = QString()) { return Outcome(false, std::move(text)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const QString& text() const { return text_; }

private:
    Outcome(bool ok, QString text) : ok_(ok), text_(std::move(text)) {}
    bool ok_;
    QString text_;
};

}  // namespace data

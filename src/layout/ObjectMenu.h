#pragma once
// ObjectMenu: a layout object's popup menu as a model — items with their
// captions, check marks, submenus and actions, in order. Each object builds
// its menu once when it is set up; the design surface shows it as a QMenu
// and runs the chosen item's action; tests find items by their captions.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace layout {

struct MenuItem {
    enum class Kind { Action, Check, Separator, Submenu };
    Kind kind = Kind::Action;
    QString caption;  // "-" for a separator
    bool checked = false;
    std::function<void()> action;
    std::vector<MenuItem> items;  // of a submenu
    bool enabled = true;

    // Appends an item and gives it back (submenus are built through it).
    MenuItem& add(const QString& text, std::function<void()> run = {});
    MenuItem& addCheck(const QString& text, std::function<void()> run);
    MenuItem& addSubmenu(const QString& text);
    void addSeparator();
};

class ObjectMenu {
public:
    MenuItem& root() { return root_; }
    const MenuItem& root() const { return root_; }
    bool isEmpty() const { return root_.items.empty(); }
    void clear() { root_.items.clear(); }

    // The item reached by captions separated by '/', e.g. "Alignment/Center";
    // null when there is none.
    MenuItem* find(QStringView path);
    // The captions of the top level, "-" for separators.
    QStringList captions() const;
    // Runs the item's action, which may delete the object that owns this
    // menu (run actions only through here) and may throw (a clipboard file
    // that cannot be written): the caller at Qt's edge catches. False when
    // there is no such item or it has no action.
    bool trigger(QStringView path);

private:
    MenuItem root_{MenuItem::Kind::Submenu, QString(), false, {}, {}, true};
};

}  // namespace layout

/*
 * Builds menu items by appending them to a parent's item list, then finds and runs them by caption
 * path. find walks the tree one '/'-separated segment at a time. trigger runs an item's action
 * only when the item exists, is enabled and has an action.
 */
#include "layout/ObjectMenu.h"

namespace layout {

MenuItem& MenuItem::add(const QString& text, std::function<void()> run)
{
    items.push_back(MenuItem{Kind::Action, text, false, std::move(run), {}, true});
    return items.back();
}

MenuItem& MenuItem::addCheck(const QString& text, std::function<void()> run)
{
    items.push_back(MenuItem{Kind::Check, text, false, std::move(run), {}, true});
    return items.back();
}

MenuItem& MenuItem::addSubmenu(const QString& text)
{
    items.push_back(MenuItem{Kind::Submenu, text, false, {}, {}, true});
    return items.back();
}

void MenuItem::addSeparator()
{
    items.push_back(MenuItem{Kind::Separator, QStringLiteral("-"), false, {}, {}, true});
}

MenuItem* ObjectMenu::find(QStringView path)
{
    MenuItem* current = &root_;
    // Each segment must equal a non-separator caption at its level. When captions repeat, the
    // first one wins, and disabled items are still found.
    for (QStringView caption : path.split(QLatin1Char('/'))) {
        MenuItem* next = nullptr;
        for (MenuItem& item : current->items) {
            if (item.kind != MenuItem::Kind::Separator && item.caption == caption) {
                next = &item;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

QStringList ObjectMenu::captions() const
{
    QStringList list;
    for (const MenuItem& item : root_.items)
        list.append(item.caption);
    return list;
}

bool ObjectMenu::trigger(QStringView path)
{
    const MenuItem* item = find(path);
    // Check items also run through their action; a submenu has no action, so triggering it returns
    // false.
    if (!item || !item->action || !item->enabled)
        return false;
    // A copy: the action may destroy this menu with its object.
    const std::function<void()> action = item->action;
    action();
    return true;
}

}  // namespace layout

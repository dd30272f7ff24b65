/*
 * Starts the application: it sets the application name, icon and desktop file name, and lets only
 * one instance go on. It then makes sure the system data exists, builds the main window under a
 * busy cursor, shows it and runs the event loop.
 */
#include <QApplication>

#include <memory>

#include "app/AppIcon.h"
#include "app/Qpmain.h"
#include "data/SystemTables.h"
#include "platform/system/SingleInstanceGuard.h"
#include "platform/ui/BringToFront.h"
#include "platform/ui/BusyCursor.h"

// A second start brings the running main window to the front and ends.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillpost"));
    QApplication::setWindowIcon(app::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("quillpost"));
    platform::SingleInstanceGuard guard;
    // Another instance holds the claim, so this one exits with status 0.
    if (!guard.claim())
        return 0;
    data::ensureSysdata();
    std::unique_ptr<app::TAddressMain> window;
    {
        // The busy cursor lasts only while the main window is being built.
        platform::BusyCursor busy;
        window = std::make_unique<app::TAddressMain>();
    }
    QObject::connect(&guard, &platform::SingleInstanceGuard::activationRequested, window.get(),
                     [&window] { platform::bringToFront(window.get()); });
    window->show();
    return QApplication::exec();
}

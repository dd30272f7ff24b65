// screenshot: the address card over a small generated address file, saved
// as a PNG for the README. Runs in a fresh temporary program folder.
//
//     screenshot OUT.png
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "app/Qpmain.h"
#include "data/AddressFile.h"
#include "data/RecentFiles.h"
#include "platform/db/DataTable.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

namespace {

// Sets up a throwaway program home in a temporary folder and writes a three-record address file
// there. It registers that file as the only recent file and sets Misc/GettingStarted to true in
// the settings file. It then shows the main window, waits for its startedUp signal, and saves a
// grab of the window as a PNG. The exit code is 2 for bad usage, 1 for any failure and 0 on
// success.
struct Person {
    const char* last;
    const char* first;
    const char* org;
    const char* street;
    const char* city;
    const char* state;
    const char* zip;
    const char* phone;
    const char* email;
};

const Person kPeople[] = {
    {"Abbott", "Ruth", "Harbor Street Books", "12 Harbor Street", "Salem", "MA", "01970", "978-555-0142",
     "ruth@harborbooks.example"},
    {"Delgado", "Marco", "", "48 Elm Avenue", "Quincy", "MA", "02169", "617-555-0199", "marco.d@example.org"},
    {"Okafor", "Grace", "Riverside Clinic", "300 River Road", "Lowell", "MA", "01852", "978-555-0110", ""},
};

// Expects home to end with a slash, since paths are joined by plain concatenation; returns an
// empty string if the file can't be created.
QString makeAddressFile(const QString& home)
{
    QDir().mkpath(home + QStringLiteral("DATA"));
    const QString path = home + QStringLiteral("DATA/ADD0001.DBF");
    if (!data::CreateAddressFile(path, data::NewFieldLengths()))
        return {};
    platform::DataTable table;
    data::configureAddressFields(table);
    table.open(path);
    // Each person becomes one appended record, committed by post() once all fields are set.
    for (const Person& person : kPeople) {
        table.append();
        auto set = [&](const char* field, const char* value) {
            table.fieldByName(QLatin1String(field))->setAsString(QString::fromUtf8(value));
        };
        set("LNAME", person.last), set("FNAME", person.first), set("ORG", person.org);
        set("STREET", person.street), set("CITY", person.city), set("STATE", person.state);
        set("ZIP", person.zip), set("PHONE", person.phone), set("EMAIL", person.email);
        set("COUNTRY", "");
        table.post();
    }
    table.close();
    return path;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: screenshot OUT.png\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir home;
    // Set before any settings or recent-file call so they use the temporary folder, which is
    // deleted when home goes out of scope.
    qputenv("QUILLPOST_HOME", home.path().toUtf8());
    const QString folder = home.path() + QLatin1Char('/');
    const QString path = makeAddressFile(folder);
    if (path.isEmpty())
        return 1;
    data::PutMRUList({path});
    platform::IniFile(platform::SettingsFile()).writeBool(QStringLiteral("Misc"), QStringLiteral("GettingStarted"), true);

    app::TAddressMain window;
    window.resize(760, 560);
    QSignalSpy started(&window, &app::TAddressMain::startedUp);
    window.show();
    // Gives up with exit code 1 if startedUp doesn't arrive within ten seconds.
    if (!started.wait(10000))
        return 1;
    window.resize(760, 560);
    // After a 300 ms pause the window is grabbed, and the event loop ends with 0 only if saving
    // the image worked.
    QTimer::singleShot(300, &app, [&] { QApplication::exit(window.grab().save(out) ? 0 : 1); });
    return QApplication::exec();
}

#pragma once
// TempDesktop: an empty freedesktop.org desktop for one test. It points the
// XDG data and config folders at a new temporary folder (no applications,
// no MIME lists) for as long as it lives and puts the previous values back
// afterwards. addApplication() installs a desktop file, addMimeApps() a
// MIME-application list.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <optional>

class TempDesktop {
public:
    TempDesktop()
    {
        for (size_t i = 0; i < kVariables.size(); ++i) {
            if (qEnvironmentVariableIsSet(kVariables[i]))
                saved_[i] = qgetenv(kVariables[i]);
        }
        qputenv("XDG_DATA_HOME", (dir_.path() + QStringLiteral("/data-home")).toUtf8());
        qputenv("XDG_DATA_DIRS", (dir_.path() + QStringLiteral("/data-system")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config-home")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (dir_.path() + QStringLiteral("/config-system")).toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "Test");
    }
    ~TempDesktop()
    {
        for (size_t i = 0; i < kVariables.size(); ++i) {
            if (saved_[i])
                qputenv(kVariables[i], *saved_[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }
    TempDesktop(const TempDesktop&) = delete;
    TempDesktop& operator=(const TempDesktop&) = delete;

    // Writes a desktop file under "applications/" of the user's data folder
    // (`system`: of the system's), `name` may hold a subfolder.
    void addApplication(const QString& name, const QByteArray& entry, bool system = false)
    {
        write((system ? QStringLiteral("/data-system") : QStringLiteral("/data-home")) + QStringLiteral("/applications/")
                  + name,
              entry);
    }
    // Writes a MIME-application list into the user's config folder.
    void addMimeApps(const QString& name, const QByteArray& content)
    {
        write(QStringLiteral("/config-home/") + name, content);
    }

private:
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = dir_.path() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    static constexpr std::array<const char*, 5> kVariables = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                                              "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"};
    QTemporaryDir dir_;
    std::array<std::optional<QByteArray>, 5> saved_;
};

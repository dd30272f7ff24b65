#pragma once
// For the fuzz targets that draw: one QGuiApplication on the offscreen
// platform, made before the first input.
#include <QGuiApplication>

namespace fuzz {

inline void startGui()
{
    static int argc = 1;
    static char name[] = "qp-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

}  // namespace fuzz

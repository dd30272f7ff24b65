// Whether the desktop has an application for "tel:" links, read from a
// desktop made up for each case.
#include "platform/system/DesktopApplications.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/TempDesktop.h"

namespace {

// A full application entry whose MimeType lists tel second, after sip, so the lookup must search
// the whole semicolon-separated list.
const QByteArray kPhone = "[Desktop Entry]\nType=Application\nName=Phone\nExec=phone %u\n"
                          "MimeType=x-scheme-handler/sip;x-scheme-handler/tel;\n";
// An application whose only type is text/plain. It is a non-match by itself, but it counts once a
// mimeapps list names it for tel.
const QByteArray kEditor = "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\nMimeType=text/plain;\n";

TEST(DesktopApplicationsTest, AnApplicationForTelLinks)
{
    // In each case, name labels failures through SCOPED_TRACE and set fills a fresh desktop before
    // hasSchemeHandler is asked about tel.
    const struct {
        const char* name;
        std::function<void(TempDesktop&)> set;
        bool expected;
    } cases[] = {
        {"nothing installed", [](TempDesktop&) {}, false},
        {"an application for other types", [](TempDesktop& d) { d.addApplication("editor.desktop", kEditor); }, false},
        {"an application that lists tel", [](TempDesktop& d) { d.addApplication("phone.desktop", kPhone); }, true},
        {"one in a subfolder of the system's", [](TempDesktop& d) { d.addApplication("kde/phone.desktop", kPhone, true); },
         true},
        {"the type in capitals",
         [](TempDesktop& d) { d.addApplication("phone.desktop", "[Desktop Entry]\nMimeType=X-Scheme-Handler/TEL\n"); },
         true},
        {"the key outside the desktop entry",
         [](TempDesktop& d) {
             // Only the [Desktop Entry] group counts, so a MimeType under an action group gives
             // false.
             d.addApplication("phone.desktop", "[Desktop Action call]\nMimeType=x-scheme-handler/tel;\n");
         },
         false},
        {"a hidden application",
         [](TempDesktop& d) { d.addApplication("phone.desktop", kPhone + "Hidden=true\n"); }, false},
        {"hidden by the user over the system's",
         [](TempDesktop& d) {
             // The true argument places this copy in the system's folders, and the user's file of
             // the same name below hides it.
             d.addApplication("phone.desktop", kPhone, true);
             d.addApplication("phone.desktop", "[Desktop Entry]\nHidden=true\n");
         },
         false},
        {"a default naming an installed application",
         [](TempDesktop& d) {
             d.addApplication("editor.desktop", kEditor);
             d.addMimeApps("mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=editor.desktop\n");
         },
         true},
        {"an association of the current desktop",
         [](TempDesktop& d) {
             d.addApplication("editor.desktop", kEditor);
             // Here the list belongs to the current desktop: gone.desktop is not installed, but
             // editor.desktop is, so the association still holds.
             d.addMimeApps("test-mimeapps.list", "[Added Associations]\nx-scheme-handler/tel=gone.desktop;editor.desktop;\n");
         },
         true},
        {"a default naming nothing installed",
         [](TempDesktop& d) {
             d.addMimeApps("mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=gone.desktop\n");
         },
         false},
        {"a desktop file too large to be one",
         [](TempDesktop& d) { d.addApplication("phone.desktop", kPhone + QByteArray(2 << 20, '#')); }, false},
    };
    // A new TempDesktop for each case, so no files from an earlier case change the answer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDesktop desktop;
        c.set(desktop);
        EXPECT_EQ(platform::hasSchemeHandler(QStringLiteral("tel")), c.expected);
    }
}

}  // namespace

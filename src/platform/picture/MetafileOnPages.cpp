/*
 * Installs, once, a page-stream renderer that parses a metafile's bytes and plays them into the
 * given box.
 */
#include "platform/picture/MetafileOnPages.h"

#include "platform/picture/Metafile.h"
#include "platform/print/PagePainter.h"

namespace platform {

void installMetafilePlayer()
{
    // A function-local static runs its initialiser only once, even across threads, so repeated
    // calls do nothing more.
    static const bool installed = [] {
        PagePainter::setMetafileRenderer([](QPainter& painter, const QRectF& box, const QByteArray& bytes) {
            try {
                Metafile::parse(bytes).play(painter, box);
                return true;
            } catch (const PictureError&) {
                return false;  // the canvas marks the picture's place instead
            }
        });
        return true;
    }();
    (void)installed;
}

}  // namespace platform

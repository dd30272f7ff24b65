// glabels_job_files DIR: the files of the label job that compare.sh runs
// against glabels-3-batch, made in DIR:
//
//   ADDR.DBF (+ .CDX)  an empty address file, for `qpbatch import`
//   ADDRESS.L          the address block alone (name / company / street /
//                      city, state and ZIP; empty lines dropped)
//   POSTNET.L          the same block with the POSTNET bars of ZIP+4 and
//                      the street number's delivery point
//
// The objects sit where the .glabels templates put theirs on the 2-5/8" x
// 1" label (96 units an inch).
#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpnbar.h"
#include "layout/LayoutSurface.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

void saveLayout(const QString& path, bool postnet)
{
    layout::LayoutSurface design;
    auto block = std::make_unique<layout::TKDMultiLineAddressLabel>();
    block->setName(QStringLiteral("Address"));
    block->setBounds(12, 10, 230, postnet ? 64 : 77);
    design.add(std::move(block));
    if (postnet) {
        auto bars = std::make_unique<layout::TKPostNetBarCode>();
        bars->setName(QStringLiteral("Postnet"));
        bars->setZipCodeField(QStringLiteral("ZIP"));
        bars->setAddressField(QStringLiteral("STREET"));
        bars->setBounds(12, 75, 192, 12);
        design.add(std::move(bars));
    }
    design.SaveObjectsToFile(path);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: glabels_job_files DIR\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    try {
        const data::Outcome created =
            data::CreateAddressFile(dir.filePath(QStringLiteral("ADDR.DBF")), data::NewFieldLengths());
        if (!created) {
            std::fprintf(stderr, "glabels_job_files: %s\n", qPrintable(created.text()));
            return 1;
        }
        saveLayout(dir.filePath(QStringLiteral("ADDRESS.L")), false);
        saveLayout(dir.filePath(QStringLiteral("POSTNET.L")), true);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glabels_job_files: %s\n", error.what());
        return 1;
    }
    return 0;
}

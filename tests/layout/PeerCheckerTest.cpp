// Everything our writer produces passes the independent checker tpf0dump
// (Free Pascal's own stream classes) strictly, and the checker's text form of
// it is ours, as `qplayout dump` prints it.
#include "LayoutTestSupport.h"
#include "LayoutSamples.h"

#include "layout/LayoutDocument.h"
#include "layout/StreamText.h"

#include <QTemporaryDir>

using namespace layout;
using namespace layouttest;

namespace {

class PeerChecker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // tpf0dump() is empty when the checker was not built, so the test is skipped rather than
        // failed. GTEST_SKIP in SetUp also keeps the test body from running.
        const std::optional<QString> checker = tpf0dump();
        if (!checker)
            GTEST_SKIP() << "tpf0dump was not built: fpc is missing (scripts/install-deps installs fp-compiler)";
        checker_ = *checker;
        // gtest makes a new fixture for each test, so each test writes its files into a temporary
        // directory of its own.
        ASSERT_TRUE(dir_.isValid());
    }

    // Writes `bytes` as `name`, checks it with tpf0dump and compares the
    // three text forms: the checker's, ours and qplayout's.
    void expectAccepted(const QString& name, const QByteArray& bytes)
    {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir_.filePath(name);
        writeBytes(path, bytes);
        // The checker's exit code 0 means it accepted the file, and its standard output is the
        // reference text that both of our forms must match exactly.
        const ProcessResult peer = run(checker_, {path});
        EXPECT_EQ(peer.exitCode, 0) << peer.err.toStdString();
        // Our text comes from the same bytes in memory, not from reading the file back. The kind
        // passed is whatever layoutFileKind gives for the file's name.
        const StreamTextResult ours = streamText(bytes, path, layoutFileKind(path));
        EXPECT_FALSE(ours.error.has_value());
        EXPECT_EQ(ours.text, peer.out);
        // The command-line dump reads the written file, so all three texts must agree on the same
        // bytes.
        const ProcessResult tool = run(qplayout(), {QStringLiteral("dump"), path});
        EXPECT_EQ(tool.exitCode, 0);
        EXPECT_EQ(tool.out, peer.out);
    }

    QString checker_;
    QTemporaryDir dir_;
};

TEST_F(PeerChecker, AcceptsEveryClassAsWeWriteIt)
{
    // The unique_ptrs in objects own every object, and list only borrows raw pointers to them, so
    // objects must outlive both writes.
    const auto objects = objectsOfEveryClass();
    std::vector<const TKGraphicControl*> list;
    for (const auto& object : objects)
        list.push_back(object.get());
    expectAccepted(QStringLiteral("every.L"), layoutBytes(list));
    // A second file holds only the first and last objects, so list must not be empty for front()
    // and back().
    expectAccepted(QStringLiteral("Clipbrd.tmp"), layoutBytes({list.front(), list.back()}));
}

TEST_F(PeerChecker, AcceptsTheReferenceFilesAsWeWriteThemAgain)
{
    // Each fixture is parsed and written again, and the checker judges our rewrite, not the
    // fixture's original bytes.
    for (const char* name : {"example.L", "fresh.L", "pictures.L", "empty.L", "empty.R"}) {
        const QString file = QString::fromLatin1(name);
        const std::unique_ptr<LayoutDocument> document =
            LayoutDocument::fromBytes(readBytes(fixture(file)), layoutFileKind(file));
        expectAccepted(file, document->bytes());
    }
}

TEST_F(PeerChecker, AcceptsAReportWithObjectsInEachBand)
{
    const auto objects = objectsOfEveryClass();
    StreamWriter writer;
    // Objects are dealt round-robin into three object lists. With 7 objects, band 0 gets 0, 3 and
    // 6, band 1 gets 1 and 4, and band 2 gets 2 and 5.
    for (std::size_t band = 0; band < 3; ++band) {
        std::vector<const TKGraphicControl*> list;
        for (std::size_t i = band; i < objects.size(); i += 3)
            list.push_back(objects[i].get());
        TKLabelObjectFiler::writeObjectList(writer, list);
    }
    // The report's settings as the reference report holds them.
    const std::unique_ptr<LayoutDocument> reference =
        LayoutDocument::fromBytes(readBytes(fixture(QStringLiteral("empty.R"))), LayoutFileKind::Report);
    // The settings list comes after the three object lists, framed by its own list begin and end.
    writer.writeListBegin();
    for (const StreamValue& value : reference->reportValues())
        writer.writeValue(value);
    writer.writeListEnd();
    expectAccepted(QStringLiteral("bands.R"), writer.bytes());
}

// The checker's words for what it refuses, and ours, on the same damage.
TEST_F(PeerChecker, AndWeRefuseWhatItRefuses)
{
    // Four damaged copies of example.L: cut to 100 bytes, signature text altered, one extra byte
    // appended, and the first byte dropped.
    const QByteArray example = readBytes(fixture(QStringLiteral("example.L")));
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        {"truncated.L", example.left(100)},
        {"signature.L", QByteArray(example).replace("TPF0", "TPF1")},
        {"trailing.L", example + QByteArray("\x01", 1)},
        {"nolist.L", example.mid(1)},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        const QString path = dir_.filePath(QString::fromLatin1(d.name));
        writeBytes(path, d.bytes);
        // Only the checker's exit code is compared here. Our tool must also exit with 1 and name a
        // MALFORMED offset on standard error.
        EXPECT_EQ(run(checker_, {path}).exitCode, 1);
        const ProcessResult tool = run(qplayout(), {QStringLiteral("dump"), path});
        EXPECT_EQ(tool.exitCode, 1);
        EXPECT_TRUE(tool.err.contains(QStringLiteral("MALFORMED at offset"))) << tool.err.toStdString();
    }
}

}  // namespace

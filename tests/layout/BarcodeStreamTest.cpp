// The barcode objects in the layout stream: each class's records as stored
// and read back, what the independent checker tpf0dump says of them (the
// Intelligent Mail class is ours and unknown to it), and stored values that
// make no sense refused with the format's words.
#include "LayoutTestSupport.h"

#include "layout/Kfimbar.h"
#include "layout/Kimbbar.h"
#include "layout/Kpnbar.h"
#include "layout/StreamText.h"

#include <QTemporaryDir>

using namespace layout;
using namespace layouttest;

namespace {

// The helpers build objects outside any surface and hand ownership to the caller.
std::unique_ptr<TKGraphicControl> postnet(const QString& zip, const QString& street, TPostNetBarCodeType type)
{
    auto object = std::make_unique<TKPostNetBarCode>();
    object->setZipCodeField(zip);
    object->setAddressField(street);
    object->setBarCodeType(type);
    return object;
}

std::unique_ptr<TKGraphicControl> fim(TFIMBarCodeType type)
{
    auto object = std::make_unique<TKFIMBarCode>();
    object->setFIMType(type);
    return object;
}

std::unique_ptr<TKGraphicControl> imb(const ImbSettings& settings)
{
    auto object = std::make_unique<TKIMbBarCode>();
    object->setSettings(settings);
    return object;
}

// Named, placed and written; the text form of what was written.
struct Written {
    QByteArray bytes;
    QString text;
};

Written write(const std::vector<std::unique_ptr<TKGraphicControl>>& objects)
{
    std::vector<const TKGraphicControl*> list;
    int n = 0;
    for (const auto& object : objects) {
        // Objects are named Special1, Special2, … and placed 20 pixels apart vertically, each
        // keeping its own size.
        object->setName(QStringLiteral("Special%1").arg(++n));
        object->setBounds(10, 20 * n, object->width(), object->height());
        list.push_back(object.get());
    }
    const QByteArray bytes = layoutBytes(list);
    // The text is the readable form of the written bytes, as tpf0dump prints it.
    return {bytes, streamText(bytes, QStringLiteral("b.L"), LayoutFileKind::Layout).text};
}

std::vector<std::unique_ptr<TKGraphicControl>> barcodesOfEveryKind()
{
    std::vector<std::unique_ptr<TKGraphicControl>> objects;
    // The second POSTNET has empty field names, so it shows which properties are skipped.
    objects.push_back(postnet(QStringLiteral("ZIP"), QStringLiteral("STREET"), TPostNetBarCodeType::pnbc5Digit));
    objects.push_back(postnet(QString(), QString(), TPostNetBarCodeType::pnbc9Digit));
    objects.push_back(fim(TFIMBarCodeType::fimTypeB));
    objects.push_back(fim(TFIMBarCodeType::fimTypeC));
    return objects;
}

TEST(BarcodeStream, RecordsAsStoredAndReadBack)
{
    const Written written = write(barcodesOfEveryKind());
    // Field names are written unless empty; the type always.
    EXPECT_TRUE(written.text.contains(QStringLiteral("  ZipCodeField = 'ZIP'\n  AddressField = 'STREET'\n"
                                                      "  BarCodeType = pnbc5Digit\nend")));
    // Nothing stands between Unselectable and BarCodeType because both field names are empty.
    EXPECT_TRUE(written.text.contains(QStringLiteral("  Unselectable = False\n  BarCodeType = pnbc9Digit\nend")));
    EXPECT_TRUE(written.text.contains(QStringLiteral("  FIMType = fimTypeB\nend")));

    const auto surface = surfaceFrom(written.bytes);
    ASSERT_EQ(surface->count(), 4);
    const auto* first = dynamic_cast<const TKPostNetBarCode*>(surface->object(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->zipCodeField(), QStringLiteral("ZIP"));
    EXPECT_EQ(first->addressField(), QStringLiteral("STREET"));
    EXPECT_EQ(first->barCodeType(), TPostNetBarCodeType::pnbc5Digit);
    EXPECT_EQ(dynamic_cast<const TKFIMBarCode*>(surface->object(3))->fimType(), TFIMBarCodeType::fimTypeC);
    // Writing the read surface again gives the same bytes.
    EXPECT_EQ(surfaceBytes(*surface), written.bytes);
}

TEST(BarcodeStream, IntelligentMailRecords)
{
    std::vector<std::unique_ptr<TKGraphicControl>> objects;
    const ImbSettings settings{QStringLiteral("ZIP"), QStringLiteral("STREET"), {"01", "234", "567094", "000000042"}};
    objects.push_back(imb(settings));
    // A default IMb object stands beside the configured one in the same stream.
    objects.push_back(std::make_unique<TKIMbBarCode>());
    const Written written = write(objects);
    EXPECT_TRUE(written.text.contains(QStringLiteral(
        "  ZipCodeField = 'ZIP'\n  AddressField = 'STREET'\n  BarcodeIdentifier = '01'\n"
        "  ServiceTypeIdentifier = '234'\n  MailerIdentifier = '567094'\n  SerialNumber = '000000042'\nend")))
        << written.text.toStdString();
    const auto surface = surfaceFrom(written.bytes);
    ASSERT_EQ(surface->count(), 2);
    const auto* read = dynamic_cast<const TKIMbBarCode*>(surface->object(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->settings(), settings);
    // The serial number read is the first piece's.
    EXPECT_EQ(read->trackingCode(), QByteArray("01234567094000000042"));
    EXPECT_EQ(surfaceBytes(*surface), written.bytes);
}

TEST(BarcodeStream, ValuesThatMakeNoSenseAreRefused)
{
    std::vector<std::unique_ptr<TKGraphicControl>> objects;
    objects.push_back(imb({QStringLiteral("ZIP"), QString(), {"01", "234", "567094", "000000042"}}));
    objects.push_back(postnet(QStringLiteral("ZIP"), QString(), TPostNetBarCodeType::pnbc9Digit));
    objects.push_back(fim(TFIMBarCodeType::fimTypeB));
    const QByteArray good = write(objects).bytes;
    const struct {
        QByteArray from, to;
        const char* detail;
    } cases[] = {
        {QByteArray("\x06\x06" "567094"), QByteArray("\x06\x06" "56709x"), "MailerIdentifier"},
        {QByteArray("\x06\x09" "000000042"), QByteArray("\x06\x0A" "0000000042"), "SerialNumber"},
        {QByteArray("pnbc9Digit"), QByteArray("pnbc7Digit"), "BarCodeType"},
        {QByteArray("fimTypeB"), QByteArray("fimTypeD"), "FIMType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        QByteArray bytes = good;
        // Asserted so that a change in the written bytes cannot let a case pass without anything
        // being replaced.
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(c.from, c.to);
        try {
            surfaceFrom(bytes);
            // Reaching this line means the bad bytes were accepted.
            ADD_FAILURE() << "read";
        } catch (const StreamError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid property value"));
            EXPECT_TRUE(error.detail().contains(QLatin1String(c.detail))) << error.detail().toStdString();
        }
    }
}

class BarcodePeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<QString> checker = tpf0dump();
        if (!checker)
            GTEST_SKIP() << "tpf0dump was not built: fpc is missing (scripts/install-deps installs fp-compiler)";
        checker_ = *checker;
        ASSERT_TRUE(dir_.isValid());
    }
    // Writes the bytes under the given name in the temporary directory and returns the path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    QString checker_;
    QTemporaryDir dir_;
};

// POSTNET and FIM are classes the envelope surface reads; the label surface
// reads POSTNET only.
TEST_F(BarcodePeer, AcceptsPostnetAndFimAsWeWriteThem)
{
    const Written written = write(barcodesOfEveryKind());
    const QString path = file(QStringLiteral("barcodes.E"), written.bytes);
    // The envelope surface must read all four objects and print exactly our own text form.
    const ProcessResult peer = run(checker_, {QStringLiteral("--surface"), QStringLiteral("envelope"), path});
    EXPECT_EQ(peer.exitCode, 0) << peer.err.toStdString();
    EXPECT_EQ(peer.out, streamText(written.bytes, path, LayoutFileKind::Layout).text);
    const ProcessResult label = run(checker_, {QStringLiteral("--surface"), QStringLiteral("label"), path});
    // The label surface must reject the same file because of the FIM.
    EXPECT_EQ(label.exitCode, 1);
    EXPECT_TRUE(label.err.contains(QStringLiteral("TKFIMBarCode is not registered by the label surface")))
        << label.err.toStdString();
}

TEST_F(BarcodePeer, KnowsNothingOfTheIntelligentMailClass)
{
    std::vector<std::unique_ptr<TKGraphicControl>> objects;
    objects.push_back(imb({QStringLiteral("ZIP"), QStringLiteral("STREET"), {"01", "234", "567094", "987654321"}}));
    const Written written = write(objects);
    const QString path = file(QStringLiteral("imb.L"), written.bytes);
    // Without --lenient the checker refuses any class outside its own list.
    const ProcessResult strict = run(checker_, {path});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_TRUE(strict.err.contains(QStringLiteral("\"TKIMbBarCode\" is none of the 15 layout object classes")))
        << strict.err.toStdString();
    // Its records are well-formed all the same.
    const ProcessResult lenient = run(checker_, {QStringLiteral("--lenient"), path});
    EXPECT_EQ(lenient.exitCode, 0) << lenient.err.toStdString();
    // The lenient dump must match our own text form.
    EXPECT_EQ(lenient.out, streamText(written.bytes, path, LayoutFileKind::Layout).text);
}

}  // namespace

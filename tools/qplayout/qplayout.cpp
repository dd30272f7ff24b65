// qplayout: looks into layout files and works on them, on the layout layers
// alone (no window).
//
//   qplayout dump FILE        the objects in text form (Object Pascal's text
//                             form of a component stream, with the offsets)
//   qplayout check FILE       well-formed, every class known, every value
//                             in range and kept: exit 0, or 1 with the
//                             offset and the reason
//   qplayout rewrite IN OUT   loads the layout onto an invisible surface and
//                             saves it
//   qplayout render FILE [--dbf ADDRESS.DBF --record N]
//                        (--png OUT --zoom PERCENT | --pdf OUT)
//                             the screen paint at a zoom, or the print path
//                             onto a page (a report's bands one below the
//                             other), with the values of record N
//   qplayout barcode postnet ZIP [STREET] [--form 5|9|11]
//   qplayout barcode fim A|B|C
//   qplayout barcode imb TRACKING [ROUTING]
//                             a code's bars as one line: POSTNET '|' full
//                             and '.' half (frame bars and check digit
//                             included, the delivery point from STREET);
//                             FIM '|' bar and '.' none for its 17 places;
//                             Intelligent Mail A, D, F, T for its 65 bars
//   qplayout edit FILE [--dbf ADDRESS.DBF]
//                             opens a label or envelope layout on the design
//                             surface with its tools, to edit it by hand and
//                             save it back (the first record's values shown)
//
// Exit status: 0 done, 1 the file is damaged or the work failed, 2 usage.
#include "layout/LayoutDocument.h"
#include "layout/LayoutEditWindow.h"
#include "layout/PostalBarcodes.h"
#include "layout/StreamText.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/db/DataTable.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintJob.h"
#include "platform/print/StreamPrinter.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/UserInterface.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <optional>

using namespace layout;

namespace {

// One stream on stdout, made on first use and shared by every command. It buffers, so callers
// flush it before anything goes to stderr.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: qplayout dump FILE\n"
             "       qplayout check FILE\n"
             "       qplayout rewrite IN OUT\n"
             "       qplayout render FILE [--dbf ADDRESS.DBF --record N] (--png OUT --zoom PERCENT | --pdf OUT)\n"
             "       qplayout barcode postnet ZIP [STREET] [--form 5|9|11]\n"
             "       qplayout barcode fim A|B|C\n"
             "       qplayout barcode imb TRACKING [ROUTING]\n"
             "       qplayout edit FILE [--dbf ADDRESS.DBF]\n";
    err().flush();
    return 2;
}

// Formats an offset as hex with at least four uppercase digits, followed by the decimal value. For
// example, 300 becomes "offset 0x012C (300)".
QString where(qint64 offset)
{
    return QStringLiteral("offset 0x%1 (%2)")
        .arg(QStringLiteral("%1").arg(offset, 4, 16, QLatin1Char('0')).toUpper())
        .arg(offset);
}

// The error's message, followed by its detail in parentheses when there is one.
QString describe(const StreamError& error)
{
    QString text = error.message();
    if (!error.detail().isEmpty())
        text += QStringLiteral(" (") + error.detail() + QLatin1Char(')');
    return text;
}

int dump(const QString& path)
{
    // The text is written before the error is tested, so a malformed file still shows the text
    // produced up to the fault; the error line then goes to stderr with exit 1.
    const QByteArray bytes = TKLabelObjectFiler::readLayoutFile(path);
    const StreamTextResult result = streamText(bytes, path, layoutFileKind(path));
    out() << result.text;
    out().flush();
    if (result.error) {
        err() << "qplayout: " << path << ": MALFORMED at " << where(result.error->offset()) << ": "
              << describe(*result.error) << '\n';
        return 1;
    }
    return 0;
}

// Which record and property of the file hold `offset`.
QString placeOf(const QByteArray& bytes, qint64 offset, LayoutFileKind kind)
{
    // Reads the bytes again record by record to name the object that holds offset. A report has
    // three lists of objects, a layout one.
    StreamReader reader(bytes);
    try {
        int lists = kind == LayoutFileKind::Report ? 3 : 1;
        for (int list = 1; list <= lists; ++list) {
            reader.readListBegin();
            int index = 0;
            while (!reader.atListEnd()) {
                ++index;
                const StreamRecord record = reader.readRecord();
                // A record holds offset when offset lies within [start, end); objects are numbered
                // from 1 within their list.
                if (offset < record.start || offset >= record.end)
                    continue;
                QString place = QStringLiteral("list %1, object %2 (%3)").arg(list).arg(index).arg(
                    QString::fromLatin1(record.className));
                for (std::size_t i = 0; i < record.properties.size(); ++i) {
                    const qint64 next = i + 1 < record.properties.size() ? record.properties[i + 1].value.offset
                                                                         : record.end;
                    // A property's span starts at its value offset minus the name length minus one
                    // byte, and ends at the next property's value offset or at the record's end.
                    if (offset >= record.properties[i].value.offset - record.properties[i].name.size() - 1
                        && offset < next)
                        place += QStringLiteral(", property ") + QString::fromLatin1(record.properties[i].name);
                }
                return place;
            }
            reader.readListEnd();
        }
    } catch (const StreamError&) {
    }
    // Returned when no record holds the offset, or when reading the bytes fails before one is
    // found.
    return QStringLiteral("the report settings or the end of the file");
}

// Checks in three stages, each ending with exit 1 at the first fault: the stream structure,
// loading into a LayoutDocument, then a byte-for-byte comparison of the saved bytes with the file.
int check(const QString& path)
{
    const QByteArray bytes = TKLabelObjectFiler::readLayoutFile(path);
    const LayoutFileKind named = layoutFileKind(path);
    const StreamTextResult structure = streamText(bytes, path, named);
    if (structure.error) {
        out() << path << ": " << where(structure.error->offset()) << ": " << describe(*structure.error) << '\n';
        return 1;
    }
    // The kind used for loading comes from what the structure pass found, not from the file name.
    const LayoutFileKind kind = structure.report ? LayoutFileKind::Report : LayoutFileKind::Layout;
    std::unique_ptr<LayoutDocument> document;
    try {
        document = LayoutDocument::fromBytes(bytes, kind);
    } catch (const StreamError& error) {
        out() << path << ": " << where(error.offset()) << ": " << describe(error) << '\n';
        return 1;
    }
    // Every value read must be the value written back: one that a class
    // refuses, bounds or changes is out of range.
    const QByteArray written = document->bytes();
    if (written != bytes) {
        qint64 at = 0;
        // Finds the first byte that differs. If one array is a prefix of the other, at ends at the
        // shorter length; for example, 200 equal bytes then a change gives offset 0x00C8 (200).
        while (at < std::min(bytes.size(), written.size()) && bytes[at] == written[at])
            ++at;
        out() << path << ": " << where(at) << ": the value is not kept when the layout is loaded ("
              << placeOf(bytes, at, kind) << ")\n";
        return 1;
    }
    out() << path << ": OK, " << (structure.report ? "report layout" : "layout") << ", " << structure.objects
          << " object(s), " << bytes.size() << " bytes\n";
    return 0;
}

int rewrite(const QString& from, const QString& to)
{
    // Load and save failures are thrown and reported by main() with exit 1.
    const std::unique_ptr<LayoutDocument> document = LayoutDocument::fromFile(from, layoutFileKind(from));
    document->save(to);
    return 0;
}

// The bottom of the lowest object of a surface, in pixels.
int extentOf(LayoutSurface& surface, bool vertical)
{
    int extent = 0;
    for (int i = 0; i < surface.count(); ++i) {
        const QRect box = surface.object(i)->bounds();
        extent = std::max(extent, vertical ? box.top() + box.height() : box.left() + box.width());
    }
    return extent;
}

int render(const QStringList& arguments)
{
    QString file, dbf, png, pdf;
    int record = 1;
    double zoom = 100;
    // A flag given without a value, or a second file name, ends in usage.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--dbf") && hasValue)
            dbf = arguments[++i];
        else if (argument == QLatin1String("--record") && hasValue)
            record = arguments[++i].toInt();
        else if (argument == QLatin1String("--png") && hasValue)
            png = arguments[++i];
        else if (argument == QLatin1String("--zoom") && hasValue)
            zoom = arguments[++i].toDouble();
        else if (argument == QLatin1String("--pdf") && hasValue)
            pdf = arguments[++i];
        else if (file.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            file = argument;
        else
            return usage();
    }
    // Exactly one of --png and --pdf is needed, and the zoom must be above 0 and at most 1000; a
    // zoom that is not a number reads as 0 and is refused. --zoom has no effect on PDF output, and
    // --record without --dbf is ignored.
    if (file.isEmpty() || png.isEmpty() == pdf.isEmpty() || zoom <= 0 || zoom > 1000)
        return usage();

    const std::unique_ptr<LayoutDocument> document = LayoutDocument::fromFile(file, layoutFileKind(file));
    platform::DataTable table;
    if (!dbf.isEmpty()) {
        table.open(dbf, xbase::OpenMode::ReadOnly);
        // record < 1 is tested first, so a negative number is never cast to a huge uint32_t.
        if (record < 1 || !table.goTo(static_cast<uint32_t>(record)))
            throw std::runtime_error("the address file has no record " + std::to_string(record));
    }
    for (int i = 0; i < document->surfaceCount(); ++i) {
        LayoutSurface& surface = document->surface(i);
        surface.setDataSet(dbf.isEmpty() ? nullptr : &table);
        surface.setDisplayDataValues(!dbf.isEmpty());
    }

    if (!png.isEmpty()) {
        // The zoom percentage becomes a scale, so 150 gives 1.5.
        const float scale = static_cast<float>(zoom / 100.0);
        int width = 1, height = 0;
        for (int i = 0; i < document->surfaceCount(); ++i) {
            LayoutSurface& surface = document->surface(i);
            surface.setScale(scale);
            surface.RefreshData();
            // Extents are measured after setScale and RefreshData. Surfaces are stacked: width is
            // the widest right edge + 1 (at least 1), and height is the sum of each bottom edge +
            // 1.
            width = std::max(width, extentOf(surface, false) + 1);
            height += extentOf(surface, true) + 1;
        }
        // max(1, height) keeps the image at least one pixel high when every surface is empty.
        QImage image(width, std::max(1, height), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        int top = 0;
        for (int i = 0; i < document->surfaceCount(); ++i) {
            LayoutSurface& surface = document->surface(i);
            painter.save();
            painter.translate(0, top);
            surface.paint(painter);
            painter.restore();
            // Each surface is moved down by the same extent + 1 that sized the image, so the
            // surfaces fit it exactly.
            top += extentOf(surface, true) + 1;
        }
        painter.end();
        if (!image.save(png, "PNG"))
            throw std::runtime_error("cannot write " + png.toStdString());
        return 0;
    }

    platform::PrintJob job;
    job.setOutput(platform::JobOutput::Stream);
    job.setOnPrint([&](platform::PrintJob& running) {
        double top = 0;
        for (int i = 0; i < document->surfaceCount(); ++i) {
            LayoutSurface& surface = document->surface(i);
            surface.setPrinting(true);
            surface.RefreshData();
            surface.PrintObjects(running.canvas(), 0, top);
            // Dividing the pixel extent by LayoutPpi moves the next surface below this one on the
            // page. Unlike the PNG path, no one-pixel gap is added.
            top += extentOf(surface, true) / double(LayoutPpi);
        }
    });
    if (job.execute() != platform::JobOutcome::Completed)
        throw std::runtime_error(job.errorText().toStdString());
    const std::shared_ptr<platform::PageStream> stream = job.takeStream();
    platform::PdfOutput output(pdf, QFileInfo(file).fileName(), 1);
    QString error;
    // A job that records no page is reported as a failure (exit 1) instead of writing an empty
    // PDF.
    if (!stream || stream->pageCount() == 0) {
        err() << "qplayout: " << file << ": the layout prints nothing\n";
        return 1;
    }
    if (platform::StreamPrinter::print(*stream, output, nullptr, error) != platform::JobOutcome::Completed)
        throw std::runtime_error(error.toStdString());
    return 0;
}

// Writes the reason to stderr and returns exit status 1.
int cannotMake(const QString& reason)
{
    err() << "qplayout: " << reason << '\n';
    err().flush();
    return 1;
}

int barcode(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return usage();
    const QString& kind = arguments[0];
    if (kind == QLatin1String("postnet")) {
        QStringList texts;
        // The 11-digit form is the default. --form may appear anywhere after "postnet"; the other
        // arguments are the ZIP and an optional STREET.
        TPostNetBarCodeType form = TPostNetBarCodeType::pnbc11Digit;
        for (int i = 1; i < arguments.size(); ++i) {
            if (arguments[i] == QLatin1String("--form") && i + 1 < arguments.size()) {
                const QString digits = arguments[++i];
                if (digits == QLatin1String("5"))
                    form = TPostNetBarCodeType::pnbc5Digit;
                else if (digits == QLatin1String("9"))
                    form = TPostNetBarCodeType::pnbc9Digit;
                else if (digits == QLatin1String("11"))
                    form = TPostNetBarCodeType::pnbc11Digit;
                else
                    return usage();
            } else {
                texts.append(arguments[i]);
            }
        }
        if (texts.isEmpty() || texts.size() > 2)
            return usage();
        // texts.value(1) is empty when no STREET was given.
        const std::optional<QByteArray> digits = postnetDigits(texts[0], texts.value(1), form);
        if (!digits)
            return cannotMake(QStringLiteral("\"%1\" makes no POSTNET code: a ZIP code of 5 or 9 digits "
                                             "(00000 to 99999-9999) is needed").arg(texts[0]));
        out() << postnetBars(*digits) << '\n';
        return 0;
    }
    if (kind == QLatin1String("fim") && arguments.size() == 2) {
        // The type is upper-cased, so "a" is accepted. Its position in the list (0 to 2) is cast
        // to TFIMBarCodeType.
        const QString type = arguments[1].toUpper();
        const QStringList types = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        if (!types.contains(type))
            return cannotMake(QStringLiteral("there is no FIM %1: A, B or C").arg(arguments[1]));
        out() << fimBars(static_cast<TFIMBarCodeType>(types.indexOf(type))) << '\n';
        return 0;
    }
    if (kind == QLatin1String("imb") && (arguments.size() == 2 || arguments.size() == 3)) {
        // The routing code is optional; value(2) gives an empty array when it is absent. Empty
        // bars mean the code could not be made, and code.error says why.
        const ImbBars code = intelligentMailBars(arguments[1].toLatin1(), arguments.value(2).toLatin1());
        if (code.bars.isEmpty())
            return cannotMake(code.error);
        out() << code.bars << '\n';
        return 0;
    }
    return usage();
}

// A tool has no one to click a message box: what the layout objects tell
// the user goes to the error output.
class ConsoleUser : public platform::UserInterface {
public:
    // The text is written on one line, with CR LF replaced by a space. The answer is what
    // dismissedAnswer gives for the request's buttons.
    platform::MessageAnswer showMessage(const platform::MessageRequest& request) override
    {
        err() << "qplayout: " << QString(request.text).replace(QLatin1String("\r\n"), QLatin1String(" ")) << '\n';
        err().flush();
        return platform::dismissedAnswer(request.buttons);
    }
    // Every request for input returns nullopt, as if the user had cancelled the dialog.
    std::optional<QString> getText(const platform::TextInputRequest&) override { return std::nullopt; }
    std::optional<QString> getOpenFileName(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> getSaveFileName(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QFont> getFont(const QFont&, const QString&) override { return std::nullopt; }
    std::optional<QColor> getColor(const QColor&, const QString&) override { return std::nullopt; }
};

int edit(const QStringList& arguments)
{
    QString file, dbf;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--dbf") && i + 1 < arguments.size())
            dbf = arguments[++i];
        else if (file.isEmpty() && !arguments[i].startsWith(QLatin1Char('-')))
            file = arguments[i];
        else
            return usage();
    }
    if (file.isEmpty())
        return usage();
    // A report layout is refused, with exit 1.
    if (layoutFileKind(file) == LayoutFileKind::Report) {
        err() << "qplayout: " << file << ": edit works on label and envelope layouts\n";
        return 1;
    }
    platform::DataTable table;
    if (!dbf.isEmpty()) {
        table.open(dbf, xbase::OpenMode::ReadOnly);
        // The cursor is placed on the first record, so the window shows that record's values.
        table.first();
    }
    LayoutEditWindow window(file, dbf.isEmpty() ? nullptr : &table);
    window.show();
    // The exit status is the event loop's result once the window is closed.
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    // The tool's commands show no window, so no display is needed; edit does,
    // and asks the user in message boxes.
    const bool editing = argc > 1 && QByteArray(argv[1]) == "edit";
    // The platform must be chosen before QApplication is constructed, which is why edit is
    // detected from argv here. edit keeps the real display.
    if (!editing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    ConsoleUser user;
    // Only the windowless commands send messages to stderr; edit keeps the default interface, so
    // the user is asked in message boxes.
    if (!editing)
        platform::UserInterface::setCurrent(&user);
    try {
        if (editing)
            return edit(arguments);
        // A known command with the wrong number of arguments falls through to usage (exit 2).
        if (command == QLatin1String("dump") && arguments.size() == 1)
            return dump(arguments[0]);
        if (command == QLatin1String("check") && arguments.size() == 1)
            return check(arguments[0]);
        if (command == QLatin1String("rewrite") && arguments.size() == 2)
            return rewrite(arguments[0], arguments[1]);
        if (command == QLatin1String("render"))
            return render(arguments);
        if (command == QLatin1String("barcode"))
            return barcode(arguments);
    } catch (const StreamError& error) {
        // StreamError is caught before std::exception, so a damaged file is reported with its
        // offset.
        err() << "qplayout: " << where(error.offset()) << ": " << describe(error) << '\n';
        return 1;
    } catch (const std::exception& error) {
        err() << "qplayout: " << platform::exceptionText(error) << '\n';
        return 1;
    }
    return usage();
}
